#pragma once
// The one lookup table behind every sine, cosine, direction and square root of
// the geometry. Values are interpolated from whole-degree (or 1/256) entries in
// integer arithmetic, so they are the same on every machine.

#include <array>
#include <cstdint>

#include "kernel/geometry/angle.h"
#include "kernel/geometry/fixed_point.h"

namespace kernel {

class TrigTables {
public:
    // sin(i°) × 65536, rounded half away from zero, i = 0 … 360.
    std::array<std::int32_t, 361> sine_table;
    // atan(i/256) in 1/16 degree as 16.16, truncated, i = 0 … 256.
    std::array<std::int32_t, 257> arctangent_table;
    // √i × 65536, rounded, i = 0 … 256.
    std::array<std::int32_t, 257> square_root_table;

    // The table itself, built on first use so that static initialisers elsewhere
    // may already call the functions below.
    static const TrigTables& get();

    static Ratio sine(Angle a);
    static Ratio cosine(Angle a);
    // The program's atan2: the direction of (dx, dy) in [0, 5760); the zero
    // vector points down (4320).
    static Angle direction(std::int64_t dx, std::int64_t dy);
    // Integer square root, rounded. Interpolated from the table for
    // 0 ≤ n < 2^30; larger n are computed directly and negative n give 0.
    static std::int32_t square_root(std::int64_t n);

private:
    TrigTables();
    static Ratio interpolate_sine(std::int32_t a);
};

}  // namespace kernel
