#pragma once
// The visible path of material poured during one tick: from its entry throat
// it falls, runs as a film along the bodies it lands on, drips off
// undersides and ends in a vessel's contents, on the bench or at the bottom
// of the laboratory. Building it queues the transfer that moves the material
// on the next tick and deletes the stream; a source that keeps pouring builds
// a new stream every tick.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "apparatus/streams/stream_section.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace apparatus {

class Stream : public kernel::StreamHost {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int most_sections = 301;
    // The screen bytes a stream saves and paints at most.
    static constexpr int saved_limit = 10000;
    static constexpr std::uint8_t plain_colour = 241;

    // For the archive.
    Stream();
    Stream(const Throat& entry, int source_index, int part, int edge, int slot, const chemistry::Stuff& stuff,
           double amount, int visible, std::string name, kernel::VariableThings& lab, int force);
    ~Stream() override;

    void show(kernel::IndexedImage& target) override;
    void hide(kernel::IndexedImage& target) override;
    int give_kind() const override { return 11; }
    // A stream has no picture of its own: show writes its pixels.
    void draw(kernel::IndexedImage&) override {}

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    int final_state() const { return state; }
    const kernel::RigidBody* give_destination() const { return destination; }
    double give_amount() const { return amount; }
    int give_section_count() const { return static_cast<int>(sections.size()); }
    const std::vector<StreamSpan>& give_spans() const { return spans; }
    int is_visible() const { return visible; }

private:
    // The rows in order with their runs clipped to the screen row, up to the
    // saved limit; each run is handed to act with its screen row and x.
    template <class Act>
    void walk_runs(const kernel::IndexedImage& target, Act act) const;

    std::vector<std::uint8_t> saved_pixels;
    bool saved = false;
    std::vector<std::unique_ptr<StreamSection>> sections;
    std::vector<StreamSpan> spans;
    double amount = 0.0;
    std::uint8_t colour = plain_colour;
    int visible = 0;
    int reserved = 0;
    int state = state_nothing;
    kernel::RigidBody* destination = nullptr;
};

}  // namespace apparatus
