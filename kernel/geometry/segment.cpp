#include "kernel/geometry/segment.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/geometry/trig_tables.h"
#include "platform/messages.h"

namespace kernel {

Distance Segment2D::length() const
{
    const std::int64_t dx = std::int64_t{end.x} - start.x;
    const std::int64_t dy = std::int64_t{end.y} - start.y;
    return TrigTables::square_root(dx * dx + dy * dy);
}

std::optional<Distance> Segment2D::crossing_distance(const Segment2D& t) const
{
    if (start == t.start || start == t.end)
        return 0;
    if (end == t.start || end == t.end)
        return length();

    const std::int64_t x0 = start.x, y0 = start.y, x1 = end.x, y1 = end.y;
    const std::int64_t u0 = t.start.x, w0 = t.start.y, u1 = t.end.x, w1 = t.end.y;
    const Area d = (y0 - y1) * (u1 - u0) - (x0 - x1) * (w1 - w0);
    if (d == 0)
        return std::nullopt;
    const Ratio s = Area::divide((w1 - y1) * (u1 - u0) - (u1 - x1) * (w1 - w0), d);
    const Ratio along_t = Area::divide((y0 - y1) * (u1 - x1) - (w1 - y1) * (x0 - x1), d);
    if (s < 0 || s > Ratio::one || along_t < 0 || along_t > Ratio::one)
        return std::nullopt;
    return Ratio(Ratio::one - s).scale(length());
}

bool Segment2D::contains_point(Point2D p) const
{
    if (p == start || p == end)
        return true;
    if (p.y < std::min(start.y, end.y) || p.y > std::max(start.y, end.y) || p.x < std::min(start.x, end.x) ||
        p.x > std::max(start.x, end.x))
        return false;
    if ((start.x == end.x && end.x == p.x) || (start.y == end.y && end.y == p.y))
        return true;

    const std::int64_t dx = std::int64_t{end.x} - start.x;
    const std::int64_t dy = std::int64_t{end.y} - start.y;
    const std::int64_t cross = dy * (std::int64_t{p.x} - end.x) - dx * (std::int64_t{p.y} - end.y);
    // The tests above leave a segment that is neither a point nor axis-parallel
    // through p, so m is at least 1.
    const std::int64_t m = (std::abs(dx) + std::abs(dy)) / 2;
    if (m == 0)
        fatal_error("Division of Area by (Distance) 0");
    const std::int64_t q = cross / m;
    return q >= -1 && q <= 1;
}

bool Segment2D::is_left(Point2D p) const
{
    const Angle heading = TrigTables::direction(std::int64_t{end.x} - start.x, std::int64_t{end.y} - start.y);
    Point2D v = p - start;
    v.rotate_about({0, 0}, -heading);
    return v.y >= 0;
}

bool Segment2D::has_sunk(Point2D p, Angle outward) const
{
    const std::int64_t px = std::int64_t{p.x} - start.x;
    const std::int64_t py = std::int64_t{p.y} - start.y;
    const std::int64_t ex = std::int64_t{end.x} - start.x;
    const std::int64_t ey = std::int64_t{end.y} - start.y;
    const std::int64_t along = px * ex + py * ey;
    if (along < 0 || along > ex * ex + ey * ey)
        return false;
    // The depth behind the edge, in 16.16.
    const std::int64_t depth = -(px * TrigTables::cosine(outward) + py * TrigTables::sine(outward));
    return depth >= 0 && depth <= std::int64_t{sink_tolerance} * Ratio::one;
}

}  // namespace kernel
