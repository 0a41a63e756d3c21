#pragma once
// The speckled texture liquid streams are drawn in: four runs keyed by the
// colour they were last coloured in and one run all in the speck colour. A
// stream takes a window of a run at a random offset each time it draws, so its
// specks seem to flow. One texture for the program, built at start.

#include <array>
#include <cstdint>
#include <span>

namespace kernel {

class StreamNoise {
public:
    static constexpr int run_length = 1000;
    static constexpr std::uint8_t speck_colour = 3;
    static constexpr int specks_per_run = 100;
    static constexpr int keyed_runs = 4;

    StreamNoise();

    // A window of a run n bytes long in colour c (the plain speck run from its
    // start for the speck colour), recolouring one keyed run when no run has c yet. A window
    // cannot be longer than the run: a longer request gets the whole run from
    // its start.
    std::span<const std::uint8_t> give_run(std::uint8_t c, int n);

    // Built afresh from the current random_below state (tests).
    void reset();

private:
    struct Run {
        std::uint8_t key = 0;
        std::array<std::uint8_t, run_length> bytes{};
    };

    std::span<const std::uint8_t> window(const std::array<std::uint8_t, run_length>& bytes, int n) const;

    std::array<Run, keyed_runs> runs;
    std::array<std::uint8_t, run_length> plain{};
};

extern StreamNoise stream_noise;

}  // namespace kernel
