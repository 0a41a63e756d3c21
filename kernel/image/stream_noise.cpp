#include "kernel/image/stream_noise.h"

#include <algorithm>

#include "kernel/geometry/random_below.h"

namespace kernel {

StreamNoise stream_noise;

StreamNoise::StreamNoise()
{
    reset();
}

void StreamNoise::reset()
{
    plain.fill(speck_colour);
    for (Run& run : runs) {
        run.key = 0;
        run.bytes.fill(0);
        for (int i = 0; i < specks_per_run; ++i) {
            const auto at = static_cast<std::size_t>(random_below(run_length - 1));
            run.bytes[at] = speck_colour;
            run.bytes[at + 1] = speck_colour;
        }
    }
}

std::span<const std::uint8_t> StreamNoise::window(const std::array<std::uint8_t, run_length>& bytes, int n) const
{
    if (n <= 0)
        return {};
    // The offset leaves n bytes inside the run; a run-long request has no room
    // to slide and must not ask the generator for a number below zero.
    if (n >= run_length - 1)
        return {bytes.data(), static_cast<std::size_t>(std::min(n, run_length))};
    const auto offset = random_below(static_cast<std::uint32_t>(run_length - 1 - n));
    return {bytes.data() + offset, static_cast<std::size_t>(n)};
}

std::span<const std::uint8_t> StreamNoise::give_run(std::uint8_t c, int n)
{
    if (c == speck_colour)
        return {plain.data(), static_cast<std::size_t>(std::clamp(n, 0, run_length))};
    auto keyed = std::find_if(runs.begin(), runs.end(), [c](const Run& run) { return run.key == c; });
    if (keyed == runs.end()) {
        keyed = runs.begin() + random_below(keyed_runs);
        std::replace(keyed->bytes.begin(), keyed->bytes.end(), keyed->key, c);
        keyed->key = c;
    }
    return window(keyed->bytes, n);
}

}  // namespace kernel
