#pragma once
// The small pseudo-random generator of the stream texture and the burning flame.
// Its sequence is the same in every run: it is never reseeded and never archived.

#include <cstdint>

namespace kernel {

// 0 … n−1; 0 for n = 0, which no caller should ask for.
std::uint32_t random_below(std::uint32_t n);

// Back to the start values (tests).
void reset_random_below();

}  // namespace kernel
