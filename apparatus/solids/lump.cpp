/*
 * Models a solid rod dipped into a vessel's liquid, together with the view of it that the
 * chemistry works through. The vessel's drawing reports the liquid surface to meet_surface, which
 * turns it into crossings, high-water marks and a wet_state; update_layers then converts those
 * heights into areas and shifts area between the three layers. The chemistry reads the layers and
 * coats the submerged one through LumpSurface, and the presence of such coatings helps decide the
 * next wet_state. Crossings are held twice: the body copies stay fixed on the rod, and the
 * laboratory copies are recomputed from them after each move or turn.
 */
#include "apparatus/solids/lump.h"

#include <algorithm>
#include <cstdlib>

#include "apparatus/cells/vessel_cell.h"
#include "apparatus/overlays/markers.h"
#include "apparatus/vessels/placed_vessels.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/code_texts.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"
#include "kernel/bodies/burning.h"
#include "kernel/constants.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/segment.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "platform/text.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(LumpSurface, chemistry::LumpHost, 1);
QV_IMPLEMENT_PERSISTENT(Lump, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_lump(chemistry::DataFile& in) { return std::make_unique<Lump>(in); }

const kernel::PrototypeTypeRegistration lump_registration("Lump", read_lump);

// An edge's direction is its outward normal turned back a quarter turn.
constexpr int quarter_turn = 1440;
// With a quarter turn at 1440, a half is 2880 and a full turn 5760.
constexpr int half_turn = 2880;
// Start of the lowest-vertex search: above anything on the bench.
constexpr int no_vertex_yet = 30000;
// Below one pixel a height counts as none.
constexpr double least_height = 1.0;

// An edge whose normal stands at 4320 gives 4320 + 1440 = 5760, a full turn, which normalising
// brings back to 0.
int direction_of(const kernel::PolyEdge& edge)
{
    return kernel::Angle(static_cast<std::int32_t>(edge.angle) + quarter_turn).normalised();
}

bool is_solid(const chemistry::Species& species)
{
    return species.phase == chemistry::Phase::solid || species.phase == chemistry::Phase::solid_compound;
}

}  // namespace

// ---- what the chemistry sees

void LumpSurface::store(platform::ArchiveWriter& out) const { out.write_object(lump); }

// The pointer only refers back to the rod, which owns this object; Lump::load refuses a surface
// that points to any other rod.
void LumpSurface::load(platform::ArchiveReader& in) { lump = in.read_object<Lump>(); }

// Maps the chemistry's names to the rod's layers: first exposed is the never-wetted part, second
// exposed the wetted one. Null stands for a surface without a rod or a value outside the three,
// and the callers turn it into zero area or an empty list.
const CoatingList* LumpSurface::layer(chemistry::LumpSurface which) const
{
    if (!lump)
        return nullptr;
    switch (which) {
    case chemistry::LumpSurface::submerged:
        return &lump->submerged_layer;
    case chemistry::LumpSurface::first_exposed:
        return &lump->clean_layer;
    case chemistry::LumpSurface::second_exposed:
        return &lump->wet_layer;
    }
    return nullptr;
}

const chemistry::Species* LumpSurface::species() const { return lump ? lump->lump_species : nullptr; }

double LumpSurface::surface_area(chemistry::LumpSurface which) const
{
    const CoatingList* found = layer(which);
    return found ? found->layer_area : 0.0;
}

// The shares add up to 1: coatings of 0.2 and 0.1 leave the base species 0.7. The list is walked
// directly and not with give_next, so the layer's cursor stays where it was. A rod without a
// species answers an empty list.
std::vector<chemistry::SurfaceShare> LumpSurface::surface_species(chemistry::LumpSurface which) const
{
    std::vector<chemistry::SurfaceShare> shares;
    const CoatingList* found = layer(which);
    if (!found || !found->base_species)
        return shares;
    shares.push_back({found->base_species, 1.0 - found->coated_fraction});
    for (const Coating& coating : found->coatings)
        shares.push_back({coating.species, coating.fraction});
    return shares;
}

// Only the submerged layer touches the solution, so coatings are laid there alone; they reach the
// wet layer later, when update_layers moves area. The answer is the fraction really taken, which
// may be less than the one asked for.
double LumpSurface::add_coating(const chemistry::Species* species, double fraction)
{
    return lump ? lump->submerged_layer.add(species, fraction) : 0.0;
}

void LumpSurface::set_burning(const chemistry::Colour& colour)
{
    if (lump)
        lump->set_burning(colour);
}

bool LumpSurface::is_burning() const { return lump && lump->burning; }

// Negative grams dissolve the rod, and its mass stops at zero. The holder is told the change that
// really happened: taking 3 g from a rod of 2 g reports −2, not −3.
void LumpSurface::add_mass(double grams)
{
    if (!lump)
        return;
    const double before = lump->mass;
    lump->mass = std::max(0.0, lump->mass + grams);
    if (lump->lump_species)
        follow_held_mass(lump->holder, lump->mass - before, lump->lump_species->specific_heat, lump->temperature);
}

// Answers one end of the edge that meet_surface chose as fizz_edge. A rod without an outline, or
// an index past its edges, gives the default point.
chemistry::LabPoint LumpSurface::surface_edge_start() const
{
    if (!lump || !lump->parts[0] || lump->fizz_edge >= lump->parts[0]->edge_count())
        return {};
    const kernel::Point2D p = lump->parts[0]->edge(lump->fizz_edge).lab_vertex;
    return {p.x, p.y};
}

chemistry::LabPoint LumpSurface::surface_edge_end() const
{
    if (!lump || !lump->parts[0] || lump->fizz_edge >= lump->parts[0]->edge_count())
        return {};
    const kernel::Point2D p = lump->parts[0]->edge(lump->fizz_edge).lab_next_vertex;
    return {p.x, p.y};
}

void LumpSurface::schedule_process(int delay)
{
    if (lump)
        lump->schedule_process(delay);
}

// ---- the rod

Lump::Lump() : surface_(std::make_unique<LumpSurface>(this)) {}

// Reads the prototype block; the statements must come in exactly this order, since each is
// expected by name. The layers get their base species here but no area, which set_species adds to
// a clone.
Lump::Lump(chemistry::DataFile& in) : kernel::RigidBody(in), surface_(std::make_unique<LumpSurface>(this))
{
    flags |= kernel::body_cell;
    auto own_stubs = std::make_unique<kernel::Stubs>(in, *this);
    own_stubs->max_connected = 1;
    stubs = std::move(own_stubs);
    temperature = chemistry::room_temperature;
    in.expect_identifier("=Area");
    lump_area = in.read_float();
    // Written as a negated comparison so that a value that is not a number is refused too.
    if (!(lump_area > 0.0))
        in.fatal_error("Area must be greater than 0");
    in.expect_identifier("=Lump");
    const std::string formula = in.read_constant_copy();
    // NULL leaves the rod without a species, to be given one later through set_species.
    if (!platform::iequals(formula, "NULL")) {
        lump_species = chemistry::find_spec(formula, false);
        if (!lump_species)
            in.fatal_error("Could not find species %s", formula);
        if (!is_solid(*lump_species))
            in.fatal_error("Lump species must be a solid");
    }
    in.expect_identifier("=Highlight");
    highlight = std::make_unique<kernel::PolyCurve>(in);
    if (!highlight->is_valid())
        in.fatal_error("Non valid polycurve");
    flags |= kernel::body_insertable;
    measure_height_range();
    set_base(lump_species);
}

// Copies what describes the kind of rod. Crossings, coatings and layer areas start empty, and the
// holder, cell, spark and flame start null, because they belong to one particular rod. The surface
// is made anew so that it points to this rod and not to the prototype.
Lump::Lump(kernel::BodyScene* into, const Lump& prototype)
    : kernel::RigidBody(into, prototype),
      highlight(prototype.highlight ? std::make_unique<kernel::PolyCurve>(*prototype.highlight) : nullptr),
      lump_area(prototype.lump_area),
      y_range(prototype.y_range),
      min_y(prototype.min_y),
      lump_species(prototype.lump_species),
      wet_state(prototype.wet_state),
      surface_(std::make_unique<LumpSurface>(this))
{
    temperature = prototype.temperature;
    flags |= kernel::body_insertable;
    set_base(lump_species);
}

Lump::~Lump()
{
    if (flags & kernel::body_prototype)
        return;
    free_palette_slots();
    // Out of the liquid already, so that leaving it queues no step of a rod
    // that is going.
    wet_state = clean_bit;
    // Done while this destructor runs, when virtual calls from a vessel still reach Lump's own
    // overrides; in the base destructor they no longer would.
    each_placed_vessel(scene, [&](Vessel& vessel) { vessel.release_body(*this); });
    drop_overlays();
}

std::unique_ptr<kernel::RigidBody> Lump::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Lump>(into, *this);
}

// Uses body coordinates, so the result holds however the rod is later turned. Vertices between −80
// and 120 give min_y −80 and y_range 200. Without an outline the range is 0, which update_layers
// handles as a flat rod.
void Lump::measure_height_range()
{
    min_y = no_vertex_yet;
    int max_y = -no_vertex_yet;
    if (parts[0])
        for (const kernel::PolyEdge& edge : parts[0]->edges()) {
            min_y = std::min(min_y, edge.vertex.y);
            max_y = std::max(max_y, edge.vertex.y);
        }
    y_range = parts[0] && parts[0]->edge_count() > 0 ? max_y - min_y : 0;
}

void Lump::set_base(const chemistry::Species* species)
{
    clean_layer.base_species = species;
    wet_layer.base_species = species;
    submerged_layer.base_species = species;
}

// Call this once on a fresh clone, even if the species stays the same: it gives the clean layer
// its area. A second call would add lump_area on top of the first.
void Lump::set_species(const chemistry::Species* species)
{
    lump_species = species;
    set_base(species);
    clean_layer.grow(lump_area);
}

// The template is in body coordinates and cog is its laboratory image, so both are set; changing
// cog alone would leave the two disagreeing.
void Lump::shift_cog()
{
    cog_template.x = 5;
    cog = transform.apply(cog_template);
}

std::string Lump::give_display_name() const
{
    return (lump_species ? lump_species->display_formula() : std::string()) + std::string(chemistry::code_text("ROD"));
}

// The step that schedule_process asks for: repaint first, then have the scene rebuild with the new
// picture. A rod that is not placed has nothing to show.
void Lump::process()
{
    if (!(flags & kernel::body_placed) || !scene)
        return;
    paint();
    scene->queue_rebuild(*this);
}

// Recomputes the laboratory points from the body copies instead of shifting them, so rounding does
// not build up over many moves. The transform must already be the new one, hence the base class
// call comes first in move_by and rotate_by.
void Lump::map_crossings()
{
    for (std::size_t i = 0; i < crossings.size(); ++i)
        crossings[i] = transform.apply(crossings_body[i]);
}

kernel::Rectangle Lump::move_by(int dx, int dy)
{
    const kernel::Rectangle moved = kernel::RigidBody::move_by(dx, dy);
    map_crossings();
    if (spark)
        spark->move_by(dx, dy);
    follow_with_flame();
    return moved;
}

kernel::Rectangle Lump::rotate_by(kernel::Angle a, kernel::Point2D pivot)
{
    const kernel::Rectangle turned = kernel::RigidBody::rotate_by(a, pivot);
    map_crossings();
    follow_with_flame();
    return turned;
}

// Recomputes the flame's line from the rod's present position and keeps its colours.
void Lump::follow_with_flame()
{
    if (!burning)
        return;
    const auto [left, right] = burning_line();
    burning->set_line(left, right, burning->top_colour, burning->bottom_colour, -1, -1);
}

void Lump::offer_to_vessels()
{
    each_placed_vessel(scene, [&](Vessel& vessel) { vessel.check_inserted_body(*this); });
}

// Finds where the surface cuts the first outline part and sets the new wet_state from that and the
// old one. Two crossings mean partly under; fewer with a vertex below the surface mean wholly
// under; otherwise the rod is out. The points crossings[2] and [3] still hold the marks of the
// previous call, so the comparison with them must come before they are overwritten.
void Lump::meet_surface(kernel::Point2D p, kernel::Point2D q, int dx, int dy)
{
    if (!parts[0])
        return;
    const kernel::Point2D from{p.x + dx, p.y + dy};
    const kernel::Point2D to{q.x + dx, q.y + dy};
    // The surface is taken as level at the height of its first point, and distances along it are
    // added to x: from.x 100 and a distance of 35 give the point (135, s).
    const int s = from.y;
    const kernel::Segment2D line{from, to};
    std::array<kernel::Point2D, 2> met{};
    int found = 0;
    bool below = false;
    const int edges = parts[0]->edge_count();
    // Stopping at the second crossing may leave later vertices unchecked, but below is consulted
    // only when fewer than two were found, and then every edge has been visited.
    for (int i = 0; i < edges && found < 2; ++i) {
        const kernel::PolyEdge& edge = parts[0]->edge(i);
        if (edge.lab_vertex.y < s)
            below = true;
        if (const auto t = line.crossing_distance(edge.segment())) {
            const kernel::Point2D at{from.x + *t, s};
            // A surface passing exactly through a vertex meets both edges that share it; counting
            // the point twice would make a mere touch look like a full crossing.
            if (found == 1 && at.x == met[0].x && at.y == met[0].y)
                continue;
            met[static_cast<std::size_t>(found++)] = at;
        }
    }
    if (found > 0 || below) {
        // Picks the edge that surface_edge_start and surface_edge_end report: the longest of those
        // running in the first half turn. Length is |dx| + |dy|, so an edge of 30 by 40 counts 70;
        // of equal edges the last wins.
        int longest = -1;
        for (int i = 0; i < edges; ++i) {
            const kernel::PolyEdge& edge = parts[0]->edge(i);
            if (direction_of(edge) >= half_turn)
                continue;
            const int length = std::abs(edge.lab_next_vertex.x - edge.lab_vertex.x) +
                               std::abs(edge.lab_next_vertex.y - edge.lab_vertex.y);
            if (length >= longest) {
                longest = length;
                fizz_edge = i;
            }
        }
    }
    // Read before update_layers, which can carry the coatings off into the wet layer.
    const bool coated = submerged_layer.has_coatings();
    if (found == 2) {
        if (met[1].x < met[0].x)
            std::swap(met[0], met[1]);
        // Crossings are sorted left to right in the laboratory before the body copies are made;
        // update_layers tells an overturned rod by the body copies being the other way round.
        const kernel::Transform2D to_body = transform.inverse_rotation();
        const kernel::Point2D a = met[0];
        const kernel::Point2D b = met[1];
        crossings[0] = a;
        crossings[1] = b;
        crossings_body[0] = to_body.apply(a);
        crossings_body[1] = to_body.apply(b);
        const bool both = (wet_state & clean_bit) && (wet_state & wetted_bit);
        // The marks have changed sides, so the rod has been turned over and they no longer bound a
        // clean part above them. Everything out of the liquid then counts as wetted.
        if (both && crossings[3].x < crossings[2].x)
            wet_state = 5;
        // The rod rose against the liquid if the surface now lies under a mark: a mark at 120 and
        // a crossing at 110 leave a band of 10 that was wetted.
        const bool rose = a.y < crossings[2].y || b.y < crossings[3].y;
        // States add up the bits submerged 1, clean 2 and wetted 4. Without coatings, a rod coming
        // up from 1 or 3 goes to 3, as the liquid left nothing to keep. With them, 1 becomes 5,
        // for no clean part was left, and 3 becomes 7 on rising. From 6 or 7, a surface back at or
        // above both marks swallows the wetted band and gives 3.
        switch (wet_state) {
        case 1:
            wet_state = coated ? 5 : 3;
            break;
        case 3:
            wet_state = rose && coated ? 7 : 3;
            break;
        case 6:
        case 7:
            wet_state = rose ? 7 : 3;
            break;
        case 2:
            wet_state = 3;
            break;
        default:
            wet_state = 5;
            break;
        }
        // Tested again on the new state, which is 3, 5 or 7 here; only 7 has both parts and keeps
        // its marks.
        const bool keep_marks = (wet_state & clean_bit) && (wet_state & wetted_bit);
        // The high-water marks follow the surface up and stay behind when it
        // sinks while both a clean and a wetted part exist.
        if (!(keep_marks && crossings[2].y >= a.y)) {
            crossings[2] = a;
            crossings_body[2] = crossings_body[0];
        }
        // Each mark is judged by itself, so on a tilted rod one may climb while the other stays.
        if (!(keep_marks && crossings[3].y >= b.y)) {
            crossings[3] = b;
            crossings_body[3] = crossings_body[1];
        }
        update_layers();
        return;
    }
    // No proper crossing, yet part of the outline is below: the whole rod is under.
    if (below) {
        if (wet_state != submerged_bit) {
            wet_state = submerged_bit;
            update_layers();
        }
        return;
    }
    // States without the submerged bit are already out and need no work.
    if (wet_state & submerged_bit) {
        leave_liquid();
    }
}

// Drops the submerged bit. What was under becomes wetted if it carries coatings, otherwise clean
// again; 5 and 7 keep their wetted part in either case. The even states return at once, so a
// repeated call does nothing.
void Lump::leave_liquid()
{
    const int old = wet_state;
    const bool coated = submerged_layer.has_coatings();
    switch (old) {
    case 1:
        wet_state = coated ? 4 : 2;
        break;
    case 3:
        wet_state = coated ? 6 : 2;
        break;
    case 5:
        wet_state = 4;
        break;
    case 7:
        wet_state = 6;
        break;
    default:
        return;
    }
    schedule_process_now();
    update_layers();
}

// Height of a crossing above the rod's lower end, from the mean of its two body points. With min_y
// −100 and y_range 200, points at −40 and −20 average −30 and give 70; for an overturned rod the
// immersed end is the other one, so the height is 200 − 70 = 130.
double Lump::height_between(kernel::Point2D left, kernel::Point2D right, bool upside_down) const
{
    double h = (left.y + right.y) / 2.0 - min_y;
    if (upside_down)
        h = y_range - h;
    h = std::clamp(h, 0.0, static_cast<double>(y_range));
    return h < least_height ? 0.0 : h;
}

// Turns heights into shares of lump_area, then moves area until the layers match. It depends on
// wet_state and the crossings being up to date, so callers set those first.
void Lump::update_layers()
{
    const bool both = (wet_state & clean_bit) && (wet_state & wetted_bit);
    // A left crossing that lies to the right in body coordinates means the rod stands on its head.
    // The surface's own crossings decide while the rod is in the liquid, the marks once it is out.
    const bool upside_down = (wet_state & submerged_bit) ? crossings_body[1].x < crossings_body[0].x
                                                         : both && crossings_body[3].x < crossings_body[2].x;
    // A flat rod has no height to share out: all or nothing is under.
    const double range = y_range > 0 ? static_cast<double>(y_range) : 0.0;
    double h1 = 0.0;
    if (wet_state == submerged_bit)
        h1 = range;
    else if (wet_state & submerged_bit)
        h1 = height_between(crossings_body[0], crossings_body[1], upside_down);
    double h2 = 0.0;
    if (both)
        h2 = height_between(crossings_body[2], crossings_body[3], upside_down);
    else if (wet_state & wetted_bit)
        h2 = range;

    // The area that should be under: with a range of 200, a height of 50 and an area of 10, e is
    // 2.5.
    const double e = range > 0.0 ? h1 / range * lump_area : (wet_state & submerged_bit ? lump_area : 0.0);
    const double s = submerged_layer.layer_area;
    const double w = wet_layer.layer_area;
    if (e > 0.0 || s > 0.0) {
        // Area going under comes from the wetted layer first, so its coatings return to the
        // liquid; only the rest is bare metal. With s = 2, w = 1 and e = 5, 1 is taken from the
        // wet layer and 2 is grown.
        const double delta = e - s;
        if (delta > 0.0) {
            if (w <= 0.0) {
                submerged_layer.grow(delta);
            } else if (delta <= w) {
                submerged_layer.take_from(wet_layer, delta);
            } else {
                submerged_layer.take_from(wet_layer, w);
                submerged_layer.grow(delta - w);
            }
        } else if (delta < 0.0) {
            if (wet_state & wetted_bit) {
                wet_layer.take_from(submerged_layer, -delta);
            } else {
                // Without a wetted part there is no layer to carry coatings up into, so plain area
                // changes hands.
                clean_layer.layer_area += -delta;
                submerged_layer.layer_area -= -delta;
            }
        }
    }
    if (wet_state & wetted_bit) {
        // The wetted area is all that lies below the marks less what is under now: with a range of
        // 200, an area of 10, h2 = 80 and e = 2.5, g is 4 − 2.5 = 1.5. A smaller wet layer is
        // filled up with base material; a larger one is not cut.
        const double g = (range > 0.0 ? lump_area * h2 / range : lump_area) - e;
        if (g > wet_layer.layer_area)
            wet_layer.grow(g - wet_layer.layer_area);
        // The clean layer takes whatever the other two leave of the rod's area.
        clean_layer.layer_area = lump_area - submerged_layer.layer_area - wet_layer.layer_area;
    } else {
        clean_layer.layer_area = lump_area - submerged_layer.layer_area;
    }
    // Rounding can push the remainder just below zero, and an area must not be negative.
    clean_layer.layer_area = std::max(0.0, clean_layer.layer_area);
}

double Lump::heat_capacity_now() const { return lump_species ? lump_species->specific_heat * mass : 0.0; }

double Lump::amount_of(const chemistry::Species* species) const
{
    // The null test matters for a rod without a species, where null would otherwise match and
    // answer the mass.
    if (species && species == lump_species)
        return mass;
    return clean_layer.amount_of(species) + wet_layer.amount_of(species) + submerged_layer.amount_of(species);
}

// For a cell's electrode, first tells whether the wire arrived at the cell's terminal 1. Otherwise
// the search goes on along another wire on the rod, skipping the stub it came from so that it does
// not turn back.
kernel::Cell* Lump::give_cell(const kernel::Stub& stub, int& first)
{
    first = 0;
    if (cell) {
        first = cell->is_terminal1(stub) ? 1 : 0;
        return cell;
    }
    auto* own = dynamic_cast<kernel::Stubs*>(stubs.get());
    for (int i = 0; own && i < own->count; ++i) {
        const kernel::Stub& other = own->stubs[static_cast<std::size_t>(i)];
        if (&other != &stub && other.type == kernel::wire_stub)
            return other.far_terminal(first);
    }
    return nullptr;
}

Cell* Lump::give_next_cell(const Vessel*, int& first)
{
    first = 0;
    kernel::Stub* terminal = VesselCell::terminal_stub(this);
    // The cast is unchecked: it relies on the cell at the wire's far end being an apparatus Cell.
    return terminal ? static_cast<Cell*>(terminal->far_terminal(first)) : nullptr;
}

// The order and widths of these fields are the archive's layout, and load must read them in step.
void Lump::store(platform::ArchiveWriter& out) const
{
    kernel::RigidBody::store(out);
    // An empty curve is written for a missing highlight, so the layout stays the same; after a
    // load the highlight is therefore empty rather than null.
    const kernel::PolyCurve none;
    (highlight ? *highlight : none).serialize_through(out);
    // The cell is formed again after a load; the picture adds the spark.
    out.write_object(nullptr);
    out.write_object(nullptr);
    out.write_double(lump_area);
    out.write_i32(y_range);
    out.write_i32(min_y);
    out.write_double(temperature);
    chemistry::store_species_ref(out, lump_species);
    for (const kernel::Point2D p : crossings)
        kernel::write_point(out, p);
    for (const kernel::Point2D p : crossings_body)
        kernel::write_point(out, p);
    out.write_i32(fizz_edge);
    out.write_i32(wet_state);
    clean_layer.store(out);
    wet_layer.store(out);
    submerged_layer.store(out);
    out.write_object(burning);
    out.write_u8(reserved_byte);
    out.write_object(surface_.get());
}

void Lump::load(platform::ArchiveReader& in)
{
    kernel::RigidBody::load(in);
    highlight = std::make_unique<kernel::PolyCurve>();
    highlight->serialize_through(in, transform);
    if (in.read_object<platform::Persistent>() || in.read_object<platform::Persistent>())
        in.fail("A rod's cell and spark are not read yet");
    // A rod's reactions share its species out by its area: none, a negative
    // or an endless one would make or lose metal.
    lump_area = kernel::read_double_within(in, std::numeric_limits<double>::min(), kernel::max_document_area,
                                           "Bad area of a rod");
    y_range = in.read_i32();
    min_y = in.read_i32();
    temperature = kernel::read_double_within(in, 0.0, kernel::max_document_temperature, "Bad temperature of a rod");
    lump_species = chemistry::load_species_ref(in);
    for (kernel::Point2D& p : crossings)
        p = kernel::read_point(in);
    for (kernel::Point2D& p : crossings_body)
        p = kernel::read_point(in);
    fizz_edge = in.read_i32();
    wet_state = in.read_i32();
    // At least one bit must be set, as the rod always has some zone. The upper limit of fizz_edge
    // is checked where the edge is used.
    if (wet_state < 1 || wet_state > 7 || fizz_edge < 0)
        in.fail("Bad rod state");
    clean_layer.load(in);
    wet_layer.load(in);
    submerged_layer.load(in);
    burning = in.take_object<kernel::Burning>().release();
    // The flame was on the foreground list while the rod stood placed.
    if (burning && burning->on_list) {
        // The stored flag speaks of the list at the time of saving, so it is cleared before the
        // flame joins the present one.
        burning->on_list = 0;
        burning->join_foreground();
    }
    reserved_byte = in.read_u8();
    LumpSurface* read = in.read_object<LumpSurface>();
    if (!read || read->lump != this)
        in.fail("A rod without its surface");
    // The archive's surface replaces the one made by the constructor, because other stored objects
    // may refer to it; the rod takes over its ownership.
    if (read != surface_.get())
        surface_ = in.take(read);
    // Palette slots are not stored, so they start at none and are filled from the loaded layers.
    // Each layer has three slots in the order clean, submerged, wet: the submerged layer starts at
    // slot 3, image index 211 + 3 = 214.
    lump_palette_slots = {};
    set_layer_slots(0, clean_layer);
    set_layer_slots(3, submerged_layer);
    set_layer_slots(6, wet_layer);
}

}  // namespace apparatus
