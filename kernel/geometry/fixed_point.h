#pragma once
// The scalar types of the integer geometry. Coordinates and lengths are whole
// pixels; dimensionless factors (sines, cosines, positions along a segment) are
// 16.16 fixed point, and every product with one is rounded on its own so that
// motion is reproducible to the pixel on every machine.

#include <cstdint>

namespace kernel {

// A coordinate or a length in laboratory pixels.
using Distance = std::int32_t;

// 16.16 fixed point: 65536 is 1.0.
class Ratio {
public:
    static constexpr std::int32_t one = 65536;

    constexpr Ratio(std::int32_t raw = 0) : value_(raw) {}
    constexpr operator std::int32_t() const { return value_; }

    // v × r rounded half up: (v × r + 32768) >> 16, the product taken in 64 bits
    // so that long motions cannot overflow it.
    constexpr Distance scale(std::int64_t v) const
    {
        return static_cast<Distance>((v * value_ + 32768) >> 16);
    }

private:
    std::int32_t value_;
};

// A product of two Distances: cross products and squared lengths. Held in 64 bits
// because the product of two laboratory coordinates can exceed 32 bits.
class Area {
public:
    constexpr Area(std::int64_t v = 0) : value_(v) {}
    constexpr operator std::int64_t() const { return value_; }

    // a / b in 16.16, truncated towards zero; saturates at the 32-bit limits for a
    // near-zero divisor. A zero divisor is fatal.
    static Ratio divide(Area a, Area b);

private:
    std::int64_t value_;
};

// A squared quantity that may exceed even Area: discriminants, squared distances.
class Area2 {
public:
    constexpr Area2(double v = 0.0) : value_(v) {}
    constexpr double value() const { return value_; }
    constexpr bool operator<(const Area2& other) const { return value_ < other.value_; }

    // Rounded square root of a squared length; a negative value is fatal.
    Distance to_distance() const;

private:
    double value_;
};

}  // namespace kernel
