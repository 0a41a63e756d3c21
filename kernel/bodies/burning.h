#pragma once
// The flickering flame band drawn along a line over a burning liquid or lump.
// Each column is a flame of a random height that wanders by a few pixels from
// its neighbour, taller towards the middle of the line by the taper, its lower
// half in the bottom colour and its upper half in the top colour. The vessel or
// lump that burns owns it, and takes it off the foreground list while it is
// carried.

#include <cstdint>

#include "kernel/geometry/fixed_point.h"
#include "kernel/scene/foreground_object.h"
#include "kernel/geometry/point.h"

namespace kernel {

class Burning : public ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int burning_depth = 300;
    static constexpr int live_tag = 830220;
    // A flame flickers between 2 pixels and one below its flame height, so a
    // lower flame height has no room to be drawn in.
    static constexpr int least_drawn_height = 3;

    // On the scene's list, not drawn until set_line gives it a flame height.
    explicit Burning(VariableThings* scene);
    ~Burning() override;

    // The line from p1 to p2 in the two colours; a negative height keeps the
    // one it had.
    void set_line(Point2D p1, Point2D p2, std::uint8_t top, std::uint8_t bottom, int new_flame_height,
                  int new_taper_height);
    // Flames only while the simulation runs and the user has not paused it.
    void draw(IndexedImage& target) override;
    void leave_foreground();
    void join_foreground();
    // The vessel or lump that burns writes it with itself and puts it back on
    // the list when it was there.
    bool stored_with_scene() const override { return false; }

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    std::int32_t left_height = 0;
    Ratio slope;
    Ratio taper;
    std::uint8_t top_colour = 0;
    std::uint8_t bottom_colour = 0;
    std::int32_t flame_height = 0;
    std::int32_t taper_height = 0;
    std::int32_t on_list = 1;
    std::int32_t alive = live_tag;

private:
    // For reading from a document.
    Burning();

    bool flames_shown() const;
};

}  // namespace kernel
