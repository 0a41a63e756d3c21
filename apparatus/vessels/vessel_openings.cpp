// Where a vessel is open: the opening in force at its angle, the rim points on
// its drawn lip (recomputed from the outline, so they follow the transform),
// the region its wall and the chord across the opening enclose, and what a
// glowing splint finds there.

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/geometry/trig_tables.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

namespace {

// A lip line stands this far up from a rim point.
constexpr int lip_height = 100;
// The surface band of the splint test, pixels either side.
constexpr int surface_band = 3;

}  // namespace

std::optional<int> Vessel::opening_in_force() const
{
    const int a = kernel::Angle(angle).normalised();
    for (int i = 0; i < opening_count; ++i) {
        const Opening& o = openings[static_cast<std::size_t>(i)];
        if (o.angle_from <= a && a < o.angle_to)
            return i;
    }
    return std::nullopt;
}

std::optional<RimPoints> Vessel::give_rim_points() const
{
    const std::optional<int> i = opening_in_force();
    if (!i)
        return std::nullopt;
    const Opening& o = openings[static_cast<std::size_t>(*i)];
    return RimPoints{give_edge_point(o.part1, o.edge1), give_edge_point(o.part2, o.edge2)};
}

int Vessel::give_opening_width() const
{
    const std::optional<RimPoints> rim = give_rim_points();
    if (!rim)
        return 0;
    const std::int64_t dx = rim->second.x - rim->first.x;
    const std::int64_t dy = rim->second.y - rim->first.y;
    return kernel::TrigTables::square_root(dx * dx + dy * dy);
}

bool Vessel::contains_point(kernel::Point2D p) const
{
    const std::optional<int> i = opening_in_force();
    if (!i)
        return false;
    const Opening& o = openings[static_cast<std::size_t>(*i)];
    if (o.part1 != o.part2)
        return false;
    const int edges = give_edge_count(o.part1);
    auto direction = [&](int edge) { return kernel::angle_between(p, give_edge_point(o.part1, edge)); };
    // Once round the wall from the second rim point to the first, and back
    // across the chord: about a whole turn for a point inside, none outside.
    std::int64_t sum = 0;
    int i_edge = o.edge2;
    kernel::Angle previous = direction(o.edge2);
    for (int steps = 0; steps <= edges; ++steps) {
        const int next = i_edge == o.edge1 ? o.edge2 : (i_edge + 1) % edges;
        const kernel::Angle here = direction(next);
        sum += kernel::Angle(previous - here).normalised_signed();
        if (next == o.edge2)
            break;
        previous = here;
        i_edge = next;
    }
    return sum > kernel::ANGLE_90;
}

std::optional<LipLine> Vessel::give_lip_line(int which) const
{
    const std::optional<int> i = opening_in_force();
    auto* scene_of = dynamic_cast<const kernel::VariableThings*>(scene);
    if (!i || !scene_of || !(flags & kernel::body_placed))
        return std::nullopt;
    const Opening& o = openings[static_cast<std::size_t>(*i)];
    const kernel::Point2D p = give_edge_point(o.part1, o.edge1);
    const kernel::Point2D q = give_edge_point(o.part2, o.edge2);
    LipLine line;
    if (which == 1) {
        line.part = o.part1;
        line.edge = o.edge1;
        if (p.x < q.x)
            line.from = p, line.to = {p.x, p.y + lip_height};
        else if (q.y > p.y)
            line.from = p, line.to = q;
        else
            return std::nullopt;
    } else {
        line.part = o.part2;
        line.edge = o.edge2;
        if (p.x < q.x)
            line.from = q, line.to = {q.x, q.y + lip_height};
        else if (q.y <= p.y)
            line.from = p, line.to = q;
        else
            return std::nullopt;
    }
    if (line.to.y >= bounds.max_y)
        line.to.y = bounds.max_y - 1;
    line.body_index = scene_of->body_index(*this);
    return line;
}

int Vessel::test_contents_point(kernel::Point2D p)
{
    if (is_sealed() || !contains_point(p))
        return 0;
    int kind = 0;
    if (incomp) {
        kernel::Point2D left;
        kernel::Point2D right;
        incomp->give_surface(left, right);
        if (left.x <= p.x && p.x <= right.x && std::abs(left.y - p.y) < surface_band)
            kind = 2;
        else if (p.y <= right.y)
            kind = 1;
    }
    splint_in_liquid = kind == 1 || kind == 2 ? 1 : 0;
    if (kind == 0 && gas && gas->give_stuff()) {
        splint_in_gas_ = 1;
        if (gas->give_stuff()->is_oxygen_rich())
            return 2;
    }
    return 0;
}

}  // namespace apparatus
