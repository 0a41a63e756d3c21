#pragma once
// A small drop of liquid hanging at a point: under a dropper's nozzle, a
// burette's tip, or on the underside of a body where a trickle collects. It
// shows one of four pictures by its size in the colour of its liquid, and
// keeps a copy of the mixture it came from. Its owner grows it and lets it
// fall as a stream.

#include <array>
#include <memory>

#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/drop.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace apparatus {

class Drop : public kernel::Drop, public kernel::DropHost {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int frame_count = 4;

    // For the archive.
    Drop();
    // Hangs below (x, y).
    Drop(kernel::VariableThings* lab, int x, int y, double volume, const chemistry::Stuff& stuff);

    // kernel::DropHost
    double give_volume() const override { return volume; }
    kernel::BoundingBox give_box() const override { return box; }
    void grow(double amount) override;

    // kernel::Drop
    void fall_from(kernel::RigidBody& body) override;
    int give_kind() const override { return 12; }
    void draw(kernel::IndexedImage& target) override;
    // The body it hangs on writes it with its place on the body.
    bool stored_with_scene() const override { return false; }

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // The mixture it holds, of which its volume falls.
    const chemistry::Stuff& give_stuff() const { return stuff; }
    int give_frame() const { return frame; }
    int give_size_index() const { return size_index; }
    std::uint8_t give_colour() const { return colour; }

    // The four frames, shared by every drop; they must all be one size.
    static void load_bitmaps();
    static void free_bitmaps();
    // Takes the frames as given (the loader's, or a test's).
    static void set_frames(std::array<std::unique_ptr<kernel::IndexedImage>, frame_count> frames);
    static int frame_width() { return width_of_frames; }
    static int frame_height() { return height_of_frames; }

private:
    void choose_frame();

    chemistry::Stuff stuff;
    int size_index = 0;
    double volume = 0.0;
    std::uint8_t colour = 0;
    int frame = -1;

    static std::array<std::unique_ptr<kernel::IndexedImage>, frame_count> frames;
    static int width_of_frames;
    static int height_of_frames;
};

}  // namespace apparatus
