#include "apparatus/contents/incomp.h"

#include <algorithm>
#include <utility>

#include "apparatus/cells/salt_bridge.h"
#include "apparatus/cells/vessel_cell.h"
#include "apparatus/contents/routes.h"
#include "apparatus/services/program_random.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_array.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/scheduler/transfer_actions.h"
#include "platform/messages.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Incomp, kernel::IncompHost, 1);

namespace {

// The farthest a stored bubble may stand from its picture's corner.
constexpr std::int32_t most_bubble_offset = 100000;

// A powder's top starts tilted at random within ±5 degrees.
constexpr int powder_slope_range = 160;
// A mixture below this (cm³) gives no fraction to take out.
constexpr double least_fraction_source = 0.01;
constexpr int fizz_kinds_on_destruction[] = {32, 16, 8, 4, 2, 1};

void write_pair(platform::ArchiveWriter& out, kernel::Point2D p)
{
    out.write_i32(p.x);
    out.write_i32(p.y);
}

kernel::Point2D read_pair(platform::ArchiveReader& in)
{
    kernel::Point2D p;
    p.x = in.read_i32();
    p.y = in.read_i32();
    return p;
}

bool dragging(const kernel::VariableThings* lab)
{
    return lab && lab->has_drag_frame();
}

}  // namespace

Incomp::Incomp() : Contents(nullptr, nullptr, false) {}

Incomp::Incomp(kernel::VariableThings* lab, Vessel* vessel, const chemistry::Stuff& source, double amount)
    : Contents(lab, vessel, false),
      stuff(std::make_unique<chemistry::Stuff>(source, amount, chemistry::PortionMode::copy))
{
    join_vessel(lab, vessel);
}

Incomp::Incomp(kernel::VariableThings* lab, Vessel* vessel, std::unique_ptr<chemistry::Stuff> taken)
    : Contents(lab, vessel, false), stuff(std::move(taken))
{
    join_vessel(lab, vessel);
}

void Incomp::join_vessel(kernel::VariableThings* scene, Vessel* vessel)
{
    if (vessel) {
        vessel->flags |= kernel::body_has_contents;
        powder_angle = kernel::Angle(vessel->angle).normalised_signed();
    }
    powder_slope = program_rand() % powder_slope_range - powder_slope_range / 2;
    if (scene)
        scene->add_stuff(stuff.get());
    brown_ring = stuff->shows_brown_ring() ? 1 : 0;
    stuff->owner = this;
    initialise_bubbles();
    volume = vessel && vessel->give_gas() ? 0.0 : stuff->volume;
    redraw();
}

Incomp::~Incomp()
{
    if (!alive())
        fatal_error("Bad incomp in destructor");
    leave_scene_array();
    if (salt_bridge)
        salt_bridge->forget_contents(*this);
    if (CollectorLink* collector = std::exchange(gas_collector, nullptr))
        collector->liquid_gone();
    forget_business_ends();
    if (stuff) {
        stuff->owner = nullptr;
        chemistry::retire_stuff(std::move(stuff));
    }
    for (kernel::Stream_Transfer_Incomp* transfer : stl)
        if (transfer && transfer->source == this)
            transfer->source = nullptr;
    if (owner && owner->incomp_contents() == this)
        owner->detach_incomp();
    for (const int kind : fizz_kinds_on_destruction)
        if (fizz_kinds & kind)
            set_fizztype(kind, false, usual_bubbles);
    if (bubbling_action && bubbling_action->alive == kernel::Liquid_Bubbling::live_value)
        bubbling_action->incomp = nullptr;
    owner = nullptr;
    bubbling_action = nullptr;
    release_links();
    marker = Contents::dead_tag;
}

void Incomp::leave_scene_array()
{
    if (lab && stuff)
        lab->remove_stuff_at(lab->stuff_index(stuff.get(), false));
}

chemistry::VesselHost* Incomp::vessel() const
{
    return owner;
}

double Incomp::give_desired_volume() const
{
    if (!alive())
        fatal_error("Bad incomp in give_desired_volume");
    return stuff ? stuff->volume : 0.0;
}

int Incomp::remove(double amount)
{
    if (!alive())
        fatal_error("Bad incomp in remove");
    if (!owner)
        return 1;
    repaint_owner();
    if (stuff->remove(amount) == chemistry::RemoveResult::part)
        return 1;
    discard_incomp();
    return 0;
}

void Incomp::remove_all()
{
    if (!alive())
        fatal_error("Bad incomp in remove_all");
    if (!owner)
        return;
    repaint_owner();
    discard_incomp();
}

void Incomp::repaint_owner()
{
    if (dragging(lab))
        return;
    if (owner->scene)
        owner->paint();
    redraw();
}

void Incomp::add(double amount, const chemistry::Stuff& other)
{
    if (!alive())
        fatal_error("Bad incomp in add");
    if (!other.is_live())
        fatal_error("Bad stuff being added in add");
    if (other.volume < least_addition)
        return;
    stuff->add(other, amount);
    brown_ring = stuff->shows_brown_ring() ? 1 : 0;
}

void Incomp::set_bb(const kernel::BoundingBox& box)
{
    if (!alive())
        fatal_error("Bad incomp in set_bb");
    const bool same_size =
        box.max_x - box.min_x == vessel_box.max_x - vessel_box.min_x &&
        box.max_y - box.min_y == vessel_box.max_y - vessel_box.min_y;
    if (same_size)
        contents_box.offset(box.min_x - vessel_box.min_x, box.min_y - vessel_box.min_y);
    else
        contents_box = box;
    vessel_box = box;
}

void Incomp::redraw()
{
    if (!alive())
        fatal_error("Bad incomp in redraw");
    if (owner)
        owner->queue_redraw();
}

void Incomp::connect_to_stl(int slot, kernel::Stream_Transfer_Incomp* transfer)
{
    if (!alive())
        fatal_error("Bad incomp in connect_to_stl");
    if (slot >= 0 && slot < stl_slots)
        stl[static_cast<std::size_t>(slot)] = transfer;
}

void Incomp::disconnect_from_stl(int slot, kernel::Stream_Transfer_Incomp* transfer)
{
    if (!alive())
        fatal_error("Bad incomp in disconnect_from_stl");
    if (slot >= 0 && slot < stl_slots && stl[static_cast<std::size_t>(slot)] == transfer)
        stl[static_cast<std::size_t>(slot)] = nullptr;
}

bool Incomp::is_connected_to_stl(int slot) const
{
    return slot >= 0 && slot < stl_slots && stl[static_cast<std::size_t>(slot)] != nullptr;
}

double Incomp::give_weight() const
{
    if (!alive())
        fatal_error("Bad incomp in give_weight");
    return stuff ? stuff->mass : 0.0;
}

std::optional<int> Incomp::intersect(int x, int bottom_y, int height) const
{
    if (!alive())
        fatal_error("Bad incomp in intersect");
    kernel::Point2D left;
    kernel::Point2D right;
    give_surface(left, right);
    if (left.x <= x && x <= right.x && left.y <= bottom_y && left.y >= bottom_y - height)
        return left.y;
    return std::nullopt;
}

int Incomp::remove_fraction(const chemistry::Stuff& mixture, double amount)
{
    if (!alive() || mixture.volume < least_fraction_source)
        return 1;
    stuff->subtract(mixture, mixture.mass / mixture.volume * amount);
    redraw();
    return 1;
}

void Incomp::give_surface(kernel::Point2D& left, kernel::Point2D& right) const
{
    left = {vessel_box.min_x + surface_left.x, vessel_box.min_y + surface_left.y};
    right = {vessel_box.min_x + surface_right.x, vessel_box.min_y + surface_right.y};
}

void Incomp::discard_incomp()
{
    if (!alive())
        fatal_error("Bad incomp in discard_incomp");
    Vessel* vessel = owner;
    std::unique_ptr<Incomp> self = vessel ? vessel->release_incomp() : nullptr;
    if (vessel && !dragging(lab))
        vessel->queue_redraw();
    if (!self)
        delete this;
}

void Incomp::forget_business_ends()
{
    if (!lab)
        return;
    for (kernel::BodyArray* array : {&lab->bodies(), &lab->lifted()})
        for (int i = 0; i < array->count(); ++i)
            if (kernel::RigidBody* body = array->get(i))
                if (auto* ends = dynamic_cast<kernel::BusEnds*>(body->bus_ends.get()))
                    ends->forget_incomp(this);
}

int Incomp::attach_gas_collector(CollectorLink* collector)
{
    if (gas_collector)
        return 0;
    gas_collector = collector;
    return 1;
}

void Incomp::detach_gas_collector(const CollectorLink* collector)
{
    if (gas_collector == collector)
        gas_collector = nullptr;
}

void Incomp::attach_salt_bridge(SaltBridge& bridge)
{
    salt_bridge = &bridge;
    if (owner)
        owner->note_contents_changed();
}

int Incomp::detach_salt_bridge(const SaltBridge& bridge)
{
    if (salt_bridge != &bridge)
        return 0;
    salt_bridge = nullptr;
    const VesselCell* cell = owner ? owner->own_cell() : nullptr;
    const int used = cell && cell->uses(bridge) ? 1 : 0;
    if (owner)
        owner->note_contents_changed();
    return used;
}

void Incomp::store(platform::ArchiveWriter& out_archive) const
{
    store_contents(out_archive);
    out_archive.write_i32(bubble_count);
    out_archive.write_i32(fizz_kinds);
    out_archive.write_i32(bubbles_alive);
    for (int i = 0; i < bubble_count; ++i) {
        const Bubble& b = bubbles[static_cast<std::size_t>(i)];
        for (const std::int32_t v : {b.x, b.y, b.prev_x, b.prev_y, b.kind})
            out_archive.write_i32(v);
    }
    write_pair(out_archive, fizz_line_start);
    write_pair(out_archive, fizz_line_end);
    write_pair(out_archive, bubble_source);
    out_archive.write_i32(bubbling_countdown);
    for (const kernel::Stream_Transfer_Incomp* transfer : stl)
        out_archive.write_object(transfer);
    kernel::write_point(out_archive, surface_left);
    kernel::write_point(out_archive, surface_right);
    out_archive.write_i32(powder_slope);
    out_archive.write_i32(powder_angle);
    out_archive.write_i32(pouring);
    out_archive.write_object(nullptr);
    out_archive.write_object(nullptr);
    out_archive.write_object(stuff.get());
}

void Incomp::load(platform::ArchiveReader& archive)
{
    load_contents(archive);
    if (owner && owner->incomp_contents() != this && !archive.is_being_read(owner))
        archive.fail("Liquid contents of another vessel");
    if (is_gas != 0)
        archive.fail("Liquid contents stored as gas");
    bubble_count = archive.read_i32();
    if (bubble_count < 0 || bubble_count > most_bubbles)
        archive.fail("Bad bubble count");
    fizz_kinds = archive.read_i32();
    bubbles_alive = archive.read_i32();
    // The step that keeps running bubbles moving comes back with the
    // scheduler's queue and adopts these contents.
    bubbles.fill(Bubble{});
    for (int i = 0; i < bubble_count; ++i) {
        Bubble& b = bubbles[static_cast<std::size_t>(i)];
        for (std::int32_t* v : {&b.x, &b.y, &b.prev_x, &b.prev_y, &b.kind}) {
            *v = archive.read_i32();
            // A bubble stands in the vessel's picture, or off it at the
            // parked place; it moves a few pixels a step from there.
            if (*v < -most_bubble_offset || *v > most_bubble_offset)
                archive.fail("Bad place of a bubble");
        }
    }
    fizz_line_start = read_pair(archive);
    fizz_line_end = read_pair(archive);
    bubble_source = read_pair(archive);
    bubbling_countdown = archive.read_i32();
    for (int slot = 0; slot < stl_slots; ++slot) {
        auto* transfer = archive.read_object<kernel::Stream_Transfer_Incomp>();
        if (transfer && !archive.is_being_read(transfer) && (transfer->source != this || transfer->outlet != slot))
            archive.fail("An outlet names a transfer that is not its own");
        stl[static_cast<std::size_t>(slot)] = transfer;
    }
    surface_left = kernel::read_point(archive);
    surface_right = kernel::read_point(archive);
    powder_slope = archive.read_i32();
    powder_angle = archive.read_i32();
    pouring = archive.read_i32();
    // Salt bridges and gas collectors are not in the laboratory yet.
    if (archive.read_object<platform::Persistent>() || archive.read_object<platform::Persistent>())
        archive.fail("Liquid contents name a salt bridge or gas collector");
    stuff = archive.take_object<chemistry::Stuff>();
    if (!stuff)
        archive.fail("Liquid contents without a mixture");
    stuff->owner = this;
    brown_ring = stuff->shows_brown_ring() ? 1 : 0;
}

}  // namespace apparatus
