#include "kernel/geometry/random_below.h"

namespace kernel {

namespace {

constexpr std::uint32_t start_a = 0x343B151D;
constexpr std::uint32_t start_b = 0x0576A9AB;

std::uint32_t state_a = start_a;
std::uint32_t state_b = start_b;

}  // namespace

std::uint32_t random_below(std::uint32_t n)
{
    state_a += state_b;
    state_b += state_a;
    // The state advances even then, so a stray zero does not shift the
    // sequence seen by the next caller.
    if (n == 0)
        return 0;
    return (state_a >> 9) % n;
}

void reset_random_below()
{
    state_a = start_a;
    state_b = start_b;
}

}  // namespace kernel
