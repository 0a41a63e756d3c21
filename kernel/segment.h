#pragma once
// Integer tests on straight segments of laboratory outlines: crossings, points
// on a segment and sides. Positions along a segment are 16.16 Ratios measured
// from its end (0) towards its start (65536).

#include <optional>

#include "kernel/fixed_point.h"
#include "kernel/point.h"

namespace kernel {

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
};

}  // namespace kernel
