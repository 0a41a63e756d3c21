#pragma once
// The codes of a vessel's cached image as the mask its contents are drawn
// into: free interior 234–237 (234 empty), bodies standing in the vessel 218,
// the glass 229, and the walls and lines 215–233 among them the outlet
// throats 215 (left) and 216 (right).

#include <cstdint>

namespace apparatus::mask {

inline constexpr std::uint8_t wall_first = 215;
inline constexpr std::uint8_t left_throat = 215;
inline constexpr std::uint8_t right_throat = 216;
inline constexpr std::uint8_t body = 218;
inline constexpr std::uint8_t glass = 229;
inline constexpr std::uint8_t wall_last = 233;
inline constexpr std::uint8_t free_first = 234;
inline constexpr std::uint8_t free_tinted = 236;
inline constexpr std::uint8_t free_last = 237;

inline bool is_wall(std::uint8_t code)
{
    return code >= wall_first && code <= wall_last;
}

inline bool is_fillable(std::uint8_t code)
{
    return code >= free_first && code <= free_last;
}

}  // namespace apparatus::mask
