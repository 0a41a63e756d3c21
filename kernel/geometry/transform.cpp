#include "kernel/geometry/transform.h"

#include <algorithm>
#include <cmath>

namespace kernel {

namespace {

// Radians per 1/16 degree, from the nine-digit 2π the outlines were made with.
constexpr double radians_per_unit = 0.00109083078125;

Distance round_half_away(double v)
{
    return static_cast<Distance>(v >= 0.0 ? v + 0.5 : v - 0.5);
}

}  // namespace

void Transform2D::set_identity()
{
    *this = Transform2D();
}

void Transform2D::set_translation(Distance dx, Distance dy)
{
    *this = Transform2D();
    tx = dx;
    ty = dy;
}

void Transform2D::set_rotation(Point2D p, Angle angle)
{
    const double theta = angle * radians_per_unit;
    const double s = std::sin(theta);
    const double k = std::cos(theta);
    a = k;
    b = s;
    c = -s;
    d = k;
    tx = s * p.y + p.x * (1.0 - k);
    ty = p.y * (1.0 - k) - s * p.x;
}

void Transform2D::set_scaling(Point2D p, double factor)
{
    a = d = factor;
    b = c = 0.0;
    tx = (1.0 - factor) * p.x;
    ty = (1.0 - factor) * p.y;
}

Transform2D Transform2D::compose(const Transform2D& o) const
{
    Transform2D r;
    r.a = a * o.a + b * o.c;
    r.b = a * o.b + b * o.d;
    r.c = c * o.a + d * o.c;
    r.d = c * o.b + d * o.d;
    r.tx = tx * o.a + ty * o.c + o.tx;
    r.ty = tx * o.b + ty * o.d + o.ty;
    return r;
}

Point2D Transform2D::apply(Point2D p) const
{
    return {round_half_away(c * p.y + a * p.x + tx), round_half_away(d * p.y + b * p.x + ty)};
}

BoundingBox Transform2D::transform_box(const BoundingBox& box) const
{
    const Point2D p = apply(box.give_min());
    const Point2D q = apply(box.give_max());
    return {std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
}

Transform2D Transform2D::inverse_rotation() const
{
    Transform2D r;
    r.a = d;
    r.b = -b;
    r.c = -c;
    r.d = a;
    r.tx = c * ty - d * tx;
    r.ty = b * tx - a * ty;
    return r;
}

void write_transform(platform::ArchiveWriter& out, const Transform2D& t)
{
    out.write_double(t.a);
    out.write_double(t.b);
    out.write_double(t.c);
    out.write_double(t.d);
    out.write_double(t.tx);
    out.write_double(t.ty);
}

Transform2D read_transform(platform::ArchiveReader& in)
{
    Transform2D t;
    t.a = in.read_double();
    t.b = in.read_double();
    t.c = in.read_double();
    t.d = in.read_double();
    t.tx = in.read_double();
    t.ty = in.read_double();
    return t;
}

}  // namespace kernel
