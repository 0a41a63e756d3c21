#include "platform/clock.h"

#include <chrono>

namespace platform {

namespace {

const SteadyClock steady;
const Clock* installed = &steady;

}  // namespace

std::int64_t SteadyClock::milliseconds() const
{
    static const auto start = std::chrono::steady_clock::now();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

void set_clock(const Clock* clock)
{
    installed = clock ? clock : &steady;
}

std::int64_t millisecond_clock()
{
    return installed->milliseconds();
}

}  // namespace platform
