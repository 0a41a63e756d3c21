#pragma once
// Stands in for the platform's millisecond clock and the C runtime's processor
// clock: a monotonic wall clock in milliseconds. Tests install a ManualClock to
// drive time by hand.

#include <cstdint>

namespace platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t milliseconds() const = 0;
};

// std::chrono::steady_clock, counted from the first reading.
class SteadyClock : public Clock {
public:
    std::int64_t milliseconds() const override;
};

class ManualClock : public Clock {
public:
    explicit ManualClock(std::int64_t start = 0) : now_(start) {}
    std::int64_t milliseconds() const override { return now_; }
    void advance(std::int64_t ms) { now_ += ms; }
    void set(std::int64_t ms) { now_ = ms; }

private:
    std::int64_t now_;
};

// The clock the program reads; null restores the steady clock. The caller keeps
// the installed clock alive while it is installed.
void set_clock(const Clock* clock);
std::int64_t millisecond_clock();

}  // namespace platform
