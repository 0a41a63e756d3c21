#include "kernel/geometry/random_int.h"

#include <cstdint>

namespace kernel {

namespace {

constexpr std::uint32_t start_a = 0x1AFC4200;
constexpr std::uint32_t start_b = 0x02971946;

std::uint32_t state_a = start_a;
std::uint32_t state_b = start_b;

}  // namespace

int random_int(int n)
{
    state_a += state_b;
    state_b += state_a;
    if (n < 1)
        return 0;
    return static_cast<int>((state_a >> 6) % static_cast<std::uint32_t>(n));
}

void reset_random_int()
{
    state_a = start_a;
    state_b = start_b;
}

}  // namespace kernel
