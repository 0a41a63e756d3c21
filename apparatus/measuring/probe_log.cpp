/*
 * Stores a probe's samples as 16-bit codes in one ring per quantity and turns them back into
 * values on request. add_sample() encodes a row, smooths each quantity over the latest codes and
 * passes the smoothed row to the readouts when something changed. The caller chooses the slot,
 * while the log's own count of samples limits how far back the smoothing reaches.
 */
#include "apparatus/measuring/probe_log.h"

#include <cmath>

namespace apparatus {

namespace {

// A value is offset + scale * code: temperature code 5710 gives -273 + 571 = 298.0, and pH code
// 1700 gives -10 + 17 = 7.0.
struct Scale {
    double scale;
    double offset;
};

constexpr std::array<Scale, quantity_count> scales{{
    {0.1, -273.0},
    {0.01, -10.0},
    {0.01, -20.0},
    {0.01, 0.0},
    {0.01, 0.0},
    {0.01, 0.0},
    {0.001, 0.0},
}};

// 298.0 K, pH 7.0, 0.0 V, and zero for the rest.
constexpr std::array<std::uint16_t, quantity_count> initial_codes{5710, 1700, 2000, 0, 0, 0, 0};

constexpr int ph = 1;

// Folds back a single lap, so ring_size + 3 becomes 3; a slot must stay below twice ring_size. A
// negative one becomes 0.
int wrap(int slot)
{
    if (slot >= ring_size)
        slot -= ring_size;
    return slot < 0 ? 0 : slot;
}

}  // namespace

std::string probe_name(char letter)
{
    switch (letter) {
    case 'R': return "Red Probe";
    case 'A': return "Blue Probe";
    case 'V': return "Purple Probe";
    case 'G': return "Green Probe";
    case 'B': return "Default Probe";
    default: return {};
    }
}

ProbeLog::ProbeLog(char channel, ProbeReadouts* readouts) : letter(channel), readouts_(readouts)
{
    for (int q = 0; q < quantity_count; ++q) {
        // Slots not yet sampled hold these codes, so reading them early gives the starting values.
        values[static_cast<std::size_t>(q)].fill(initial_codes[static_cast<std::size_t>(q)]);
        smoothed_[static_cast<std::size_t>(q)] = value_of(q, initial_codes[static_cast<std::size_t>(q)]);
    }
    if (letter != 'B' && readouts_)
        readouts_->enable_readout(letter, true);
}

std::uint16_t ProbeLog::code_of(int quantity, double value)
{
    if (quantity == ph && value == no_ph)
        return no_reading_code;
    const Scale& s = scales[static_cast<std::size_t>(quantity)];
    // The fraction of a step is cut off: 298.15 K gives 5711.5, is kept as 5711 and reads back as
    // 298.1.
    const double code = std::trunc((value - s.offset) / s.scale);
    // pH keeps the top code for "no reading".
    const double top = quantity == ph ? no_reading_code - 1 : no_reading_code;
    // Written so that a NaN also ends as 0. The range is limited before the cast because
    // converting an out-of-range double to an integer is undefined.
    if (!(code > 0.0))
        return 0;
    return static_cast<std::uint16_t>(code < top ? code : top);
}

double ProbeLog::value_of(int quantity, std::uint16_t code)
{
    if (quantity == ph && code == no_reading_code)
        return no_ph;
    const Scale& s = scales[static_cast<std::size_t>(quantity)];
    return s.offset + s.scale * code;
}

double ProbeLog::smooth(int quantity, int slot) const
{
    const auto& row = values[static_cast<std::size_t>(quantity)];
    if (quantity == ph && row[static_cast<std::size_t>(slot)] == no_reading_code)
        return no_ph;
    // The current sample is already stored but not yet in added, hence the + 1; the first sample
    // is averaged over itself alone.
    const int n = added + 1 < smoothing ? added + 1 : smoothing;
    double sum = 0.0;
    int counted = 0;
    // Walks back from the newest slot, going from 0 to the ring's last slot.
    for (int k = 0, i = slot; k < n; ++k, i = i == 0 ? ring_size - 1 : i - 1) {
        const std::uint16_t code = row[static_cast<std::size_t>(i)];
        if (quantity == ph && code == no_reading_code)
            continue;
        sum += code;
        ++counted;
    }
    const Scale& s = scales[static_cast<std::size_t>(quantity)];
    // Averaging codes keeps fractions of a step: pH codes 1700 and 1701 give 7.005. The divisor is
    // at least 1, since a slot without a pH reading has returned above.
    return s.offset + s.scale * (sum / counted);
}

void ProbeLog::add_sample(const ProbeValues& sample, bool changed, int slot)
{
    slot = wrap(slot);
    const auto at = static_cast<std::size_t>(slot);
    for (int q = 0; q < quantity_count; ++q) {
        auto& row = values[static_cast<std::size_t>(q)];
        // Must be stored before smooth() runs, which starts from this slot.
        row[at] = code_of(q, sample[static_cast<std::size_t>(q)]);
        smoothed_[static_cast<std::size_t>(q)] = smooth(q, slot);
        // Slot 0 is not compared with the ring's last slot, so there the caller's flag alone
        // decides.
        if (slot > 0 && row[at] != row[at - 1])
            changed = true;
    }
    if (changed && readouts_)
        readouts_->show_readings(letter, smoothed_);
    ++added;
}

double ProbeLog::give_value(int quantity, int index) const
{
    // Wraps at the upper end; an index below read_offset goes negative and reads slot 0.
    int i = index - read_offset;
    if (i >= ring_size)
        i -= ring_size;
    return value_at_slot(quantity, i);
}

double ProbeLog::value_at_slot(int quantity, int slot) const
{
    // An index the caller got wrong reads the nearest slot, never outside.
    if (slot < 0)
        slot = 0;
    if (slot >= ring_size)
        slot = ring_size - 1;
    return value_of(quantity, values[static_cast<std::size_t>(quantity)][static_cast<std::size_t>(slot)]);
}

std::string ProbeLog::give_name() const { return probe_name(letter); }

}  // namespace apparatus
