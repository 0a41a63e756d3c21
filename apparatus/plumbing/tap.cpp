/*
 * Turns the slider's setting into a flow once a tick and routes it by what the first link holds: a
 * spigot, the outlet of a glass tube or inner pipe, or the open air as a jet. process() leaves the
 * flow in a member that jet() reads back, while supply_into() is handed its amount by the caller.
 * Neither takes anything out of the supply; they only bring it up to date before use. The tap owns
 * its label, but the scene's foreground refers to it too, so placing, relabelling, loading and
 * destroying the tap all keep the two in step.
 */
#include "apparatus/plumbing/tap.h"

#include <algorithm>

#include "apparatus/contents/contents.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/plumbing/inflow.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/stubs.h"
#include "kernel/lab/fume_cupboard.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/label.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Tap, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_tap(chemistry::DataFile& in) { return std::make_unique<Tap>(in); }

const kernel::PrototypeTypeRegistration tap_registration("Tap", read_tap);

// A jet's stream falls from a throat at the flow point with this head.
constexpr double jet_head = 12.0;
// The longest pattern name a document may hold.
constexpr std::size_t most_pattern_name = 64;

// Null for a body without a scene as well as for a scene of another type, since dynamic_cast
// passes null through; callers need only one test.
kernel::VariableThings* scene_of(kernel::BodyScene* scene) { return dynamic_cast<kernel::VariableThings*>(scene); }

}  // namespace

// The flow is cut to a whole number first: 7.75 counts as 7, then 3, then 1, which gives 2. A full
// 32 gives 5, and anything below 2 gives 0.
int jet_width(double flow)
{
    int n = static_cast<int>(flow);
    int w = 0;
    while (n > 1) {
        n >>= 1;
        ++w;
    }
    return w;
}

Tap::Tap() = default;

Tap::Tap(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    // Held as the concrete type until the count is checked, then handed to the body's own pointer.
    auto own_stubs = std::make_unique<kernel::Stubs>(in, *this);
    if (own_stubs->count != 1 && own_stubs->count != 2)
        in.fatal_error("Must have one or two pipe stubs on the tap");
    stubs = std::move(own_stubs);
    flags |= kernel::body_pipe_ends | kernel::body_falls;
    flags &= ~std::uint32_t{kernel::body_rotatable};
    in.expect_identifier("=Tap");
    flow_point = kernel::Point2D::read(in);
    // Points on the box's edges are accepted; only those beyond them are refused.
    if (flow_point.x < bounds.min_x || flow_point.x > bounds.max_x || flow_point.y < bounds.min_y ||
        flow_point.y > bounds.max_y)
        in.fatal_error("Flow position must be inside bounding box");
    in.expect_identifier("=Type");
    // The numbers are the values of is_water_tap itself, which store() writes to documents, so
    // they must not change.
    static constexpr chemistry::Choice types[] = {{"Standing", 1}, {"Shelf", 0}};
    is_water_tap = in.read_choice(types);
    if (is_water_tap) {
        in.expect_identifier("STapChem");
        supply = std::make_unique<chemistry::Stuff>(in, 0.0);
        flags |= kernel::body_water_tap;
    } else {
        in.expect_identifier("=LabelPos");
        label_pos.x = in.read_int();
        label_pos.y = in.read_int();
    }
}

// Each tap gets a Stuff of its own, because refresh_supply() alters it and must not touch the
// prototype's. The flow, the label and the own pattern are not taken over: a new tap starts at
// flow 0, unlabelled and without a pattern copy.
Tap::Tap(kernel::BodyScene* into, const Tap& prototype)
    : kernel::RigidBody(into, prototype),
      flow_point(prototype.flow_point),
      label_pos(prototype.label_pos),
      is_water_tap(prototype.is_water_tap)
{
    if (prototype.supply)
        supply = std::make_unique<chemistry::Stuff>(*prototype.supply, 0.0, chemistry::PortionMode::copy);
}

Tap::~Tap()
{
    flags &= ~std::uint32_t{kernel::body_pipe_ends};
    if (label)
        if (kernel::VariableThings* s = scene_of(scene))
            s->remove_foreground(label.get());
}

std::unique_ptr<kernel::RigidBody> Tap::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Tap>(into, *this);
}

// load() reads these fields back in exactly this order, with the second link after the label's
// position, so a change here needs the same change there.
void Tap::store(platform::ArchiveWriter& out) const
{
    kernel::RigidBody::store(out);
    out.write_double(flow);
    out.write_object(supply.get());
    kernel::write_point(out, flow_point);
    kernel::write_sfd(out, link(0));
    out.write_object(label.get());
    kernel::write_point(out, label_pos);
    kernel::write_sfd(out, link(1));
    out.write_i32(is_water_tap);
    out.write_string(pattern_names[0]);
    // Only a pattern of the tap's own: the prototype's named one is no part
    // of the document, and two taps sharing it could not both own it.
    out.write_object(own_pattern.get());
}

void Tap::load(platform::ArchiveReader& in)
{
    kernel::RigidBody::load(in);
    flow = in.read_double();
    supply = in.take_object<chemistry::Stuff>();
    flow_point = kernel::read_point(in);
    link(0) = kernel::read_sfd(in);
    label = in.take_object<kernel::Label>();
    // The label moves with its owner and is freed by this tap, so one that names another body is
    // refused.
    if (label && label->give_owner() != this)
        in.fail("A label of another body");
    label_pos = kernel::read_point(in);
    link(1) = kernel::read_sfd(in);
    is_water_tap = in.read_i32();
    std::string pattern_name = in.read_string();
    if (pattern_name.size() > most_pattern_name)
        in.fail("Pattern name too long");
    own_pattern = in.take_object<kernel::Pattern>();
    // The name is written even without an own pattern, but used only with one; otherwise it is
    // dropped and the part keeps the pattern it has.
    if (own_pattern) {
        pattern_names[0] = std::move(pattern_name);
        patterns[0] = own_pattern.get();
    }
    flags |= kernel::body_pipe_ends;
    // The tap stores no foreground entry for its label, so a placed tap puts it back here.
    if (label && (flags & kernel::body_placed))
        if (kernel::VariableThings* s = scene_of(scene))
            s->add_foreground(label.get());
    // process() schedules its own next run, so one run after loading is enough to keep the tap
    // ticking.
    kernel::process_after_load.push_back(this);
}

std::string Tap::give_display_name() const
{
    const std::string text = label ? label->give_text() : std::string();
    return text.empty() ? RigidBody::give_display_name() : text;
}

// The flag is compared before and after the base call instead of trusting the argument. A call
// that changes nothing returns early, so the label is not added to the foreground twice.
void Tap::set_placed(bool on)
{
    const bool was_placed = (flags & kernel::body_placed) != 0;
    RigidBody::set_placed(on);
    const bool placed_now = (flags & kernel::body_placed) != 0;
    kernel::VariableThings* s = scene_of(scene);
    if (!label || !s || was_placed == placed_now)
        return;
    if (placed_now)
        s->add_foreground(label.get());
    else
        s->remove_foreground(label.get());
}

// The base call comes first because place_label() reads the transform and angle it updates.
kernel::Rectangle Tap::move_by(int dx, int dy)
{
    const kernel::Rectangle moved = RigidBody::move_by(dx, dy);
    place_label();
    return moved;
}

kernel::Rectangle Tap::rotate_by(kernel::Angle a, kernel::Point2D pivot)
{
    const kernel::Rectangle turned = RigidBody::rotate_by(a, pivot);
    place_label();
    return turned;
}

void Tap::place_label()
{
    if (label)
        label->move_with_owner(transform, angle);
}

void Tap::set_supply(const kernel::Pattern* pattern, std::unique_ptr<chemistry::Stuff> stuff)
{
    // The pattern is copied, so the caller keeps its own. Assigning the copy frees an earlier one
    // that patterns[0] may still point to, so the two lines belong together.
    if (pattern) {
        own_pattern = std::make_unique<kernel::Pattern>(*pattern);
        patterns[0] = own_pattern.get();
    }
    if (scene)
        scene->queue_rebuild(*this);
    supply = std::move(stuff);
    flags |= kernel::body_falls;
}

// The old label leaves the foreground before the assignment frees it, or the scene would keep a
// dangling pointer. The new one is taken out before it is added, so it is listed once for a placed
// tap and not at all for an unplaced one.
void Tap::set_label(std::unique_ptr<kernel::Label> new_label)
{
    kernel::VariableThings* s = scene_of(scene);
    if (label && s)
        s->remove_foreground(label.get());
    label = std::move(new_label);
    if (label && s) {
        s->remove_foreground(label.get());
        if (flags & kernel::body_placed)
            s->add_foreground(label.get());
    }
    place_label();
}

// Cutting to whole cm³ leaves a dead zone at the closed end. At slider 0.5 a liquid gives 16 and a
// gas 8; at 0.1 a liquid gives 3, while a gas comes to 0.32 and so gives nothing. Without a supply
// the gas curve applies.
double Tap::flow_for(double slider) const
{
    if (supply && supply->kind == chemistry::MixtureKind::liquid)
        return static_cast<int>(slider * full_flow);
    return static_cast<int>(slider * slider * full_flow);
}

void Tap::process()
{
    // A document's slider value may lie anywhere; the tap's range holds it.
    const double s = slider_min <= slider_max ? std::clamp(slider_value, slider_min, slider_max) : 0.0;
    flow = flow_for(s);
    // The motion flag is decided before the share is taken; the share then scales a liquid's full
    // 32 down to 8.
    if (is_water_tap) {
        // A running tap stays put: it leaves the motion pass.
        if (flow != 0.0)
            flags &= ~std::uint32_t{kernel::body_falls};
        else
            flags |= kernel::body_falls;
        flow *= water_share;
    }
    if (flow > 0.0 && supply) {
        const kernel::SFD& out = link(0);
        switch (out.type) {
        case kernel::sfd_spigot_end_0:
        case kernel::sfd_spigot_end_1:
            // A target that is not a spigot gets nothing, and the flow of this tick is dropped.
            if (auto* spigot = dynamic_cast<Spigot*>(out.target))
                spigot->take_tap_flow(*this, out.type, flow);
            break;
        case kernel::sfd_glass_tube:
        case kernel::sfd_inner_pipe:
            if (kernel::RigidBody* outlet = outlet_of(out))
                outlet->deliver_at_end(*supply, flow);
            break;
        case kernel::sfd_none:
            jet(transform.apply(flow_point));
            break;
        default:
            break;
        }
    }
    // Scheduled even at zero flow or without a supply, so that a slider moved later is noticed.
    schedule_process_next_tick();
}

// Needs a supply; both callers test for one first. They read has_gas and kind only after this
// call, so the branch they take fits the updated mixture.
void Tap::refresh_supply()
{
    supply->recalculate();
    supply->find_reactions(true);
    supply->find_phase_changes();
    supply->classify();
}

bool Tap::vented_at(kernel::Point2D point) const
{
    return kernel::vented_point(point);
}

void Tap::jet(kernel::Point2D point)
{
    kernel::VariableThings* lab = scene_of(scene);
    if (!supply || !lab)
        return;
    refresh_supply();
    // Gas makes no visible stream: it joins the room air or is drawn off by the vent, and the
    // method ends here.
    if (supply->has_gas) {
        if (!vented_at(point) && lab->room_air())
            lab->room_air()->add(*supply, flow);
        return;
    }
    const int w = jet_width(flow);
    kernel::StreamRequest fall;
    // Subtracting w / 2 and then adding w keeps the full width when w is odd: a flow of 32 gives w
    // = 5 and a throat from x - 2 to x + 3.
    fall.left = {point.x - w / 2, point.y};
    fall.right = {point.x - w / 2 + w, point.y};
    fall.head = jet_head;
    fall.stuff = supply.get();
    fall.amount = flow;
    fall.visible = true;
    fall.name = "Jet";
    kernel::apparatus_services().start_stream(*lab, fall);
}

void Tap::supply_into(Contents& contents, double amount, kernel::Point2D point)
{
    if (marker != live_marker || !supply)
        return;
    refresh_supply();
    // Only a supply that is not gas, meeting a gas space, has to be poured in. Everything else is
    // mixed in directly, with bubbles at the point when a supply holding gas enters contents that
    // are not gas.
    if (contents.is_gas && supply->kind != chemistry::MixtureKind::gas) {
        pour_into_gas_space(contents, *supply, amount, point);
        return;
    }
    if (!contents.is_gas && supply->has_gas)
        contents.set_bubbling(point);
    contents.add(amount, *supply);
    contents.redraw();
}

bool Tap::has_end_type(int type) const { return type == kernel::sfd_tap_first || type == kernel::sfd_tap_second; }

// Only index 0 is the first end; any other result, including -1 for a stub that is not found, is
// reported as the second.
kernel::SFD Tap::give_pipe_target(const kernel::Stub& stub)
{
    const auto* own = dynamic_cast<const kernel::Stubs*>(stubs.get());
    const int index = own ? own->index_of(stub) : -1;
    return kernel::SFD(index == 0 ? kernel::sfd_tap_first : kernel::sfd_tap_second, this);
}

}  // namespace apparatus
