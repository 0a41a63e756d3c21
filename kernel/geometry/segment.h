#pragma once
// Integer tests on straight segments of laboratory outlines: crossings, points
// on a segment and sides. Positions along a segment are 16.16 Ratios measured
// from its end (0) towards its start (65536).

#include <optional>

#include "kernel/geometry/angle.h"
#include "kernel/geometry/fixed_point.h"
#include "kernel/geometry/point.h"

namespace kernel {

// Rounding every turn to whole pixels can leave a vertex this far inside
// another outline. The clearances count such a vertex as touching that outline:
// otherwise a vertex once past an edge is never stopped by it again, and the
// move or turn carries it on through the other body.
inline constexpr Distance sink_tolerance = 2;

struct Segment2D {
    Point2D start;
    Point2D end;

    Segment2D reversed() const { return {end, start}; }

    // TrigTables::square_root of the squared length.
    Distance length() const;
    // Where this segment meets the other, as the distance from this segment's
    // start; nothing when they are parallel or miss each other. Shared end points
    // count as a crossing.
    std::optional<Distance> crossing_distance(const Segment2D& other) const;
    // On the segment within about one pixel.
    bool contains_point(Point2D p) const;
    // On the left of the direction start → end; a point on the line counts as left.
    bool is_left(Point2D p) const;
    // Whether p lies between the ends, on the inner side of this edge of an
    // outline (outward is the edge's outward normal) and no more than
    // sink_tolerance from it.
    bool has_sunk(Point2D p, Angle outward) const;
};

}  // namespace kernel
