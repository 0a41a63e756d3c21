#include "kernel/geometry/bounding_box.h"

#include <algorithm>

#include "chemistry/database/data_file.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {

void BoundingBox::offset(Distance dx, Distance dy)
{
    min_x += dx;
    max_x += dx;
    min_y += dy;
    max_y += dy;
}

BoundingBox BoundingBox::stretched(Distance dx, Distance dy) const
{
    BoundingBox b = *this;
    if (dx < 0)
        b.min_x += dx;
    else
        b.max_x += dx;
    if (dy < 0)
        b.min_y += dy;
    else
        b.max_y += dy;
    return b;
}

void BoundingBox::include_min_x(Distance x)
{
    min_x = std::min(min_x, x - box_margin);
}

void BoundingBox::include_min_y(Distance y)
{
    min_y = std::min(min_y, y - box_margin);
}

void BoundingBox::include_max_x(Distance x)
{
    max_x = std::max(max_x, x + box_margin);
}

void BoundingBox::include_max_y(Distance y)
{
    max_y = std::max(max_y, y + box_margin);
}

void BoundingBox::include(Point2D p)
{
    min_x = std::min(min_x, p.x);
    max_x = std::max(max_x, p.x);
    min_y = std::min(min_y, p.y);
    max_y = std::max(max_y, p.y);
}

bool BoundingBox::overlaps(const BoundingBox& other) const
{
    return std::max(min_x, other.min_x) < std::min(max_x, other.max_x) &&
           std::max(min_y, other.min_y) < std::min(max_y, other.max_y);
}

bool BoundingBox::contains(const BoundingBox& other) const
{
    return !(other.min_x < min_x || other.min_y < min_y || other.max_x > max_x || other.max_y > max_y);
}

BoundingBox BoundingBox::rotated(Distance cx, Distance cy, Angle angle) const
{
    const Angle a = angle.normalised();
    const Ratio s = TrigTables::sine(a);
    const Ratio k = TrigTables::cosine(a);
    BoundingBox b = *this;
    b.include(Point2D::rotated(min_x, min_y, cx, cy, s, k));
    b.include(Point2D::rotated(min_x, max_y, cx, cy, s, k));
    b.include(Point2D::rotated(max_x, min_y, cx, cy, s, k));
    b.include(Point2D::rotated(max_x, max_y, cx, cy, s, k));
    return b;
}

BoundingBox BoundingBox::read(chemistry::DataFile& in)
{
    BoundingBox b;
    b.min_x = in.read_int();
    b.min_y = in.read_int();
    b.max_x = in.read_int();
    b.max_y = in.read_int();
    return b;
}

BoundingBox bb_union(const BoundingBox& a, const BoundingBox& b)
{
    return {std::min(a.min_x, b.min_x), std::min(a.min_y, b.min_y), std::max(a.max_x, b.max_x),
            std::max(a.max_y, b.max_y)};
}

BoundingBox bb_intersection(const BoundingBox& a, const BoundingBox& b)
{
    const BoundingBox r{std::max(a.min_x, b.min_x), std::max(a.min_y, b.min_y), std::min(a.max_x, b.max_x),
                        std::min(a.max_y, b.max_y)};
    if (r.min_x >= r.max_x || r.min_y >= r.max_y)
        return {};
    return r;
}

void write_bounding_box(platform::ArchiveWriter& out, const BoundingBox& box)
{
    write_point(out, box.give_min());
    write_point(out, box.give_max());
}

BoundingBox read_bounding_box(platform::ArchiveReader& in)
{
    const Point2D lo = read_point(in);
    const Point2D hi = read_point(in);
    return {lo.x, lo.y, hi.x, hi.y};
}

BoundingBox read_near_box(platform::ArchiveReader& in, const char* message)
{
    const BoundingBox box = read_bounding_box(in);
    if (box == BoundingBox())
        return box;
    for (Point2D corner : {box.give_min(), box.give_max()})
        if (corner.x < -near_lab_limit || corner.x > near_lab_limit || corner.y < -near_lab_limit ||
            corner.y > near_lab_limit)
            in.fail(message);
    return box;
}

}  // namespace kernel
