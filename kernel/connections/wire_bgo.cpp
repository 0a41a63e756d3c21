#include "kernel/connections/wire_bgo.h"

#include "kernel/image/palette_manager.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(WireBGO, BackgroundObject, 1);

namespace {

enum LeadDirection : int { lead_up = 0, lead_left = 1, lead_down = 2, lead_right = 3 };

Point2D lead_point(Point2D p, int direction)
{
    constexpr int n = WireBGO::lead_length;
    constexpr Point2D steps[] = {{0, n}, {-n, 0}, {0, -n}, {n, 0}};
    return p + steps[direction];
}

}  // namespace

int wire_lead_direction(Angle angle)
{
    return ((angle.normalised() + 720) / ANGLE_90 - 1) & 3;
}

WireBGO::WireBGO() : BackgroundObject(background_depth::connection)
{
    kind = connection_kind;
}

WireBGO::WireBGO(Point2D a_point, Angle a, Point2D b_point, Angle b, std::uint32_t colour, VariableThings& scene,
                 bool a_directed, bool b_directed)
    : BackgroundObject(background_depth::connection),
      colour_index(static_cast<std::uint8_t>(palette_manager.nearest_index(colour)))
{
    kind = connection_kind;
    constexpr int n = lead_length;
    const bool a_lower = a_point.y < b_point.y;
    const int dir_a = a_directed ? wire_lead_direction(a) : -1;
    const int dir_b = b_directed ? wire_lead_direction(b) : -1;
    const Point2D la = dir_a >= 0 ? lead_point(a_point, dir_a) : a_point + Point2D{0, a_lower ? n : -n};
    const Point2D lb = dir_b >= 0 ? lead_point(b_point, dir_b) : b_point + Point2D{0, a_lower ? -n : n};
    points[0] = a_point;
    points[1] = la;
    points[2] = lb;
    points[3] = b_point;
    count = 4;
    const int dx = lb.x - la.x;
    const int dy = lb.y - la.y;

    // An end whose lead points away from the other end turns aside once.
    if ((dir_a == lead_down && dy > 0) || (dir_a == lead_up && dy < 0))
        insert(2, la + Point2D{dx > 0 ? n : -n, 0});
    else if ((dir_a == lead_left && dx > 0) || (dir_a == lead_right && dx < 0))
        insert(2, la + Point2D{0, dy > 0 ? n : -n});

    if ((dir_b == lead_up && dy > 0) || (dir_b == lead_down && dy < 0))
        insert(count - 2, lb + Point2D{dx > 0 ? -n : n, 0});
    else if ((dir_b == lead_right && dx < 0) || (dir_b == lead_left && dx > 0))
        insert(count - 2, lb + Point2D{0, dy > 0 ? -n : n});

    BoundingBox path;
    for (int i = 0; i < count; ++i)
        path.include(points[static_cast<std::size_t>(i)]);
    box = BoundingBox(path.min_x - box_margin, path.min_y - box_margin, path.max_x + box_margin,
                      path.max_y + box_margin);
    scene.invalidate(box, false);
}

void WireBGO::insert(int index, Point2D p)
{
    for (int i = count; i > index; --i)
        points[static_cast<std::size_t>(i)] = points[static_cast<std::size_t>(i - 1)];
    points[static_cast<std::size_t>(index)] = p;
    ++count;
}

BoundingBox WireBGO::draw(IndexedImage& target, const BoundingBox&)
{
    for (int i = 1; i < count; ++i) {
        const Point2D p = points[static_cast<std::size_t>(i - 1)];
        const Point2D q = points[static_cast<std::size_t>(i)];
        target.draw_line(p.x, p.y, q.x, q.y, line_colour, 1, 2000);
    }
    return box;
}

void WireBGO::store(platform::ArchiveWriter& out) const
{
    BackgroundObject::store(out);
    out.write_u8(colour_index);
    out.write_i32(count);
    for (Point2D p : points)
        write_point(out, p);
}

void WireBGO::load(platform::ArchiveReader& in)
{
    BackgroundObject::load(in);
    colour_index = in.read_u8();
    const std::int32_t n = in.read_i32();
    if (n < 0 || n > max_points)
        in.fail("A wire drawing with more than ten points");
    count = n;
    for (Point2D& p : points)
        p = read_near_point(in, "A wire drawing's point far from the laboratory");
}

}  // namespace kernel
