#pragma once
// The document's measurement data: five channels named by a letter, 'R', 'A',
// 'V' and 'G' for the red, blue, purple and green probes the user places (at
// most four at a time) and 'B' for the readout of the selected vessel. Each
// channel with data owns a log of 2000 samples; the rings of all logs advance
// together, one sample for every tick in which simulated time advances (0.05 s
// of graph time each), so the n-th sample since the data was last cleared lies
// in slot (n − 1) mod 2000 of every log sampled then.
//
// The graph and the status bar are reached through the interfaces below; the
// manager runs without either, headless.

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "apparatus/measuring/probe_log.h"
#include "platform/archive.h"

namespace kernel {
class RigidBody;
}

namespace apparatus {

class Probe;

// The graph pane the samples are drawn in.
class ProbeGraph {
public:
    virtual ~ProbeGraph() = default;
    // Draws the newest sample (the total count of samples); false when it no
    // longer fits the page.
    virtual bool extend(int total_samples) = 0;
    virtual bool fits(int sample) const = 0;
    virtual bool auto_pause() const = 0;
    // The document pauses as the user pauses it.
    virtual void pause_document() = 0;
    // The rings dropped their oldest sample.
    virtual void scroll_by_one() = 0;
    // A new page: the sample number at its left edge (negated), the log
    // index of the oldest held sample; the next extension draws the page's
    // origin label first.
    virtual void start_page(int page_origin, int scroll_count) = 0;
    virtual void repaint_all() = 0;
};

// What the copy writes: the quantities' names and units as the document
// shows them.
class ProbeUnits {
public:
    virtual ~ProbeUnits() = default;
    virtual std::string quantity_name(int quantity) const = 0;
    // A single blank for a quantity without a unit.
    virtual std::string unit_label(int quantity) const = 0;
    virtual double to_display_unit(int quantity, double value) const = 0;
};

// The quantities a copy takes, as its dialog's check boxes set them.
using CopyFlags = std::array<int, quantity_count>;

class ProbeManager : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr std::array<char, 5> letters{'B', 'R', 'A', 'V', 'G'};
    // After this many samples the data restarts, so that no count overflows.
    static constexpr int sample_limit = 2'000'000'000;
    static constexpr double seconds_per_sample = 0.05;

    struct Channel {
        char letter = 0;
        // The probe that holds the channel; never one for 'B'.
        kernel::RigidBody* body = nullptr;
        std::unique_ptr<ProbeLog> log;
        std::int32_t in_use = 0;
    };

    ProbeManager();
    ~ProbeManager() override;
    ProbeManager(const ProbeManager&) = delete;
    ProbeManager& operator=(const ProbeManager&) = delete;

    // A new document's manager: the letters, a log for 'B', no samples.
    void init();
    bool has_free_channel() const;
    // The first free coloured channel takes the probe, which then knows this
    // manager; 'B' when none is free, changing nothing.
    char allocate_channel(Probe& probe);
    // The channel of the probe's colour takes it again, when it is free; a
    // scene read without its manager gives its probes back their channels.
    bool restore_channel(Probe& probe);
    // Every coloured channel the body holds is freed with its log.
    void release_channel(const kernel::RigidBody& body);
    // A probe's reading into its channel's log; nothing for a probe that
    // holds no channel.
    void record_sample(const kernel::RigidBody& probe, const ProbeValues& reading, int slot);
    // The selected vessel's reading into the 'B' log, shown every time.
    void log_reading(const ProbeValues& reading);
    // The slot the next sample goes in.
    int next_slot() const { return held_samples + ring_start; }
    ProbeLog* find_log(char letter) const;
    const Channel* find_channel(char letter) const;
    // One sample of every probe, then the graph extended by it.
    void sample_tick();
    void refresh_graph(bool invalidate, bool reset, bool snap);
    // The graph's Erase Data.
    void clear_samples(bool invalidate);
    // Channels without a probe show no readout; every probe's shows again
    // at the next sample.
    void refresh_readouts();
    // The held samples as tab-separated text, oldest first, with a header
    // line; a sentence when no probe has a log.
    std::string copy_as_text(const CopyFlags& flags, const ProbeUnits& units) const;

    void store(platform::ArchiveWriter& out) const override;
    // Reads the channels without touching their probes: a read that fails
    // later frees them, and the manager goes with the read.
    void load(platform::ArchiveReader& in) override;
    // Once the whole document is read, its probes learn their manager.
    void link_probes();

    std::array<Channel, 5> channels;
    std::int32_t total_samples = 0;
    std::int32_t held_samples = 0;
    std::int32_t ring_start = 0;
    std::int32_t restart = 1;
    // Null without a window.
    ProbeReadouts* readouts = nullptr;
    ProbeGraph* graph = nullptr;

private:
    Channel* channel_of(const kernel::RigidBody& body);
    void forget_probes();
    // Whether the channels' probes know this manager; not while it is read.
    bool probes_linked_ = true;
};

// What a copy writes when no probe has data.
inline constexpr const char* no_probe_data_text = "There are no probes in the laboratory, so no data.";

}  // namespace apparatus
