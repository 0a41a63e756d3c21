#pragma once
// The finished drawing of a pipe: a tube that leaves each stub in the stub's
// direction and bends towards the other end in circular arcs, drawn 5 pixels
// wide in palette index 229 with a 3 pixel core in 219. The path is computed
// once when the drawing is built and stored.
//
// Angles are in 1/16 degree. The frame of an end is the rotation about it by
// (1440 − its stub angle), which turns the stub's direction straight up.

#include <vector>

#include "kernel/scene/background_object.h"
#include "kernel/geometry/point.h"

namespace kernel {

class VariableThings;

class PipeBKO : public BackgroundObject {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr std::uint8_t edge_colour = 229;
    static constexpr std::uint8_t core_colour = 219;
    // How far inside the laboratory's edges the path keeps.
    static constexpr int edge_margin = 5;
    // The box's margin around the path: half the tube's width and more.
    static constexpr int box_margin = 7;
    // The base of the leads out of the stubs, in pixels.
    static constexpr int lead_base = 8;
    // Beyond this bend (10 degrees) the pipe is drawn straight.
    static constexpr int max_lead_bend = 160;
    // The storage grows by this many points.
    static constexpr int capacity_step = 50;

    // For reading a document: an empty path.
    PipeBKO();
    // A and B are the ends 0 and 1, a and b their stubs' angles.
    PipeBKO(Point2D a_point, Point2D b_point, Angle a, Angle b, VariableThings& scene);

    BoundingBox draw(IndexedImage& target, const BoundingBox& own_box) override;

    const std::vector<Point2D>& give_points() const { return points; }

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

private:
    void add_point(Point2D p);
    // The samples of the arc about centre from angle from to angle to.
    void add_arc(Point2D centre, int radius, Angle from, Angle to);

    std::vector<Point2D> points;
    int lab_width = 0;
    int lab_height = 0;
};

// The lead out of a stub whose other end lies in direction x of the stub's
// frame: none straight ahead, base sideways, twice base straight behind.
int pipe_lead(int base, Angle x);
// The angle step that keeps an arc of that radius within 0.35 pixel of its
// chords; a full turn for radius 0.
int pipe_arc_step(int radius);

}  // namespace kernel
