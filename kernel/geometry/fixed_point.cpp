#include "kernel/geometry/fixed_point.h"

#include <cmath>
#include <limits>

#include "platform/messages.h"

namespace kernel {

Ratio Area::divide(Area a, Area b)
{
    if (b.value_ == 0)
        fatal_error("Division of Area by (Area) 0");
    const double quotient = static_cast<double>(a.value_) / static_cast<double>(b.value_) * 65536.0;
    // A divisor of a few units can push the quotient past 32 bits; callers only
    // ask whether it lies in 0 … 65536, which saturation preserves.
    constexpr double lowest = std::numeric_limits<std::int32_t>::min();
    constexpr double highest = std::numeric_limits<std::int32_t>::max();
    if (quotient <= lowest)
        return Ratio(std::numeric_limits<std::int32_t>::min());
    if (quotient >= highest)
        return Ratio(std::numeric_limits<std::int32_t>::max());
    return Ratio(static_cast<std::int32_t>(quotient));
}

Distance Area2::to_distance() const
{
    if (value_ < 0.0)
        fatal_error("Square root of a negative Area2");
    return static_cast<Distance>(std::sqrt(value_) + 0.5);
}

}  // namespace kernel
