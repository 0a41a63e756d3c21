#pragma once
// Palette indices with a fixed meaning in the shared palette and in the raster
// operations of indexed images.

#include <cstdint>

namespace kernel::palette_index {

// Substances take the dynamic slots in order; when none is left they share the
// fallback slot.
inline constexpr std::uint8_t fallback_slot = 19;
inline constexpr std::uint8_t first_dynamic_slot = 20;
inline constexpr std::uint8_t last_dynamic_slot = 208;

// Painted by the caller's colour in a coloured sprite transfer.
inline constexpr std::uint8_t caller_colour = 212;
// Skipped by plain sprite transfers.
inline constexpr std::uint8_t sprite_skip = 218;
inline constexpr std::uint8_t white = 219;
inline constexpr std::uint8_t black = 220;
inline constexpr std::uint8_t dark_grey = 226;
inline constexpr std::uint8_t grey = 227;
// What substitution areas 1 and 3 show on the screen.
inline constexpr std::uint8_t substitution_shown = 229;
// Line colours that add 1 or 2 to the index already there.
inline constexpr std::uint8_t add_one = 230;
inline constexpr std::uint8_t add_two = 231;
inline constexpr std::uint8_t transparent = 234;
// Substitution areas 1, 2 and 3 of a turned body picture.
inline constexpr std::uint8_t substitution_1 = 235;
inline constexpr std::uint8_t substitution_2 = 236;
inline constexpr std::uint8_t substitution_3 = 237;
// Key colours 1, 2 and 3 of a loaded bitmap marked for recolouring.
inline constexpr std::uint8_t key_mark_1 = 238;
inline constexpr std::uint8_t key_mark_2 = 239;
inline constexpr std::uint8_t key_mark_3 = 240;
inline constexpr std::uint8_t button_face = 242;
// The default key colour of a loaded bitmap.
inline constexpr std::uint8_t default_key = 210;

}  // namespace kernel::palette_index
