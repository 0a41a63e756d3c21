#pragma once
// The affine map from a body's own coordinates to the laboratory. Unlike the
// rest of the geometry it works in doubles and rounds only when applied.

#include "kernel/geometry/angle.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"
#include "platform/archive.h"

namespace kernel {

// (x, y) ↦ (a·x + c·y + tx, b·x + d·y + ty).
class Transform2D {
public:
    double a = 1.0;
    double b = 0.0;
    double c = 0.0;
    double d = 1.0;
    double tx = 0.0;
    double ty = 0.0;

    void set_identity();
    void set_translation(Distance dx, Distance dy);
    // Rotation about p, counter-clockwise for positive angles.
    void set_rotation(Point2D p, Angle angle);
    void set_scaling(Point2D p, double factor);

    // The map that applies this transform first and then the other.
    Transform2D compose(const Transform2D& other) const;
    // Each coordinate rounded half away from zero.
    Point2D apply(Point2D p) const;
    // The box of the two mapped corners.
    BoundingBox transform_box(const BoundingBox& box) const;
    // Exact inverse of a map with determinant 1 (rotations, translations and
    // their compositions).
    Transform2D inverse_rotation() const;
};

// The six doubles a, b, c, d, tx, ty.
void write_transform(platform::ArchiveWriter& out, const Transform2D& t);
Transform2D read_transform(platform::ArchiveReader& in);

}  // namespace kernel
