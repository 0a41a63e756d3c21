#pragma once
// The simulated time a step of a burner or hot plate stands for. They step
// every 100 ms of simulated time, but at most once a tick: with ticks longer
// than that, each step has to give the heat of all the time since the last
// one, or a slow machine (or a quick run) would heat at a fraction of the rate.

#include <cstdint>

namespace kernel {
class Scheduler;
}

namespace apparatus {

class HeatStep {
public:
    // The steps of step_ms that the simulated time since the last call makes
    // (at most a longest tick's worth); 1 for the first call, as after a load,
    // or without a clock.
    double steps_since_last(const kernel::Scheduler* clock, int step_ms);

private:
    bool started_ = false;
    std::int32_t last_time_ = 0;
};

}  // namespace apparatus
