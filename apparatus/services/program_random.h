#pragma once
// The apparatus's own pseudo-random generator, the one a powder's first slope
// and the bubbles draw on: the same sequence in every run from fixed start
// values, never reseeded and never archived.

namespace apparatus {

// 0 … 32767.
int program_rand();

// Back to the start value (tests).
void reset_program_rand();

}  // namespace apparatus
