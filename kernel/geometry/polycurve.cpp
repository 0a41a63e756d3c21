#include "kernel/geometry/polycurve.h"

#include <algorithm>
#include <array>

#include "chemistry/database/data_file.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {

PolyCurve::PolyCurve(std::span<const OutlineCorner> corners) : edges_(corners.size()), valid_(true)
{
    for (std::size_t i = 0; i < corners.size(); ++i) {
        PolyEdge& e = edges_[i];
        e.vertex = e.lab_vertex = corners[i].vertex;
        e.second_point = e.lab_second_point = corners[i].second_point;
    }
    close_outline();
    update_derived();
}

namespace {

std::vector<OutlineCorner> read_corners(chemistry::DataFile& in)
{
    in.expect_identifier("NPcv");
    const int n = in.read_int();
    if (n < PolyCurve::min_edges)
        in.fatal_error("Minimum number of polyedges is 3");
    if (n > PolyCurve::max_edges)
        in.fatal_error("Maximum number of polyedges is 100");
    std::vector<OutlineCorner> corners(static_cast<std::size_t>(n));
    for (OutlineCorner& c : corners) {
        in.expect_identifier("=Pnl");
        c.second_point = Point2D::read(in);
        c.vertex = Point2D::read(in);
    }
    return corners;
}

}  // namespace

PolyCurve::PolyCurve(chemistry::DataFile& in) : PolyCurve(read_corners(in)) {}

PolyCurve::PolyCurve(const PolyCurve& other)
{
    if (other.valid_) {
        edges_ = other.edges_;
        line_count_ = other.line_count_;
        valid_ = true;
    }
}

PolyCurve& PolyCurve::operator=(const PolyCurve& other)
{
    if (this != &other)
        *this = PolyCurve(other);
    return *this;
}

void PolyCurve::close_outline()
{
    const std::size_t n = edges_.size();
    for (std::size_t i = 0; i < n; ++i) {
        PolyEdge& e = edges_[i];
        const PolyEdge& next = edges_[(i + 1) % n];
        e.next_vertex = next.vertex;
        e.next_second_point = next.second_point;
        e.lab_next_vertex = next.lab_vertex;
        e.lab_next_second_point = next.lab_second_point;
    }
}

void PolyCurve::update_derived()
{
    for (PolyEdge& e : edges_)
        e.update_derived();
}

void PolyCurve::transform(const Transform2D& t, BoundingBox& box)
{
    for (PolyEdge& e : edges_) {
        e.lab_vertex = t.apply(e.vertex);
        e.lab_next_vertex = t.apply(e.next_vertex);
        e.lab_second_point = t.apply(e.second_point);
        e.lab_next_second_point = t.apply(e.next_second_point);
        e.update_derived();
        box = bb_union(box, e.box);
    }
}

void PolyCurve::translate(Distance dx, Distance dy)
{
    const Point2D d{dx, dy};
    for (PolyEdge& e : edges_) {
        e.lab_vertex = e.lab_vertex + d;
        e.lab_next_vertex = e.lab_next_vertex + d;
        e.lab_second_point = e.lab_second_point + d;
        e.lab_next_second_point = e.lab_next_second_point + d;
    }
}

void PolyCurve::offset_body(Distance dx, Distance dy)
{
    const Point2D d{dx, dy};
    for (PolyEdge& e : edges_) {
        e.vertex = e.lab_vertex = e.vertex + d;
        e.second_point = e.lab_second_point = e.second_point + d;
    }
    close_outline();
    update_derived();
}

void PolyCurve::extend_rect(BoundingBox& box) const
{
    for (const PolyEdge& e : edges_) {
        for (const Point2D p : {e.lab_vertex, e.lab_next_vertex}) {
            box.include_max_x(p.x + 1);
            box.include_max_y(p.y + 1);
            box.include_min_x(p.x - 1);
            box.include_min_y(p.y - 1);
        }
    }
}

bool PolyCurve::contains_point(Distance x, Distance y) const
{
    for (const PolyEdge& e : edges_) {
        const std::int64_t ex = std::int64_t{e.lab_next_vertex.x} - e.lab_vertex.x;
        const std::int64_t ey = std::int64_t{e.lab_next_vertex.y} - e.lab_vertex.y;
        if (ex * (std::int64_t{y} - e.lab_vertex.y) - ey * (std::int64_t{x} - e.lab_vertex.x) < 0)
            return false;
    }
    return true;
}

void PolyCurve::serialize(platform::ArchiveWriter& out) const
{
    out.write_i32(edge_count());
    out.write_i32(line_count_);
    for (const PolyEdge& e : edges_) {
        write_point(out, e.vertex);
        write_point(out, e.second_point);
        write_point(out, e.lab_vertex);
        write_point(out, e.lab_second_point);
    }
}

std::vector<PolyEdge> PolyCurve::read_edge_count(platform::ArchiveReader& in, int& line_count)
{
    const std::int32_t n = in.read_i32();
    // Outside input: a count the data form could never produce means a damaged
    // document, not an outline to improvise.
    if (n < min_edges || n > max_edges)
        in.fail("Outline edge count out of range");
    line_count = in.read_i32();
    return std::vector<PolyEdge>(static_cast<std::size_t>(n));
}

void PolyCurve::serialize(platform::ArchiveReader& in)
{
    int line_count = 0;
    std::vector<PolyEdge> edges = read_edge_count(in, line_count);
    for (PolyEdge& e : edges) {
        e.vertex = read_point(in);
        e.second_point = read_point(in);
        e.lab_vertex = read_point(in);
        e.lab_second_point = read_point(in);
    }
    // Swapped in only once the whole outline has been read.
    edges_ = std::move(edges);
    line_count_ = line_count;
    close_outline();
    update_derived();
    valid_ = true;
}

void PolyCurve::serialize_through(platform::ArchiveWriter& out) const
{
    out.write_i32(edge_count());
    out.write_i32(line_count_);
    for (const PolyEdge& e : edges_) {
        write_point(out, e.vertex);
        write_point(out, e.second_point);
    }
}

void PolyCurve::serialize_through(platform::ArchiveReader& in, const Transform2D& t)
{
    int line_count = 0;
    std::vector<PolyEdge> edges = read_edge_count(in, line_count);
    for (PolyEdge& e : edges) {
        e.vertex = read_point(in);
        e.second_point = read_point(in);
        e.lab_vertex = t.apply(e.vertex);
        e.lab_second_point = t.apply(e.second_point);
    }
    edges_ = std::move(edges);
    line_count_ = line_count;
    close_outline();
    update_derived();
    valid_ = true;
}

Distance PolyCurve::move_clearance(const PolyCurve& other, Angle direction, Distance& distance,
                                   const BoundingBox& swept, const BoundingBox& other_box) const
{
    const Ratio s = TrigTables::sine(direction);
    const Ratio k = TrigTables::cosine(direction);
    Distance dx = k.scale(distance);
    Distance dy = s.scale(distance);
    BoundingBox region = bb_intersection(other_box, swept);

    for (const PolyEdge& f : other.edges_) {
        // Only their edges that face the oncoming outline can stop it.
        const Angle f_relative = Angle(f.angle - direction).normalised();
        if (!f.box.overlaps(region) || f_relative <= ANGLE_90 || f_relative >= ANGLE_270)
            continue;
        for (const PolyEdge& e : edges_) {
            // Only our edges that face along the motion can lead it.
            const Angle e_relative = Angle(e.angle - direction).normalised();
            if (!e.box.stretched(dx, dy).overlaps(region) || (e_relative >= ANGLE_90 && e_relative <= ANGLE_270))
                continue;
            const Distance r = e.move_clearance(f, s, k, distance);
            if (r == 0) {
                distance = 0;
                return 0;
            }
            if (r < distance) {
                distance = r;
                dx = k.scale(distance);
                dy = s.scale(distance);
                // The shorter motion can only meet their edges that lie within
                // its reach back from the other body's box.
                region = other_box;
                if (dx < 0)
                    region.include_max_x(region.max_x - dx);
                if (dx > 0)
                    region.include_min_x(region.min_x - dx);
                if (dy < 0)
                    region.include_max_y(region.max_y - dy);
                if (dy > 0)
                    region.include_min_y(region.min_y - dy);
            }
        }
    }
    return distance;
}

bool PolyCurve::turn_clearance(const PolyCurve& other, Distance cx, Distance cy, Angle& alpha) const
{
    bool limited = false;
    for (const PolyEdge& e : edges_) {
        const BoundingBox sweep = bb_union(e.box.rotated(cx, cy, alpha), e.box);
        for (const PolyEdge& f : other.edges_) {
            if (f.box.overlaps(sweep) && e.turn_clearance(f, {cx, cy}, alpha))
                limited = true;
        }
    }
    return limited;
}

std::vector<Contact> PolyCurve::find_contacts(const PolyCurve& other, int this_body, int other_body, int this_part,
                                              int other_part) const
{
    std::vector<Contact> gathered;
    if (this_body == -1 || other_body == -1)
        return gathered;
    for (int i = 0; i < other.edge_count(); ++i) {
        const PolyEdge& f = other.edge(i);
        for (int j = 0; j < edge_count(); ++j) {
            const PolyEdge& e = edge(j);
            if (!e.box.overlaps(f.box))
                continue;
            std::array<Contact, 2> found;
            const int n = e.classify_contact(f, found);
            for (int k = 0; k < n; ++k) {
                Contact& c = found[static_cast<std::size_t>(k)];
                c.first = {other_body, other_part, i};
                c.second = {this_body, this_part, j};
                auto same = std::find_if(gathered.begin(), gathered.end(),
                                         [&](const Contact& g) { return g.point == c.point; });
                // At a shared point a contact along both edges says more than one
                // at a vertex.
                if (same == gathered.end())
                    gathered.push_back(c);
                else if (c.side == contact_along)
                    *same = c;
            }
        }
    }
    return gathered;
}

}  // namespace kernel
