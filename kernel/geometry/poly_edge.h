#pragma once
// One straight edge of a closed outline. It keeps its body and laboratory
// coordinates side by side, with the values the collision code reads on every
// tick (outward direction, its sine and cosine, a box), computed once per
// placement rather than once per test.

#include <array>

#include "kernel/geometry/angle.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/bodies/contact.h"
#include "kernel/geometry/fixed_point.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/segment.h"

namespace kernel {

// Where a vertical probe meets an upper surface.
struct HeightProbe {
    bool found = false;
    Distance height = 0;
    bool horizontal = false;
    Angle angle;
};

class PolyEdge {
public:
    // Body coordinates. The second point lies just inside the vertex in vessel
    // outlines and marks the visible line.
    Point2D vertex;
    Point2D next_vertex;
    Point2D second_point;
    Point2D next_second_point;
    // The same four points in laboratory coordinates.
    Point2D lab_vertex;
    Point2D lab_next_vertex;
    Point2D lab_second_point;
    Point2D lab_next_second_point;
    // Outward normal of the laboratory segment (its direction less a quarter
    // turn, for a counter-clockwise outline), with its sine and cosine.
    Angle angle;
    Ratio sine;
    Ratio cosine;
    // The laboratory segment's box with the 2-pixel margin.
    BoundingBox box;

    Point2D give_start() const { return lab_vertex; }
    Point2D give_end() const { return lab_next_vertex; }
    Point2D give_second_point() const { return lab_second_point; }
    Point2D give_next_second_point() const { return lab_next_second_point; }
    Segment2D segment() const { return {lab_vertex, lab_next_vertex}; }

    // Angle, sine, cosine and box from the laboratory segment.
    void update_derived();
    void update_box();

    // How far this edge may travel along (cosine, sine), up to distance, before it
    // touches the other edge.
    Distance move_clearance(const PolyEdge& other, Ratio sine, Ratio cosine, Distance distance) const;
    // Shortens the turn alpha about the centre so that neither edge passes
    // through the other; true when it did.
    bool turn_clearance(const PolyEdge& other, Point2D centre, Angle& alpha) const;
    // The points where this edge touches the other, with side code and angle;
    // returns how many slots it filled. The caller fills in the ends.
    int classify_contact(const PolyEdge& other, std::array<Contact, 2>& slots) const;
    // Where the vertical probe at x, reaching from y down to y − depth, meets this
    // edge when it is an upper surface.
    HeightProbe height_at(Distance x, Distance y, Distance depth) const;
};

}  // namespace kernel
