#include "apparatus/services/program_random.h"

#include <cstdint>

namespace apparatus {

namespace {

// A linear congruential generator with the multiplier and increment of the
// common C library rand().
constexpr std::uint32_t start_value = 1;
constexpr std::uint32_t multiplier = 214013;
constexpr std::uint32_t increment = 2531011;

std::uint32_t state = start_value;

}  // namespace

int program_rand()
{
    state = state * multiplier + increment;
    return static_cast<int>(state >> 16 & 0x7FFF);
}

void reset_program_rand()
{
    state = start_value;
}

}  // namespace apparatus
