#pragma once
// The circle that a vertex describes while its body turns about a centre, and
// how far it may turn before it reaches a segment.

#include "kernel/geometry/angle.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/segment.h"

namespace kernel {

struct CircleCrossings {
    int count = 0;
    // Directions from the centre, in [−2880, 2880), in the order found.
    Angle first;
    Angle second;
};

struct Circle {
    Point2D centre;
    Distance radius = 0;

    // Where the segment meets the circle (at most two points).
    CircleCrossings crossings(const Segment2D& segment) const;
    // The part of the requested turn alpha that the point p on the circle can
    // make before it reaches the segment, whose edge angle is beta.
    Angle limit_turn(const Segment2D& segment, Point2D p, Angle alpha, Angle beta) const;
};

}  // namespace kernel
