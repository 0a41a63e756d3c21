#include "apparatus/vessels/vessel.h"

#include <cmath>

#include "apparatus/cells/cell_bodies.h"
#include "apparatus/cells/vessel_cell.h"
#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/contents/routes.h"
#include "apparatus/vessels/held_body.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/burning.h"
#include "kernel/geometry/random_int.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Vessel, kernel::VesselBody, 1);

namespace {

GasMaker gas_maker = nullptr;
constexpr std::uint8_t border_code = 229;

std::unique_ptr<kernel::RigidBody> read_vessel(chemistry::DataFile& in)
{
    return std::make_unique<Vessel>(in);
}

const kernel::PrototypeTypeRegistration vessel_registration("Vessel", read_vessel);

kernel::BoundingBox box_of(const kernel::Rectangle& r)
{
    return {r.left, r.bottom, r.right, r.top};
}

}  // namespace

GasMaker set_gas_maker(GasMaker maker)
{
    GasMaker previous = gas_maker;
    gas_maker = maker;
    return previous;
}

Vessel::Vessel() = default;

Vessel::Vessel(chemistry::DataFile& in) : kernel::VesselBody(in)
{
    read_definition(in);
    flags |= kernel::body_container | kernel::body_shows_contents;
    heat_capacity_ = own_heat_capacity();
    heat_content_ = temperature * own_heat_capacity();
}

void Vessel::read_definition(chemistry::DataFile& in)
{
    in.expect_identifier("=HCL");
    heat_loss_coefficient_ = in.read_float();
    in.expect_identifier("=Cap");
    capacity = in.read_float();
    in.expect_identifier("=Backscale");
    const int marks = in.read_int();
    if (marks < 0 || marks > kernel::max_back_scale_marks)
        in.fatal_error("Too many back-scale marks");
    for (int i = 0; i < marks; ++i) {
        in.expect_identifier("=Bsc");
        kernel::BackScaleMark mark;
        mark.colour_code = in.read_int();
        mark.from.x = in.read_int();
        mark.from.y = in.read_int();
        mark.to.x = in.read_int();
        mark.to.y = in.read_int();
        back_scale[static_cast<std::size_t>(i)] = mark;
        back_scale_template[static_cast<std::size_t>(i)] = mark;
    }
    back_scale_count = marks;
    in.expect_identifier("NOpn");
    opening_count = in.read_int();
    if (opening_count < 0 || opening_count > max_openings)
        in.fatal_error("Too many openings");
    for (int i = 0; i < opening_count; ++i) {
        in.expect_identifier("=Opn");
        Opening& o = openings[static_cast<std::size_t>(i)];
        o.angle_from = 16 * in.read_long();
        o.angle_to = 16 * in.read_long();
        o.part1 = in.read_int();
        o.edge1 = in.read_int();
        o.part2 = in.read_int();
        o.edge2 = in.read_int();
        o.open = 1;
        for (const auto& [part, edge] : {std::pair{o.part1, o.edge1}, std::pair{o.part2, o.edge2}})
            if (part < 0 || part >= part_count || edge < 0 || edge >= give_edge_count(part))
                in.fatal_error("Opening rim point outside the outline");
    }
}

Vessel::Vessel(kernel::BodyScene* scene, const Vessel& prototype)
    : kernel::VesselBody(scene, prototype),
      opening_count(prototype.opening_count),
      capacity(prototype.capacity),
      heat_loss_coefficient_(prototype.heat_loss_coefficient_),
      heat_capacity_(prototype.heat_capacity_),
      heat_content_(prototype.heat_content_)
{
    for (int i = 0; i < opening_count; ++i)
        openings[static_cast<std::size_t>(i)] = prototype.openings[static_cast<std::size_t>(i)];
    if (kernel::grains_bitmap) {
        const int width = bounds.max_x - bounds.min_x;
        grain_offset_x = kernel::random_int(kernel::grains_bitmap->width() - width);
        grain_offset_y = kernel::random_int(kernel::grains_bitmap->height() - width);
    }
}

Vessel::~Vessel()
{
    // A scene whose read failed frees what it read in any order: the bodies
    // this one lists may have gone already, and nothing of it ran.
    const bool read_failed = scene && scene == kernel::loading_scene;
    // The cell goes first, while its electrodes still know the vessel.
    if (vessel_cell) {
        VesselCell& cell = *vessel_cell;
        for (kernel::RigidBody* body : cell.electrodes)
            if (auto* terminal = dynamic_cast<TerminalBody*>(body))
                terminal->detach_cell(cell);
        vessel_cell.reset();
    }
    for (int i = 0; i < inserted_count && !read_failed; ++i)
        if (auto* held = dynamic_cast<HeldBody*>(inserted_bodies[static_cast<std::size_t>(i)]))
            held->vessel_gone(*this);
    for (int i = 0; i < chunk_count && !read_failed; ++i)
        if (auto* held = dynamic_cast<HeldBody*>(chunks[static_cast<std::size_t>(i)]))
            held->vessel_gone(*this);
    for (std::uint8_t& slot : palette_slots) {
        if (slot)
            kernel::palette_manager.free_slot(slot);
        slot = 0;
    }
    if (incomp) {
        std::unique_ptr<Incomp> held = std::move(incomp);
        held->owner = nullptr;
    }
    gas.reset();
    if (burning) {
        if (auto* scene_of = dynamic_cast<kernel::VariableThings*>(scene))
            scene_of->remove_foreground(burning);
        delete burning;
        burning = nullptr;
    }
}

std::unique_ptr<kernel::RigidBody> Vessel::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Vessel>(into, *this);
}

kernel::IncompHost* Vessel::give_incomp() const
{
    return incomp.get();
}

Contents* Vessel::gas_space() const
{
    return dynamic_cast<Contents*>(gas.get());
}

Gas* Vessel::give_gas_space() const
{
    return dynamic_cast<Gas*>(gas.get());
}

const chemistry::Stuff* Vessel::give_liquid_stuff() const
{
    return incomp ? incomp->give_stuff() : nullptr;
}

kernel::GasHost* Vessel::create_gas()
{
    if (gas_maker)
        gas = gas_maker(*this);
    return gas.get();
}

void Vessel::set_sealed(bool on)
{
    if (is_sealed() == on)
        return;
    if (on) {
        flags |= kernel::body_sealed;
        if (incomp)
            incomp->volume = incomp->give_desired_volume();
        if (!gas)
            create_gas();
    } else {
        flags &= ~std::uint32_t{kernel::body_sealed};
        if (Gas* space = give_gas_space(); space && space->give_stuff())
            space->set_diffusion_rate(*this);
    }
}

void Vessel::attach_incomp(std::unique_ptr<Incomp> contents)
{
    if (incomp) {
        std::unique_ptr<Incomp> old = std::move(incomp);
        old->owner = nullptr;
        old.reset();
        if (scene)
            paint();
    }
    incomp = std::move(contents);
    incomp->owner = this;
    // The capacity joins first, so that the heat pushed into every part is at
    // the common temperature. The mixture's own temperature: as contents of
    // this vessel it would already report the vessel's.
    const chemistry::Stuff* stuff = incomp->give_stuff();
    const double joining = stuff ? stuff->heat_capacity : 0.0;
    const double own_temperature = stuff ? stuff->own_temperature : 0.0;
    add_heat_capacity(joining);
    add_heat(own_temperature * joining);
    if (flags & kernel::body_placed)
        if (scene) {
            scene->queue_rebuild(*this);
            scene->queue_paint(*this);
        }
}

void Vessel::detach_incomp()
{
    if (incomp) {
        incomp->owner = nullptr;
        // The contents' own discard deletes them; here they only leave.
        (void)incomp.release();
    }
    if (gas && gas->give_stuff())
        gas->give_stuff()->remove_liquid_species();
    follow_heat_capacity();
}

std::unique_ptr<Incomp> Vessel::release_incomp()
{
    std::unique_ptr<Incomp> held = std::move(incomp);
    if (held) {
        flags &= ~std::uint32_t{kernel::body_has_contents};
        held->owner = nullptr;
    }
    follow_heat_capacity();
    return held;
}

void Vessel::discard_incomp()
{
    if (incomp)
        incomp->discard_incomp();
}

void Vessel::detach_gas()
{
    if (Gas* space = give_gas_space())
        space->owner = nullptr;
    if (gas)
        (void)gas.release();
}

void Vessel::add_stuff(double amount, const chemistry::Stuff& stuff, int mark)
{
    if (stuff.entries.empty())
        return;
    fill_marks |= mark;
    if (incomp) {
        incomp->add(amount, stuff);
    } else {
        auto* scene_of = dynamic_cast<kernel::VariableThings*>(scene);
        attach_incomp(std::make_unique<Incomp>(scene_of, this, stuff, amount < 0.0 ? 0.0 : amount));
        if (image && scene)
            scene->queue_paint(*this);
    }
    contents_arrived();
}

void Vessel::add_stuff(std::unique_ptr<chemistry::Stuff> stuff, int mark)
{
    if (incomp) {
        add_stuff(-1.0, *stuff, mark);
        return;
    }
    if (stuff->entries.empty())
        return;
    fill_marks |= mark;
    attach_incomp(std::make_unique<Incomp>(dynamic_cast<kernel::VariableThings*>(scene), this, std::move(stuff)));
    if (image && scene)
        scene->queue_paint(*this);
    contents_arrived();
}

void Vessel::contents_arrived()
{
    if ((incomp && incomp->give_stuff()) || (gas && gas->give_stuff()))
        contents_changed = 1;
    if (incomp && incomp->give_stuff()) {
        incomp->give_stuff()->update_reactions();
        if (gas && gas->give_stuff())
            gas->give_stuff()->set_vapour_sources(incomp->give_stuff(), this);
    }
}

void Vessel::blow_out_plug()
{
    if (neck_plug)
        neck_plug->blow_out();
}

kernel::Point2D Vessel::give_fill_point() const
{
    const int x = (bounds.min_x + bounds.max_x) / 2;
    const int y = angle == 0 ? bounds.min_y + 10 : (bounds.min_y + bounds.max_y) / 2;
    return {x, y};
}

void Vessel::update_geometry()
{
    RigidBody::update_geometry();
    bounds.max_y += 5;
    contents_follow();
}

void Vessel::contents_follow()
{
    if (incomp)
        incomp->set_bb(bounds);
}

void Vessel::build_image()
{
    std::unique_ptr<kernel::IndexedImage> shown = std::move(image);
    const kernel::Point2D shown_at = image_origin;
    RigidBody::build_image();
    image_origin = {bounds.min_x, bounds.min_y};
    if (!picture || !image)
        return;
    const auto black = static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(0));
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            if (image->get_pixel(x, y) == black)
                image->put_pixel(x, y, border_code);
    if (burning && incomp) {
        kernel::Point2D left;
        kernel::Point2D right;
        incomp->give_surface(left, right);
        burning->set_line(left, right, palette_slots[5], palette_slots[6], -1, -1);
    }
    if (incomp)
        incomp->plot();
    if (Gas* space = give_gas_space())
        space->plot();
    if (shown && shown_at == image_origin)
        erase_uncovered(*shown);
}

void Vessel::erase_uncovered(const kernel::IndexedImage& shown)
{
    // Only a picture painted where this one goes leaves pixels behind: a
    // vessel that moved or turned was erased before it did.
    if (!(flags & kernel::body_placed) || !scene || kernel::loading_scene || shown.width() != image->width() ||
        shown.height() != image->height())
        return;
    const auto visible = [](std::uint8_t p) {
        return p != kernel::palette_index::transparent && p != kernel::palette_index::substitution_2 &&
               p != kernel::palette_index::sprite_skip;
    };
    kernel::IndexedImage uncovered(image->width(), image->height(), kernel::palette_index::transparent, false);
    bool any = false;
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            if (visible(shown.get_pixel(x, y)) && !visible(image->get_pixel(x, y))) {
                uncovered.put_pixel(x, y, 0);
                any = true;
            }
    if (!any)
        return;
    // Liquid that has gone gives the background back; whatever lies over the
    // vessel there is painted again after it.
    scene->screen_image().copy_through_mask(bounds.min_x, bounds.min_y, scene->background_image(), uncovered);
    scene->add_dirty_rect(bounds);
    kernel::BodyIterator others(scene->bodies(), kernel::body_placed, 0);
    while (kernel::RigidBody* other = others.next())
        if (other != this && other->bounds.overlaps(bounds))
            scene->queue_paint(*other);
}

kernel::Rectangle Vessel::move_by(int dx, int dy)
{
    const kernel::Rectangle moved = RigidBody::move_by(dx, dy);
    if (burning && incomp) {
        kernel::Point2D left;
        kernel::Point2D right;
        incomp->give_surface(left, right);
        burning->set_line(left, right, palette_slots[5], palette_slots[6], -1, -1);
    }
    return moved;
}

void Vessel::request_redraw()
{
    if ((flags & kernel::body_placed) && scene)
        scene->queue_paint(*this);
}

void Vessel::queue_redraw()
{
    if ((flags & kernel::body_placed) && scene)
        scene->queue_rebuild(*this);
}

void Vessel::repaint()
{
    if (scene && image)
        paint();
}

void Vessel::set_placed(bool on)
{
    RigidBody::set_placed(on);
    if (!burning)
        return;
    if (flags & kernel::body_placed)
        burning->join_foreground();
    else
        burning->leave_foreground();
}

double Vessel::give_mass() const
{
    double total = mass + (incomp ? incomp->give_weight() : 0.0);
    for (int i = 0; i < chunk_count; ++i)
        if (const kernel::ChunkBody* chunk = chunks[static_cast<std::size_t>(i)]; chunk && chunk->floating)
            total += chunk->mass;
    return total;
}

bool Vessel::touches_others(const kernel::RigidBodyList& list) const
{
    auto* scene_of = dynamic_cast<kernel::VariableThings*>(scene);
    if (!incomp || !scene_of)
        return false;
    kernel::BodyIterator placed = scene_of->iterate(kernel::body_placed, 0);
    while (const kernel::RigidBody* body = placed.next())
        if (body != this && !list.contains(body) && incomp->contents_box.overlaps(body->bounds))
            return true;
    return false;
}

bool Vessel::touches_contents(const kernel::Rectangle& rectangle) const
{
    const Gas* space = give_gas_space();
    if (space && space->plotted && bounds.overlaps(box_of(rectangle)))
        return true;
    return incomp && incomp->contents_box.overlaps(box_of(rectangle));
}

bool Vessel::touches_liquid(const kernel::Rectangle& rectangle) const
{
    return incomp && incomp->contents_box.overlaps(box_of(rectangle));
}

bool Vessel::has_contents() const
{
    return (flags & kernel::body_shows_contents) && (incomp || gas);
}

void Vessel::set_palette_colour(int slot, chemistry::Colour colour)
{
    if (slot < 0 || slot >= colour_slots)
        return;
    auto& entry = palette_slots[static_cast<std::size_t>(slot)];
    colours[static_cast<std::size_t>(slot)] = colour;
    if (colour == chemistry::Colour(chemistry::ColourPreset::black)) {
        if (entry)
            kernel::palette_manager.free_slot(entry);
        entry = 0;
        return;
    }
    if (!entry)
        entry = static_cast<std::uint8_t>(kernel::palette_manager.allocate_slot());
    kernel::palette_manager.set_slot_colour(entry, colour.packed());
}

}  // namespace apparatus
