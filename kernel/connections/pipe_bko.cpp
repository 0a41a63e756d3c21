#include "kernel/connections/pipe_bko.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>

#include "kernel/geometry/transform.h"
#include "kernel/geometry/trig_tables.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(PipeBKO, BackgroundObject, 1);

namespace {

Angle direction(Point2D p, Point2D q)
{
    return angle_between(p, q).normalised();
}

// The rotation about p by (1440 − s), and back.
Transform2D frame_of(Point2D p, Angle s)
{
    Transform2D t;
    t.set_rotation(p, ANGLE_90 - s);
    return t;
}

Transform2D out_of_frame(Point2D p, Angle s)
{
    Transform2D t;
    t.set_rotation(p, ANGLE_360 - (ANGLE_90 - s));
    return t;
}

// The radius of the arc that leaves the end straight up in its frame and
// turns parallel to the line between the leads: lead × cos φ / (1 ∓ sin φ).
int corner_radius(int lead, int phi, bool minus)
{
    const double f = phi * std::numbers::pi / 2880.0;
    const double factor = 1.0 / (std::tan(f) * (1.0 / std::sin(f) + (minus ? -1.0 : 1.0)));
    return static_cast<int>((static_cast<std::int64_t>(factor * 65536.0) * lead + 32768) >> 16);
}

struct Corner {
    int radius = 0;
    Point2D centre;
    Angle start;
    Angle end;
};

// The corner at end p (stub angle s) whose leads run in direction g of its
// frame.
Corner corner_at(Point2D p, Angle s, int lead, Angle g)
{
    Corner c;
    int side = 1;
    if (g == 0) {
        c = {lead, {}, s + ANGLE_90, s};
    } else if (g <= ANGLE_90) {
        c = {g == ANGLE_90 ? 0 : corner_radius(lead, g, true), {}, s + ANGLE_90, s + g};
    } else if (g < ANGLE_180) {
        c = {corner_radius(lead, ANGLE_180 - g, true), {}, s - ANGLE_90, s + g - ANGLE_180};
        side = -1;
    } else if (g == ANGLE_180) {
        c = {lead, {}, s - ANGLE_90, s};
        side = -1;
    } else if (g <= ANGLE_270) {
        c = {g == ANGLE_270 ? 0 : corner_radius(lead, g - ANGLE_180, false), {}, s - ANGLE_90, s + g - ANGLE_180};
        side = -1;
    } else {
        c = {corner_radius(lead, ANGLE_360 - g, false), {}, s + ANGLE_90, s + g};
    }
    c.centre = out_of_frame(p, s).apply({p.x + side * c.radius, p.y});
    return c;
}

}  // namespace

int pipe_lead(int base, Angle x)
{
    if (x == 0 || x == ANGLE_180)
        return base;
    double tri = 0.0;
    if (x <= ANGLE_90)
        tri = x / 1440.0;
    else if (x <= ANGLE_180)
        tri = (ANGLE_180 - x) / 1440.0;
    else if (x <= ANGLE_270)
        tri = -(x - ANGLE_180) / 1440.0;
    else
        tri = -(ANGLE_360 - x) / 1440.0;
    const auto factor = static_cast<std::int64_t>((1.0 - tri) * 65536.0);
    return static_cast<int>((factor * base + 32768) >> 16);
}

int pipe_arc_step(int radius)
{
    if (radius == 0)
        return ANGLE_360;
    const double r = radius;
    return static_cast<int>(std::floor(std::acos((r - 0.35) / (r + 0.35)) / std::numbers::pi * 5760.0));
}

PipeBKO::PipeBKO() : BackgroundObject(background_depth::connection)
{
    kind = connection_kind;
}

PipeBKO::PipeBKO(Point2D a_point, Point2D b_point, Angle a, Angle b, VariableThings& scene)
    : BackgroundObject(background_depth::connection), lab_width(scene.lab_width()), lab_height(scene.lab_height())
{
    kind = connection_kind;

    const int lead_a = pipe_lead(lead_base, direction(a_point, frame_of(a_point, a).apply(b_point)));
    const Point2D a_lead = out_of_frame(a_point, a).apply({a_point.x, a_point.y + lead_a});
    const int lead_b = pipe_lead(lead_base, direction(b_point, frame_of(b_point, b).apply(a_point)));
    const Point2D b_lead = out_of_frame(b_point, b).apply({b_point.x, b_point.y + lead_b});

    const Angle bend = Angle(direction(b_lead, a_lead) - direction(b_point, a_point)).normalised_signed();
    if (std::abs(bend) <= max_lead_bend) {
        const Transform2D into_a = frame_of(a_point, a);
        const Corner at_a =
            corner_at(a_point, a, lead_a, direction(into_a.apply(a_lead), into_a.apply(b_lead)));
        add_point(a_point);
        add_arc(at_a.centre, at_a.radius, at_a.start, at_a.end);

        const Transform2D into_b = frame_of(b_point, b);
        const Corner at_b =
            corner_at(b_point, b, lead_b, direction(into_b.apply(b_lead), into_b.apply(a_lead)));
        add_arc(at_b.centre, at_b.radius, at_b.end, at_b.start);
    }
    if (points.empty())
        add_point(a_point);
    add_point(b_point);

    // The box starts from the path's own extremes, whatever the laboratory's
    // size.
    box = BoundingBox(points.front().x, points.front().y, points.front().x, points.front().y);
    for (Point2D p : points)
        box.include(p);
    box = BoundingBox(box.min_x - box_margin, box.min_y - box_margin, box.max_x + box_margin, box.max_y + box_margin);
    scene.invalidate(box, false);
}

void PipeBKO::add_point(Point2D p)
{
    if (points.size() == points.capacity())
        points.reserve(points.capacity() + capacity_step);
    points.push_back({std::clamp(p.x, edge_margin, std::max(edge_margin, lab_width - edge_margin)),
                      std::clamp(p.y, edge_margin, std::max(edge_margin, lab_height - edge_margin))});
}

void PipeBKO::add_arc(Point2D centre, int radius, Angle from, Angle to)
{
    const int span = Angle(to - from).normalised_signed();
    const int delta = pipe_arc_step(radius);
    const int n = std::abs(span) / delta + 1;
    const int step = span / n;
    for (int i = 0; i <= n; ++i) {
        const Angle theta = from + i * step;
        add_point({centre.x + TrigTables::cosine(theta).scale(radius), centre.y + TrigTables::sine(theta).scale(radius)});
    }
}

BoundingBox PipeBKO::draw(IndexedImage& target, const BoundingBox&)
{
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point2D p = points[i - 1];
        const Point2D q = points[i];
        target.draw_line(p.x, p.y, q.x, q.y, edge_colour, 5, 10000);
        target.draw_line(p.x, p.y, q.x, q.y, core_colour, 3, 10000);
    }
    return box;
}

void PipeBKO::store(platform::ArchiveWriter& out) const
{
    BackgroundObject::store(out);
    out.write_i32(static_cast<std::int32_t>(points.size()));
    for (Point2D p : points)
        write_point(out, p);
}

void PipeBKO::load(platform::ArchiveReader& in)
{
    BackgroundObject::load(in);
    const std::int32_t count = in.read_i32();
    // A compact point takes at least four bytes.
    if (count < 0 || static_cast<std::size_t>(count) > in.remaining() / 4)
        in.fail("A pipe drawing with more points than the document holds");
    points.clear();
    points.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        points.push_back(read_near_point(in, "A pipe drawing's point far from the laboratory"));
}

}  // namespace kernel
