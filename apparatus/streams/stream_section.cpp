/*
 * Finds, while each section is constructed, where poured material goes next, and later fills the
 * screen rows it covers. A column looks down from both ends of its throat for the highest thing
 * below; a film follows an edge to its neighbour, into a vessel, into a drop or off an underside.
 * The outcome is left in next_state, exit and next, and next counts only for state_falls and
 * state_edge. Heights grow upwards from the laboratory's bottom at 0. Constructing a film also
 * changes the laboratory, since it can put out a splint, replace drops and start a stream.
 */
#include "apparatus/streams/stream_section.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/sound.h"
#include "kernel/geometry/poly_edge.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/geometry/segment.h"
#include "kernel/geometry/trig_tables.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// Angles count 5760 to the full turn, 16 to the degree. The film code reads an edge's angle as the
// way its surface faces: 0 right, 1440 up, 2880 left, 4320 down.
constexpr int quarter_turn = 1440;
constexpr int half_turn = 2880;
constexpr int three_quarters = 4320;
constexpr int full_turn = 5760;

// Below this a liquid film collects in a drop instead of falling.
constexpr double drip_threshold = 0.01;

bool is_open_vessel(const kernel::RigidBody& body)
{
    return body.is_vessel() && !(body.flags & kernel::body_sealed);
}

// A column landing this close below the lower rim point of an upright open
// vessel falls on its rim.
constexpr int rim_depth = 3;

// A stream falling on the rim of an open vessel that stands mouth up splashes
// in over it, instead of running down the outside of the glass.
bool falls_on_rim(const kernel::RigidBody& body, int y)
{
    const auto* vessel = dynamic_cast<const Vessel*>(&body);
    // The tilt must stay under 90 degrees either way, so a vessel on its side or upside down takes
    // no splash. Rim points at y 200 and 204 put the limit at 197: a column landing at 197 counts,
    // one at 196 does not.
    if (!vessel || !is_open_vessel(body) || std::abs(kernel::Angle(body.angle).normalised_signed()) >= quarter_turn)
        return false;
    const std::optional<RimPoints> rim = vessel->give_rim_points();
    return rim && y >= std::min(rim->first.y, rim->second.y) - rim_depth;
}

// One bound of the span rows along a side from p to q, one x per row; a side
// flatter than 45 degrees gives the row the end of its run on the bound's side.
void walk_side(kernel::Point2D p, kernel::Point2D q, int base_row, bool left_bound, std::vector<StreamSpan>& spans)
{
    // With the higher point in p the rows run downwards. A level side then adds nothing, which
    // also keeps dy from being zero in the divisions below.
    if (q.y > p.y)
        std::swap(p, q);
    if (q.y >= p.y)
        return;
    const int dy = p.y - q.y;
    const int dx = q.x - p.x;
    for (int row = p.y; row >= q.y; --row) {
        const int step = p.y - row;
        // The run of x on this row: from this row's start to just before the next.
        const int x0 = p.x + static_cast<int>(std::lround(static_cast<double>(dx) * step / dy));
        const int x1 = row > q.y ? p.x + static_cast<int>(std::lround(static_cast<double>(dx) * (step + 1) / dy))
                                 : x0;
        // From (0, 2) to (6, 0), rows 2, 1 and 0 get x 0 to 2, 3 to 5, and 6. Running the other
        // way, from (6, 2) to (0, 0), row 2 gets 4 to 6.
        const int lo = std::min(x0, x1 == x0 ? x0 : (x1 > x0 ? x0 : x1 + 1));
        const int hi = std::max(x0, x1 == x0 ? x0 : (x1 > x0 ? x1 - 1 : x0));
        const int index = row - base_row;
        if (index < 0 || index >= static_cast<int>(spans.size()))
            continue;
        // Bounds only move outwards, so the sides of a figure can be walked in any order and may
        // share rows.
        StreamSpan& span = spans[static_cast<std::size_t>(index)];
        if (left_bound)
            span.left = std::min(span.left, lo);
        else
            span.right = std::max(span.right, hi);
    }
}

// Gives null for a part slot out of range or empty and for an edge the curve lacks, so a film with
// stale indices ends quietly instead of reading past the arrays.
const kernel::PolyEdge* edge_of(const kernel::RigidBody& body, int part, int edge)
{
    if (part < 0 || part >= kernel::max_body_parts || !body.parts[static_cast<std::size_t>(part)])
        return nullptr;
    const kernel::PolyCurve& curve = *body.parts[static_cast<std::size_t>(part)];
    if (edge < 0 || edge >= curve.edge_count())
        return nullptr;
    return &curve.edge(edge);
}

}  // namespace

kernel::RigidBody* body_at(kernel::VariableThings& lab, int index)
{
    kernel::BodyArray& bodies = lab.bodies();
    return index >= 0 && index < bodies.capacity() ? bodies.get(index) : nullptr;
}

// Points with equal x keep the order given. A head of 4 gives 1.5 · 16 · 2 = 48, and the clamp
// keeps a negative head out of the square root. A head of 0 gives rate 0, which is why the
// sections copy the entry's rate into each throat they build from points.
Throat::Throat(kernel::Point2D a, kernel::Point2D b, double head, int tag)
    : left(a.x <= b.x ? a : b), right(a.x <= b.x ? b : a), rate(1.5 * head * head * std::sqrt(std::max(head, 0.0))),
      tag(tag)
{
}

kernel::Point2D along(int length, int angle)
{
    const kernel::Ratio c = kernel::TrigTables::cosine(angle);
    const kernel::Ratio s = kernel::TrigTables::sine(angle);
    return {c.scale(length), s.scale(length)};
}

int mean_angle(int a, int b)
{
    if (std::abs(a - b) < half_turn)
        return (a + b) / 2;
    // Across the zero direction the plain mean would point the opposite way: 100 and 5700 would
    // give 2900. Adding a full turn first gives 5780, brought back to 20.
    int mean = (a + b + full_turn) / 2;
    if (mean > full_turn)
        mean -= full_turn;
    return mean;
}

void StreamSection::extend_bb(kernel::BoundingBox& box) const
{
    for (const kernel::Point2D p : {entry.left, entry.right, exit.left, exit.right})
        box.include(p);
}

FallingSection::FallingSection(const Throat& given, const chemistry::Stuff&, kernel::VariableThings& lab,
                               int source_index)
{
    entry = given;
    if (entry.left.y != entry.right.y) {
        warning("Entry throat to falling section not horizontal");
        const int lower = std::min(entry.left.y, entry.right.y);
        entry.left.y = lower;
        entry.right.y = lower;
    }
    const int w = entry.right.x - entry.left.x;
    const int top = entry.left.y - 1;
    next_state = state_contents;
    body_index = -1;
    int best = 0;
    kernel::BodyArray& bodies = lab.bodies();
    // The left end is tried first, then the right, and best carries over between them. A hit must
    // be strictly higher to replace the one held, so on a tie the left end and the lower body
    // index win.
    for (int pass = 0; pass < 2; ++pass) {
        const int x = pass == 0 ? entry.left.x : entry.right.x;
        for (int index = 0; index < bodies.capacity(); ++index) {
            kernel::RigidBody* body = bodies.get(index);
            if (!body || !(body->flags & kernel::body_placed))
                continue;
            // Skips bodies that are not under this end of the throat, lie wholly above the
            // starting row, or have sunk below the bottom.
            if (x < body->bounds.min_x || x > body->bounds.max_x || body->bounds.min_y > top ||
                body->bounds.max_y <= -1)
                continue;
            // Contents are tried before the same body's edges, so liquid level with the glass wins
            // the tie. Only the contents of the source are passed over; its edges can still catch
            // the column.
            if (!(body->flags & kernel::body_sealed) && index != source_index)
                if (const auto* incomp = dynamic_cast<const Incomp*>(body->give_incomp()))
                    if (const std::optional<int> hit = incomp->intersect(x, top, top + 1); hit && *hit > best) {
                        best = *hit;
                        next_state = state_contents;
                        body_index = index;
                    }
            for (int p = 0; p < body->part_count && p < kernel::max_body_parts; ++p) {
                const kernel::PolyCurve* curve = body->parts[static_cast<std::size_t>(p)].get();
                if (!curve)
                    continue;
                for (int e = 0; e < curve->edge_count(); ++e) {
                    const kernel::PolyEdge& poly = curve->edge(e);
                    const kernel::HeightProbe probe = poly.height_at(x, top, top + 1);
                    if (!probe.found || probe.height <= best || (pass == 0 && poly.angle > quarter_turn))
                        continue;
                    const int y = probe.height;
                    best = y;
                    body_index = index;
                    part = p;
                    edge = e;
                    next_state = state_edge;
                    // The film's throat is laid off from the struck point along the edge's angle,
                    // so the column's width becomes the film's thickness. With w 10 and angle 0,
                    // the left end gives (x, y) to (x + 10, y). Side 1 means the surface touches
                    // the film's left point, side 0 its right. If a higher contents hit follows,
                    // part, edge and next keep these values but no longer count.
                    const kernel::Point2D d = along(w, poly.angle);
                    if (pass == 0) {
                        side = 1;
                        next = Throat({entry.left.x, y}, {entry.left.x + d.x, y + d.y}, 0.0, entry.tag);
                    } else {
                        side = 0;
                        next = Throat({entry.right.x + d.x, y + d.y}, {entry.right.x, y}, 0.0, entry.tag);
                    }
                    next.rate = entry.rate;
                }
            }
        }
    }
    // Only the state changes here: body_index still names the vessel, which then receives the
    // material as contents. The source is left out, so material falling on its own rim runs on as
    // a film.
    if (next_state == state_edge)
        if (const kernel::RigidBody* landing = bodies.get(body_index);
            landing && body_index != source_index && falls_on_rim(*landing, best))
            next_state = state_contents;
    // An odd width keeps its full size by giving the extra unit to the right: 5 splits into 2 and
    // 3.
    const int m = (entry.left.x + entry.right.x) / 2;
    exit = Throat({m - w / 2, best}, {m + (w + 1) / 2, best}, 0.0, entry.tag);
    exit.rate = entry.rate;
    // Also covers a column that hit nothing, because best is then still 0 and next_state still has
    // its starting value of state_contents.
    if (best <= 2)
        next_state = state_nothing;
}

void FallingSection::rasterise(int base_row, std::vector<StreamSpan>& spans) const
{
    // Both end rows are included, and each row is overwritten, not widened as an edge section does
    // it.
    for (int row = exit.left.y; row <= entry.left.y; ++row) {
        const int index = row - base_row;
        if (index >= 0 && index < static_cast<int>(spans.size()))
            spans[static_cast<std::size_t>(index)] = {entry.left.x, entry.right.x};
    }
}

EdgeSection::EdgeSection(const Throat& given, int b, int p, int e, int s, double a, const chemistry::Stuff& stuff,
                         const std::string& name, int source_index, kernel::VariableThings& lab)
{
    entry = given;
    body_index = b;
    part = p;
    edge = e;
    side = s;
    const kernel::Point2D span_vector = entry.right - entry.left;
    const int w = kernel::TrigTables::square_root(std::int64_t{span_vector.x} * span_vector.x +
                                                  std::int64_t{span_vector.y} * span_vector.y);
    // Solids get a threshold of zero, so even the smallest grain falls from an underside and forms
    // no drop.
    const double threshold = stuff.kind == chemistry::MixtureKind::solid ? 0.0 : drip_threshold;
    kernel::RigidBody* body = body_at(lab, b);
    exit.rate = entry.rate;
    next_state = state_edge;
    const kernel::PolyEdge* here = body ? edge_of(*body, p, e) : nullptr;
    if (!here) {
        exit = entry;
        next_state = state_nothing;
        return;
    }
    if (auto* splint = dynamic_cast<Extinguishable*>(body))
        splint->set_burn_time(1);
    const bool open_vessel = is_open_vessel(*body);
    // A film on the vessel it leaves runs round its lip, never back in.
    const kernel::RigidBody* source = body_at(lab, source_index);
    // A source_index of -1 gives a null source, and then every open vessel the film runs on can
    // receive it.
    const bool receives = open_vessel && body != source;
    kernel::ApparatusServices& services = kernel::apparatus_services();

    const int theta = kernel::Angle(here->angle).normalised_signed();
    // A negative signed angle is a surface facing down, where the film cannot cling. -2880 is the
    // left-facing vertical wall, which the signed form may give as negative, so it is kept on the
    // running path.
    if (theta < 0 && theta != -half_turn) {
        if (a >= threshold) {
            const kernel::Point2D start = side == 1 ? entry.left : entry.right;
            // The new throat is level with the point touching the surface and reaches away from
            // it. With w 6 and that point at (50, 80), side 1 gives x 50 to 56 and side 0 gives 44
            // to 50.
            const kernel::Point2D other = side == 1 ? start + kernel::Point2D{w, 0} : start - kernel::Point2D{w, 0};
            if (side == 0)
                services.delete_drop(*body, p, e);
            exit = Throat(start, other, 0.0, entry.tag);
            exit.rate = entry.rate;
            next_state = state_falls;
            next = exit;
        } else {
            const kernel::Point2D hang = side == 1 ? here->give_next_second_point() : here->give_second_point();
            if (kernel::DropHost* drop = services.find_drop(*body, p, e)) {
                // The drop's volume is read before delete_drop, as the pointer must not be used
                // afterwards. Adding 0.004 to a drop of 0.005 leaves one drop of 0.009; adding it
                // to 0.008 makes 0.012, which falls as a stream of its own.
                const double v = a + drop->give_volume();
                services.delete_drop(*body, p, e);
                if (v <= threshold) {
                    services.add_drop(*body, p, e, hang, v, stuff);
                } else {
                    if (kernel::SoundPlayer* player = lab.give_sound_player())
                        player->play(kernel::snd_drip);
                    const kernel::Point2D end = here->give_end();
                    services.start_stream(lab, {end - kernel::Point2D{2, 0}, end + kernel::Point2D{2, 0}, v, 1, &stuff,
                                                v, false, name});
                }
            } else {
                services.add_drop(*body, p, e, hang, a, stuff);
            }
            exit = Throat(entry.left, entry.left + kernel::Point2D{w, 0}, 0.0, entry.tag);
            exit.rate = entry.rate;
            next_state = state_drop;
        }
        return;
    }

    const int count = body->parts[static_cast<std::size_t>(p)]->edge_count();
    const int angle = here->angle;
    const kernel::Point2D d = along(w, angle);
    bool continues = true;
    if (side == 0) {
        const int following = (e + 1) % count;
        const int nu = body->parts[static_cast<std::size_t>(p)]->edge(following).angle;
        const kernel::Point2D end = here->give_end();
        // From here edge names the neighbour the film goes on to, while here and angle still
        // describe the edge it ran along.
        edge = following;
        // The order of these tests matters. Where the next edge turns further left or down, the
        // film keeps its own direction: from 500 to 1000 it runs on, although 1000 alone would
        // pass the vessel test. From 1440 to 600 the surface turns back to the right, so a
        // receiving vessel takes the film in. Otherwise the exit lies along the mean, here 1020,
        // so that both films meet in one joint.
        if (nu <= three_quarters && (nu > half_turn || angle < nu)) {
            exit = Throat(end + d, end, 0.0, entry.tag);
        } else if ((nu < quarter_turn || nu > three_quarters) && receives) {
            exit = Throat(end + d, end, 0.0, entry.tag);
            next_state = state_contents;
            continues = false;
        } else {
            exit = Throat(end + along(w, mean_angle(angle, nu)), end, 0.0, entry.tag);
        }
    } else {
        const int previous = (e + count - 1) % count;
        const int pi = kernel::Angle(body->parts[static_cast<std::size_t>(p)]->edge(previous).angle).normalised();
        const kernel::Point2D start = here->give_start();
        edge = previous;
        // Mirrors side 0, but the vessel test comes first, since an inner wall at 3000 would also
        // pass the test after it. Stepping back from edge 0 to the last edge never counts as
        // entering the vessel.
        if (previous != count - 1 && pi > quarter_turn && pi < three_quarters && receives) {
            exit = Throat(start, start + d, 0.0, entry.tag);
            next_state = state_contents;
            continues = false;
        } else if (pi > half_turn || pi < angle) {
            exit = Throat(start, start + d, 0.0, entry.tag);
        } else {
            exit = Throat(start, start + along(w, mean_angle(angle, pi)), 0.0, entry.tag);
        }
    }
    exit.rate = entry.rate;
    if (continues)
        next = exit;

    if (receives)
        if (const auto* incomp = dynamic_cast<const Incomp*>(body->give_incomp())) {
            kernel::Point2D l;
            kernel::Point2D r;
            incomp->give_surface(l, r);
            const kernel::Segment2D surface{l, r};
            // When either long side of the film meets the liquid's surface, the film stops at that
            // level, whatever the corner tests above decided.
            if (kernel::Segment2D{entry.left, exit.left}.crossing_distance(surface) ||
                kernel::Segment2D{entry.right, exit.right}.crossing_distance(surface)) {
                const int offset = kernel::TrigTables::sine(angle).scale(w);
                const int x = side == 0 ? r.x : l.x;
                exit.left = {x, l.y};
                exit.right = {x + offset, l.y};
                // These points are written straight into exit, past the constructor that sorts
                // them, so the smaller x has to be put first by hand.
                if (exit.right.x < exit.left.x)
                    std::swap(exit.left, exit.right);
                next_state = state_contents;
            }
        }
    // Comes last so that it overrides every other outcome of a running film: in the bottom three
    // rows the stream ends.
    if (exit.left.y < 3)
        next_state = state_nothing;
}

void EdgeSection::rasterise(int base_row, std::vector<StreamSpan>& spans) const
{
    // The entry side bounds the figure on the left when its right end is at
    // least as high; the long sides by which way the entry runs.
    const bool entry_left = entry.right.y >= entry.left.y;
    // The figure has four corners, and its level sides add no rows of their own because the
    // neighbouring sides end on those rows.
    walk_side(entry.left, entry.right, base_row, entry_left, spans);
    const bool left_side_bounds_left = entry.right.x >= entry.left.x;
    walk_side(entry.left, exit.left, base_row, left_side_bounds_left, spans);
    walk_side(entry.right, exit.right, base_row, !left_side_bounds_left, spans);
    walk_side(exit.left, exit.right, base_row, exit.right.y >= exit.left.y, spans);
}

}  // namespace apparatus
