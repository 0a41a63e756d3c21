#pragma once
// An axis-aligned box of laboratory pixels: redraw areas, overlap tests and the
// extent of every body and drawing object.

#include <cstdint>

#include "kernel/geometry/angle.h"
#include "kernel/geometry/point.h"
#include "platform/archive.h"

namespace kernel {

// The margin the one-sided include operations add, so that a box drawn around a
// line also covers its anti-aliased neighbours.
inline constexpr Distance box_margin = 2;

class BoundingBox {
public:
    // The empty box: the union with any box is that box, and it overlaps nothing.
    static constexpr Distance empty_min = 299999;
    static constexpr Distance empty_max = -299999;

    Distance min_x = empty_min;
    Distance min_y = empty_min;
    Distance max_x = empty_max;
    Distance max_y = empty_max;

    constexpr BoundingBox() = default;
    constexpr BoundingBox(Distance min_x, Distance min_y, Distance max_x, Distance max_y)
        : min_x(min_x), min_y(min_y), max_x(max_x), max_y(max_y)
    {
    }

    void make_empty() { *this = BoundingBox(); }
    void offset(Distance dx, Distance dy);
    // A copy grown along a motion by (dx, dy).
    BoundingBox stretched(Distance dx, Distance dy) const;

    // One edge moved out to the coordinate plus the margin, when that grows it.
    void include_min_x(Distance x);
    void include_min_y(Distance y);
    void include_max_x(Distance x);
    void include_max_y(Distance y);
    // Grows to hold the point exactly, without margin.
    void include(Point2D p);

    // Strict: boxes that only share an edge do not overlap.
    bool overlaps(const BoundingBox& other) const;
    // Inclusive: the other box may touch the edges.
    bool contains(const BoundingBox& other) const;

    // Covers the box both before and after a rotation about (cx, cy): the sweep
    // of a turning body.
    BoundingBox rotated(Distance cx, Distance cy, Angle angle) const;

    // min x, min y, max x, max y from the current line of a data file.
    static BoundingBox read(chemistry::DataFile& in);

    Point2D give_centre() const { return {(min_x + max_x) >> 1, (min_y + max_y) >> 1}; }
    Point2D give_min() const { return {min_x, min_y}; }
    Point2D give_max() const { return {max_x, max_y}; }

    friend constexpr bool operator==(const BoundingBox&, const BoundingBox&) = default;
};

BoundingBox bb_union(const BoundingBox& a, const BoundingBox& b);
// The empty box when the two do not overlap.
BoundingBox bb_intersection(const BoundingBox& a, const BoundingBox& b);

// Min corner then max corner, four compact coordinates.
void write_bounding_box(platform::ArchiveWriter& out, const BoundingBox& box);
BoundingBox read_bounding_box(platform::ArchiveReader& in);
// The empty box, or one whose corners lie near the laboratory (read_near_point);
// anything else is a damaged document, raised with the message given.
BoundingBox read_near_box(platform::ArchiveReader& in, const char* message);

}  // namespace kernel
