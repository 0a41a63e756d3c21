#pragma once
// The program's general pseudo-random generator: the chunks' jitter, the
// blast's spin, the flame pictures and the vessels' clones draw on it. Its
// sequence is the same in every run, so an experiment replays alike: it is
// never reseeded and never archived, and the order of the calls within a tick
// decides the values.

namespace kernel {

// 0 … n − 1; n must be at least 1 (a smaller n answers 0, the state still
// advancing so the next caller sees the usual sequence).
int random_int(int n);

// Back to the start values (tests).
void reset_random_int();

}  // namespace kernel
