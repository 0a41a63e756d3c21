#pragma once
// A closed outline of 3 to 100 straight edges: every part of a rigid body, the
// bench clamps, the blast of an explosion. Outlines run counter-clockwise with
// y up, so each edge's angle is its outward normal; the inside test and the
// contact angles rely on that.

#include <span>
#include <vector>

#include "kernel/geometry/angle.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/bodies/contact.h"
#include "kernel/geometry/poly_edge.h"
#include "kernel/geometry/transform.h"
#include "platform/archive.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

// One corner of an outline as the data files give it: the edge's vertex and
// its second point.
struct OutlineCorner {
    Point2D vertex;
    Point2D second_point;
};

class PolyCurve {
public:
    static constexpr int min_edges = 3;
    static constexpr int max_edges = 100;

    // An empty outline, not yet valid; loading fills it.
    PolyCurve() = default;
    // Body coordinates equal laboratory coordinates until the first transform.
    // The corner count must lie in 3 … 100.
    explicit PolyCurve(std::span<const OutlineCorner> corners);
    // The data form: "NPcv n", then n lines "=Pnl a b x y".
    explicit PolyCurve(chemistry::DataFile& in);
    // A copy of a valid outline; a copy of an invalid one is empty and invalid.
    PolyCurve(const PolyCurve& other);
    PolyCurve& operator=(const PolyCurve& other);
    PolyCurve(PolyCurve&&) = default;
    PolyCurve& operator=(PolyCurve&&) = default;

    int edge_count() const { return static_cast<int>(edges_.size()); }
    std::span<const PolyEdge> edges() const { return edges_; }
    const PolyEdge& edge(int i) const { return edges_[static_cast<std::size_t>(i)]; }
    bool is_valid() const { return valid_; }
    // When positive, the outline drawing draws only this many leading edges.
    int line_count() const { return line_count_; }
    void set_line_count(int n) { line_count_ = n; }

    // Maps the body coordinates into the laboratory and unites every edge box
    // into box (which the caller empties first).
    void transform(const Transform2D& t, BoundingBox& box);
    // A trial move of the laboratory points only: directions and boxes stay as
    // they are, so the motion code can move back with the opposite offset.
    void translate(Distance dx, Distance dy);
    // Moves the body coordinates and places the outline at them.
    void offset_body(Distance dx, Distance dy);
    // Grows box so that every laboratory vertex lies 3 pixels inside it.
    void extend_rect(BoundingBox& box) const;
    // Exact for convex outlines; a point on an edge is inside.
    bool contains_point(Distance x, Distance y) const;

    // The full archive form: body and laboratory points of every edge.
    void serialize(platform::ArchiveWriter& out) const;
    void serialize(platform::ArchiveReader& in);
    // The short form, for outlines stored beside their body's transform: body
    // points only, mapped through the transform when loaded.
    void serialize_through(platform::ArchiveWriter& out) const;
    void serialize_through(platform::ArchiveReader& in, const Transform2D& t);

    // How far this outline may travel along direction, up to distance, before
    // it touches the other; stored back into distance as well. swept is this
    // body's box stretched by the motion, other_box the other body's box.
    Distance move_clearance(const PolyCurve& other, Angle direction, Distance& distance, const BoundingBox& swept,
                            const BoundingBox& other_box) const;
    // Shortens the turn alpha about (cx, cy) to the first touch of the other
    // outline; true when it did.
    bool turn_clearance(const PolyCurve& other, Distance cx, Distance cy, Angle& alpha) const;
    // The contacts between this outline and the other, merged by point, with the
    // other body as first end and this body as second, ready for the scene's
    // contact list. Nothing when either body index is −1.
    std::vector<Contact> find_contacts(const PolyCurve& other, int this_body, int other_body, int this_part,
                                       int other_part) const;

private:
    // Next fields from the following edge, in body and laboratory coordinates.
    void close_outline();
    void update_derived();
    static std::vector<PolyEdge> read_edge_count(platform::ArchiveReader& in, int& line_count);

    std::vector<PolyEdge> edges_;
    bool valid_ = false;
    int line_count_ = 0;
};

}  // namespace kernel
