/*
 * Turns the simulated time since the previous call into a fractional number of steps.
 */
#include "apparatus/heating/heat_step.h"

#include <algorithm>

#include "kernel/scheduler/scheduler.h"

namespace apparatus {

double HeatStep::steps_since_last(const kernel::Scheduler* clock, int step_ms)
{
    if (!clock)
        return 1.0;
    const std::int64_t elapsed = std::int64_t{clock->time} - last_time_;
    const bool first = !started_;
    started_ = true;
    last_time_ = clock->time;
    if (first)
        return 1.0;
    // After 250 ms a step of 100 ms gives 2.5; a clock that went back gives 0.
    return static_cast<double>(std::clamp<std::int64_t>(elapsed, 0, kernel::Scheduler::max_elapsed)) / step_ms;
}

}  // namespace apparatus
