#pragma once
// The log of one probe channel: a ring of 2000 samples of the seven measured
// quantities, each kept as a 16-bit code of its quantity's scale and offset,
// and the smoothed latest reading the status bar shows.
//
// Quantities by index: 0 temperature (K), 1 pH, 2 redox potential (V),
// 3 conductivity (S/m), 4 volume (cm³), 5 mass (g), 6 density (g/cm³). A code
// c means offset + scale × c. Codes run from 0 to 65535: a value beyond the
// range is kept at its end rather than wrapped round, and one pH code is kept
// for "no reading" (a probe in a gas, or in the open).

#include <array>
#include <cstdint>
#include <string>

namespace apparatus {

inline constexpr int quantity_count = 7;
inline constexpr int ring_size = 2000;
// The pH of a sample that has none, as the probes hand it over.
inline constexpr double no_ph = 999.0;

using ProbeValues = std::array<double, quantity_count>;

// What the channels show on the main window's status bar; the manager holds
// none without a window.
class ProbeReadouts {
public:
    virtual ~ProbeReadouts() = default;
    virtual void enable_readout(char letter, bool on) = 0;
    // The smoothed readings of a channel, in quantity order (pH no_ph for
    // none).
    virtual void show_readings(char letter, const ProbeValues& smoothed) = 0;
    // The graph time of the newest sample.
    virtual void show_time(double seconds) = 0;
};

class ProbeLog {
public:
    static constexpr std::uint16_t no_reading_code = 0xFFFF;
    static constexpr int smoothing = 10;

    // Every slot starts at 298.0 K, pH 7.0, 0.0 V and zero; a coloured
    // channel's readout is enabled.
    ProbeLog(char letter, ProbeReadouts* readouts);

    // The code of a value: truncated towards zero, held within the code range;
    // a pH of no_ph takes the no-reading code.
    static std::uint16_t code_of(int quantity, double value);
    // What a code means; no_ph for the no-reading code of pH.
    static double value_of(int quantity, std::uint16_t code);

    // Stores the sample in the slot (wrapped into the ring) and, when it
    // changed anything or the caller asks, shows the smoothed readings.
    void add_sample(const ProbeValues& values, bool changed, int slot);
    // The value of a log index: the index less read_offset is the slot.
    double give_value(int quantity, int index) const;
    double value_at_slot(int quantity, int slot) const;
    // "Red Probe" … "Default Probe"; empty for another letter.
    std::string give_name() const;
    const ProbeValues& smoothed() const { return smoothed_; }

    std::array<std::array<std::uint16_t, ring_size>, quantity_count> values{};
    std::int32_t added = 0;
    char letter = 0;
    // Owned by the graph: how the last point it drew from this log, per plot,
    // lay against the plot's edges.
    std::array<int, 2> clip_state{};
    // The graph's scroll count, set before it reads the log.
    int read_offset = 0;

private:
    double smooth(int quantity, int slot) const;

    ProbeReadouts* readouts_;
    ProbeValues smoothed_{};
};

// The display name of a channel's probe, as give_name gives it.
std::string probe_name(char letter);

}  // namespace apparatus
