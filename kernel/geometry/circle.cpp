#include "kernel/geometry/circle.h"

#include <algorithm>

#include "kernel/geometry/fixed_point.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {

CircleCrossings Circle::crossings(const Segment2D& segment) const
{
    // The points end + t·(start − end) on the circle solve A t² + B t + C = 0.
    const std::int64_t x0 = segment.start.x, y0 = segment.start.y;
    const std::int64_t x1 = segment.end.x, y1 = segment.end.y;
    const std::int64_t cx = centre.x, cy = centre.y;
    const Area a = (x0 - x1) * (x0 - x1) + (y0 - y1) * (y0 - y1);
    const Area b = 2 * ((x1 - cx) * (x0 - x1) + (y1 - cy) * (y0 - y1));
    const Area c = (x1 - cx) * (x1 - cx) + (y1 - cy) * (y1 - cy) - std::int64_t{radius} * radius;
    const double disc = static_cast<double>(b) * static_cast<double>(b) -
                        4.0 * static_cast<double>(a) * static_cast<double>(c);
    CircleCrossings result;
    if (disc < 0.0 || a == 0)
        return result;

    const Distance g = Area2(disc).to_distance();
    const Ratio roots[] = {Area::divide(g - b, 2 * a), Area::divide(-b - g, 2 * a)};
    for (const Ratio t : roots) {
        if (t < 0 || t > Ratio::one)
            continue;
        const Ratio rest = Ratio::one - t;
        const Point2D p{t.scale(x0) + rest.scale(x1), t.scale(y0) + rest.scale(y1)};
        const Angle phi = angle_between(centre, p).normalised_signed();
        if (result.count == 0)
            result.first = phi;
        else
            result.second = phi;
        ++result.count;
    }
    return result;
}

Angle Circle::limit_turn(const Segment2D& segment, Point2D p, Angle alpha, Angle beta) const
{
    if (alpha == 0)
        return 0;
    // A point that rounding has left just inside the segment's outline is
    // stopped at once when the turn would carry it deeper. outward_speed: how
    // a counter-clockwise turn moves p along the edge's outward normal.
    const std::int64_t rx = std::int64_t{p.x} - centre.x;
    const std::int64_t ry = std::int64_t{p.y} - centre.y;
    const std::int64_t outward_speed = rx * TrigTables::sine(beta) - ry * TrigTables::cosine(beta);
    if (segment.has_sunk(p, beta) && (alpha > 0 ? outward_speed < 0 : outward_speed > 0))
        return 0;
    const CircleCrossings hits = crossings(segment);
    if (hits.count == 0)
        return alpha;

    const Angle theta = angle_between(centre, p);
    const Angle delta = Angle(hits.first - beta).normalised_signed();
    if (alpha > 0) {
        if (delta > 0)
            return std::min<std::int32_t>(Angle(hits.first - theta).normalised(), alpha);
        if (delta == -ANGLE_180 || hits.count == 1)
            return alpha;
        return std::min<std::int32_t>(Angle(hits.second - theta).normalised(), alpha);
    }
    if (delta < 0 && delta != -ANGLE_180)
        return -std::min<std::int32_t>(Angle(theta - hits.first).normalised(), -alpha);
    if (delta == -ANGLE_180 || hits.count == 1)
        return alpha;
    return -std::min<std::int32_t>(Angle(theta - hits.second).normalised(), -alpha);
}

}  // namespace kernel
