#include "kernel/geometry/trig_tables.h"

#include <cmath>
#include <cstdlib>

namespace kernel {

namespace {

// The tables are built with this nine-digit π; with it sin(180°) and sin(360°)
// come out exactly 0.
constexpr double table_pi = 3.14159265;

// 2880 × 65536: half a turn in 1/16 degree as 16.16.
constexpr double half_turn_fixed = 188743680.0;
// 1440 × 65536.
constexpr std::int64_t quarter_turn_fixed = 94371840;

constexpr std::int64_t square_root_table_limit = std::int64_t{1} << 30;

}  // namespace

TrigTables::TrigTables()
{
    for (int i = 0; i <= 360; ++i) {
        const double v = std::sin(i * table_pi / 180.0) * 65536.0;
        sine_table[i] = static_cast<std::int32_t>(v >= 0.0 ? v + 0.5 : v - 0.5);
    }
    for (int i = 0; i <= 256; ++i)
        arctangent_table[i] = static_cast<std::int32_t>(std::atan(i / 256.0) / table_pi * half_turn_fixed);
    for (int i = 0; i <= 256; ++i)
        square_root_table[i] = static_cast<std::int32_t>(std::sqrt(static_cast<double>(i)) * 65536.0 + 0.5);
}

const TrigTables& TrigTables::get()
{
    static const TrigTables tables;
    return tables;
}

Ratio TrigTables::interpolate_sine(std::int32_t a)
{
    const auto& sine = get().sine_table;
    const std::int32_t i = a >> 4;
    const std::int32_t r = a & 15;
    if (r == 0)
        return sine[i];
    return (r * sine[i + 1] + (16 - r) * sine[i]) >> 4;
}

Ratio TrigTables::sine(Angle a)
{
    return interpolate_sine(a.normalised());
}

Ratio TrigTables::cosine(Angle a)
{
    std::int32_t v = a.normalised() + ANGLE_90;
    // A sum of exactly a full turn reads the last entry rather than wrapping.
    if (v > ANGLE_360)
        v -= ANGLE_360;
    return interpolate_sine(v);
}

Angle TrigTables::direction(std::int64_t dx, std::int64_t dy)
{
    if (dx == 0)
        return dy > 0 ? ANGLE_90 : ANGLE_270;
    if (dy == 0)
        return dx > 0 ? ANGLE_0 : ANGLE_180;

    int quadrant;
    if (dx > 0 && dy > 0) {
        quadrant = 1;
    } else if (dx < 0 && dy > 0) {
        quadrant = 2;
        dx = -dx;
    } else if (dx < 0) {
        quadrant = 3;
        dx = -dx;
        dy = -dy;
    } else {
        quadrant = 4;
        dy = -dy;
    }

    const bool swapped = dx < dy;
    const std::int64_t max = swapped ? dy : dx;
    const std::int64_t min = swapped ? dx : dy;
    const std::int64_t num = min << 8;
    const std::int64_t idx = num / max;
    const std::int64_t rem = num % max;

    const auto& arctangent = get().arctangent_table;
    // idx reaches 256 only when min = max, and then rem is 0: the entry past the
    // table would be weighted by nothing.
    const std::int64_t v = idx == 256
                               ? arctangent[256]
                               : static_cast<std::int64_t>((static_cast<double>(max - rem) * arctangent[idx] +
                                                            static_cast<double>(rem) * arctangent[idx + 1]) /
                                                           static_cast<double>(max));
    // Subtracting half a unit before the shift rounds the swapped octant to the
    // nearest value and leaves the other one unit below it; edge angles and
    // contact directions depend on exactly these values.
    std::int64_t w = v - 32768;
    if (swapped)
        w = quarter_turn_fixed - w;
    const auto base = static_cast<std::int32_t>(w >> 16);
    switch (quadrant) {
    case 1:
        return base;
    case 2:
        return ANGLE_180 - base;
    case 3:
        return ANGLE_180 + base;
    default:
        return ANGLE_360 - base;
    }
}

std::int32_t TrigTables::square_root(std::int64_t n)
{
    if (n < 0)
        return 0;
    if (n >= square_root_table_limit)
        return static_cast<std::int32_t>(std::sqrt(static_cast<double>(n)) + 0.5);

    int b = 0;
    while ((n & ~((std::int64_t{1} << (8 + 2 * b)) - 1)) != 0)
        ++b;
    std::int64_t c = std::int64_t{1} << (2 * b);
    const std::int64_t idx = n >> (2 * b);
    std::int64_t rem = n & (c - 1);
    while (c > 16) {
        c >>= 1;
        rem >>= 1;
    }
    const auto& q = get().square_root_table;
    // At the top of the table idx is 255 at most, so idx + 1 is still inside it.
    const std::int64_t interpolated = ((c - rem) * q[idx] + rem * q[idx + 1]) / c;
    return static_cast<std::int32_t>((interpolated + (std::int64_t{1} << (15 - b))) >> (16 - b));
}

}  // namespace kernel
