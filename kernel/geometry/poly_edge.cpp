#include "kernel/geometry/poly_edge.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/geometry/circle.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {

namespace {

Distance distance_from(Point2D p, Point2D centre)
{
    const std::int64_t dx = std::int64_t{p.x} - centre.x;
    const std::int64_t dy = std::int64_t{p.y} - centre.y;
    return TrigTables::square_root(dx * dx + dy * dy);
}

}  // namespace

void PolyEdge::update_derived()
{
    angle = Angle(angle_between(lab_vertex, lab_next_vertex) - ANGLE_90).normalised();
    sine = TrigTables::sine(angle);
    cosine = TrigTables::cosine(angle);
    update_box();
}

void PolyEdge::update_box()
{
    box.make_empty();
    box.include_min_x(std::min(lab_vertex.x, lab_next_vertex.x));
    box.include_max_x(std::max(lab_vertex.x, lab_next_vertex.x));
    box.include_max_y(std::max(lab_vertex.y, lab_next_vertex.y));
    box.include_min_y(std::min(lab_vertex.y, lab_next_vertex.y));
}

Distance PolyEdge::move_clearance(const PolyEdge& other, Ratio sine_of_motion, Ratio cosine_of_motion,
                                  Distance distance) const
{
    const Point2D step{cosine_of_motion.scale(distance), sine_of_motion.scale(distance)};
    const Segment2D own_reversed = segment().reversed();
    const Segment2D theirs = other.segment();
    if (own_reversed.crossing_distance(theirs))
        return 0;
    // A vertex that rounding has left just inside the other edge is stopped at
    // once when the motion would carry it deeper; the probes below start at the
    // vertices and would miss that edge.
    const std::int64_t into_theirs = std::int64_t{step.x} * other.cosine + std::int64_t{step.y} * other.sine;
    const std::int64_t into_ours = std::int64_t{step.x} * cosine + std::int64_t{step.y} * sine;
    if (into_theirs < 0 && (theirs.has_sunk(lab_vertex, other.angle) || theirs.has_sunk(lab_next_vertex, other.angle)))
        return 0;
    if (into_ours > 0 &&
        (own_reversed.has_sunk(other.lab_vertex, angle) || own_reversed.has_sunk(other.lab_next_vertex, angle)))
        return 0;

    // Our two vertices pushed forward against their edge, and their two vertices
    // pushed back against ours.
    const std::optional<Distance> probes[] = {
        Segment2D{lab_next_vertex, lab_next_vertex + step}.crossing_distance(theirs),
        Segment2D{lab_vertex, lab_vertex + step}.crossing_distance(theirs),
        Segment2D{other.lab_next_vertex, other.lab_next_vertex - step}.crossing_distance(own_reversed),
        Segment2D{other.lab_vertex, other.lab_vertex - step}.crossing_distance(own_reversed),
    };
    const Distance d1 = probes[0].value_or(0), d2 = probes[1].value_or(0);
    const Distance d3 = probes[2].value_or(0), d4 = probes[3].value_or(0);
    const int index = (probes[0] ? 8 : 0) + (probes[1] ? 4 : 0) + (probes[2] ? 2 : 0) + (probes[3] ? 1 : 0);
    // Where three or four probes cross, only the two distances named are
    // compared; resting positions depend on exactly these results.
    switch (index) {
    case 0:
        return distance;
    case 1:
        return d4;
    case 2:
        return d3;
    case 3:
    case 7:
        return std::min(d3, d4);
    case 4:
        return d2;
    case 5:
    case 13:
        return std::min(d2, d4);
    case 6:
        return std::min(d2, d3);
    case 8:
        return d1;
    case 9:
        return std::min(d1, d4);
    case 10:
    case 11:
    case 14:
        return std::min(d1, d3);
    default:
        return std::min(d1, d2);
    }
}

bool PolyEdge::turn_clearance(const PolyEdge& other, Point2D centre, Angle& alpha) const
{
    Angle allowed = alpha;
    const auto limit = [&](Point2D p, const Segment2D& against, Angle beta, bool theirs) {
        const Distance radius = distance_from(p, centre);
        if (radius <= 0)
            return;
        const Circle circle{centre, radius};
        // Their vertices are tested turning the other way against our edge.
        const Angle a = theirs ? Angle(-circle.limit_turn(against, p, -allowed, beta))
                               : circle.limit_turn(against, p, allowed, beta);
        if (std::abs(std::int64_t{a}) < std::abs(std::int64_t{allowed}))
            allowed = a;
    };
    const Segment2D theirs = other.segment();
    const Segment2D own_reversed = segment().reversed();
    limit(lab_next_vertex, theirs, other.angle, false);
    limit(lab_vertex, theirs, other.angle, false);
    limit(other.lab_next_vertex, own_reversed, angle, true);
    limit(other.lab_vertex, own_reversed, angle, true);
    if (allowed == alpha)
        return false;
    alpha = allowed;
    return true;
}

int PolyEdge::classify_contact(const PolyEdge& other, std::array<Contact, 2>& slots) const
{
    if (!box.overlaps(other.box))
        return 0;
    const Segment2D own = segment();
    const Segment2D theirs = other.segment();
    const Point2D e0 = lab_vertex, e1 = lab_next_vertex;
    const Point2D f0 = other.lab_vertex, f1 = other.lab_next_vertex;
    const int index = (theirs.contains_point(e0) ? 8 : 0) + (theirs.contains_point(e1) ? 4 : 0) +
                      (own.contains_point(f0) ? 2 : 0) + (own.contains_point(f1) ? 1 : 0);

    int filled = 0;
    const auto put = [&](Point2D p, int side, Angle a) {
        slots[filled].point = p;
        slots[filled].side = side;
        slots[filled].angle = a;
        ++filled;
    };
    const Angle facing_us = Angle(other.angle + ANGLE_180).normalised();
    switch (index) {
    case 0:
        break;
    case 1:
        put(f1, contact_first_vertex_on_second, angle);
        break;
    case 2:
        put(f0, contact_first_vertex_on_second, angle);
        break;
    case 3:
    case 7:
    case 11:
        put(f0, contact_along, angle);
        put(f1, contact_along, angle);
        break;
    case 4:
        put(e1, contact_second_vertex_on_first, facing_us);
        break;
    case 5:
        if (e1 == f1) {
            put(e1, contact_vertices, angle);
        } else {
            put(e1, contact_along, angle);
            put(f1, contact_along, angle);
        }
        break;
    case 6:
        put(e1, contact_vertices, angle);
        break;
    case 8:
        put(e0, contact_second_vertex_on_first, facing_us);
        break;
    case 9:
        put(e0, contact_vertices, angle);
        break;
    case 10:
        if (e0 == f0) {
            put(e0, contact_vertices, angle);
        } else {
            put(f0, contact_along, angle);
            put(e0, contact_along, angle);
        }
        break;
    default:
        put(e1, contact_along, angle);
        put(e0, contact_along, angle);
        break;
    }
    return filled;
}

HeightProbe PolyEdge::height_at(Distance x, Distance y, Distance depth) const
{
    HeightProbe probe;
    const std::int64_t top = y;
    const std::int64_t bottom = top - depth;
    if (x < box.min_x || x > box.max_x || top < box.min_y || bottom >= box.max_y)
        return probe;
    // Only an upper surface of a counter-clockwise outline faces upwards.
    if (angle <= ANGLE_0 || angle >= ANGLE_180 || lab_vertex.x == lab_next_vertex.x)
        return probe;
    const std::int64_t t = ((std::int64_t{x} - lab_next_vertex.x) * Ratio::one) /
                           (std::int64_t{lab_vertex.x} - lab_next_vertex.x);
    if (t < 0 || t > Ratio::one)
        return probe;
    const Ratio along = static_cast<std::int32_t>(t);
    const Distance height = Ratio(Ratio::one - along).scale(lab_next_vertex.y) + along.scale(lab_vertex.y);
    if (height < bottom || height > top)
        return probe;
    probe.found = true;
    probe.height = height;
    probe.horizontal = lab_vertex.y == lab_next_vertex.y;
    probe.angle = angle;
    return probe;
}

}  // namespace kernel
