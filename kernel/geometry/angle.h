#pragma once
// Angles in sixteenths of a degree: a full turn is 5760, 0 points along +x and
// 1440 along +y (laboratory y grows upwards), so positive angles turn
// counter-clockwise.

#include <cstdint>

namespace kernel {

class Angle {
public:
    constexpr Angle(std::int32_t v = 0) : value_(v) {}
    constexpr operator std::int32_t() const { return value_; }

    // Into [0, 5760).
    constexpr void normalise();
    // Into [−2880, 2880).
    constexpr void normalise_signed();
    // The opposite direction of an angle in [0, 5760).
    constexpr void reverse();

    constexpr Angle normalised() const
    {
        Angle a = *this;
        a.normalise();
        return a;
    }
    constexpr Angle normalised_signed() const
    {
        Angle a = *this;
        a.normalise_signed();
        return a;
    }

private:
    std::int32_t value_;
};

inline constexpr std::int32_t ANGLE_0 = 0;
inline constexpr std::int32_t ANGLE_90 = 1440;
inline constexpr std::int32_t ANGLE_180 = 2880;
inline constexpr std::int32_t ANGLE_270 = 4320;
inline constexpr std::int32_t ANGLE_360 = 5760;

// The remainder is taken in 64 bits: the same result as adding or subtracting
// whole turns one at a time, without a loop and without overflow.
constexpr void Angle::normalise()
{
    std::int64_t v = value_ % ANGLE_360;
    if (v < 0)
        v += ANGLE_360;
    value_ = static_cast<std::int32_t>(v);
}

constexpr void Angle::normalise_signed()
{
    std::int64_t v = (static_cast<std::int64_t>(value_) + ANGLE_180) % ANGLE_360;
    if (v < 0)
        v += ANGLE_360;
    value_ = static_cast<std::int32_t>(v - ANGLE_180);
}

constexpr void Angle::reverse()
{
    value_ += ANGLE_180;
    if (value_ >= ANGLE_360)
        value_ -= ANGLE_360;
}

}  // namespace kernel
