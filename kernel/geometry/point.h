#pragma once
// A point or vector in laboratory pixels, y growing upwards.

#include "kernel/geometry/angle.h"
#include "kernel/geometry/fixed_point.h"
#include "platform/archive.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

struct Point2D {
    Distance x = 0;
    Distance y = 0;

    // x then y from the current line of a data file.
    static Point2D read(chemistry::DataFile& in);

    // Rotates about the centre, each 16.16 product rounded on its own.
    void rotate_about(Point2D centre, Angle angle);
    // The same rotation of (x, y) about (cx, cy) with the sine and cosine given.
    static Point2D rotated(Distance x, Distance y, Distance cx, Distance cy, Ratio sine, Ratio cosine);

    friend constexpr bool operator==(Point2D, Point2D) = default;
    friend constexpr Point2D operator+(Point2D p, Point2D q) { return {p.x + q.x, p.y + q.y}; }
    friend constexpr Point2D operator-(Point2D p, Point2D q) { return {p.x - q.x, p.y - q.y}; }
};

// Direction from p to q.
Angle angle_between(Point2D p, Point2D q);
Angle angle_between_coords(Distance x0, Distance y0, Distance x1, Distance y1);

// x then y, each in the compact coordinate form.
void write_point(platform::ArchiveWriter& out, Point2D p);
Point2D read_point(platform::ArchiveReader& in);

// Bodies only move and turn within a laboratory a few thousand pixels wide,
// and what hangs on them lies near them: a document's coordinates lie within
// this of the origin.
inline constexpr int near_lab_limit = 100000;
// A point read as read_point; one farther out is a damaged document, raised
// with the message given.
Point2D read_near_point(platform::ArchiveReader& in, const char* message);

}  // namespace kernel
