/*
 * Sits a stopper in a vessel's neck, takes it out again, and carries material between the vessel's
 * contents and whatever its tubes are linked to. try_plug joins stopper and vessel by pointers on
 * both sides, and unplug and the destructor undo this, so plugged_vessel and the vessel's
 * neck_plug have to change together. While plugged, stub_for names the tube that a contents can
 * use, and route sends the change on by that tube's link. Which tubes are open depends on
 * flow_mode, and what they reach on the height of the liquid's top. end_sounds remembers between
 * calls what last went through each tube.
 */
#include "apparatus/plumbing/spigot.h"

#include <algorithm>
#include <cstdlib>

#include "apparatus/contents/contents.h"
#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/plumbing/inflow.h"
#include "apparatus/plumbing/tap.h"
#include "apparatus/plumbing/thistle_funnel.h"
#include "apparatus/vessels/neck_vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/sound.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/connections/connection.h"
#include "kernel/connections/stubs.h"
#include "kernel/geometry/trig_tables.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Spigot, kernel::RigidBody, 1);
QV_IMPLEMENT_PERSISTENT(Condenserpipes, Spigot, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_spigot(chemistry::DataFile& in) { return std::make_unique<Spigot>(in); }

std::unique_ptr<kernel::RigidBody> read_condenserpipes(chemistry::DataFile& in)
{
    return std::make_unique<Condenserpipes>(in);
}

const kernel::PrototypeTypeRegistration spigot_registration("Spigot", read_spigot);
const kernel::PrototypeTypeRegistration condenserpipes_registration("Condenserpipes", read_condenserpipes);

// A gurgling surface counts as reached within this many pixels.
constexpr int gurgle_reach = 3;
// Pulled by pressure, the spigot never comes straight up: it would fall back.
constexpr int least_sideways_pull = 3;

void play(kernel::BodyScene* scene, const kernel::SoundEffect& sound)
{
    if (scene)
        scene->play_sound(sound);
}

int liquid_surface_height(const Incomp& liquid) { return liquid.surface_left.y; }

}  // namespace

Spigot::Spigot() = default;

Spigot::Spigot(chemistry::DataFile& in) : Spigot(in, PlugStatements::read) {}

Spigot::Spigot(chemistry::DataFile& in, PlugStatements statements) : kernel::RigidBody(in)
{
    flags |= kernel::body_pipe_ends;
    reserved_b = 1;
    auto own_stubs = std::make_unique<kernel::Stubs>(in, *this);
    // One stub opens end 0 alone (mode 1); with two, both bits are set, 1 + 2 = 3. The count is
    // read before the move below empties own_stubs.
    flow_mode = own_stubs->count == 1 ? 1 : 3;
    stubs = std::move(own_stubs);
    bus_ends = std::make_unique<kernel::BusEnds>(in);
    if (statements == PlugStatements::none)
        return;
    in.expect_identifier("=Plug");
    plug_point_local = kernel::Point2D::read(in);
    plug_point = plug_point_local;
    in.expect_identifier("=VDis");
    displaced_volume = in.read_float();
}

// The copy starts out of any neck: plugged_vessel, just_unplugged and blocked_warned keep their
// initial values, because a neck holds only one plug.
Spigot::Spigot(kernel::BodyScene* into, const Spigot& prototype)
    : kernel::RigidBody(into, prototype),
      plug_point(prototype.plug_point),
      plug_point_local(prototype.plug_point_local),
      is_syringe(prototype.is_syringe),
      displaced_volume(prototype.displaced_volume),
      end_sounds(prototype.end_sounds),
      flow_mode(prototype.flow_mode)
{
    reserved_b = prototype.reserved_b;
    link(0) = prototype.link(0);
    link(1) = prototype.link(1);
}

Spigot::~Spigot()
{
    // The PipeEnds base is destroyed before RigidBody, so its flag is taken off first.
    flags &= ~std::uint32_t{kernel::body_pipe_ends};
    if (!plugged_vessel)
        return;
    Vessel& vessel = *plugged_vessel;
    plugged_vessel = nullptr;
    vessel.set_sealed(false);
    displace(vessel, false);
    vessel.neck_plug = nullptr;
    if (is_syringe)
        vessel.syringe = nullptr;
}

std::unique_ptr<kernel::RigidBody> Spigot::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Spigot>(into, *this);
}

std::unique_ptr<kernel::RigidBody> Condenserpipes::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Condenserpipes>(into, *this);
}

// load reads these fields in exactly this order, and Syringe appends its own after them; a change
// here needs the same change there.
void Spigot::store(platform::ArchiveWriter& out) const
{
    kernel::RigidBody::store(out);
    out.write_object(plugged_vessel);
    kernel::write_point(out, plug_point);
    kernel::write_point(out, plug_point_local);
    out.write_i32(just_unplugged);
    out.write_double(displaced_volume);
    for (int end = 0; end < 2; ++end) {
        kernel::write_sfd(out, link(end));
        out.write_i32(end_sounds[static_cast<std::size_t>(end)].state);
        out.write_i32(end_sounds[static_cast<std::size_t>(end)].value);
    }
    out.write_i32(flow_mode);
    out.write_i32(is_syringe);
}

void Spigot::load(platform::ArchiveReader& in)
{
    kernel::RigidBody::load(in);
    Vessel* vessel = in.read_object<Vessel>();
    if (vessel && !dynamic_cast<NeckVessel*>(vessel))
        in.fail("A spigot sits in a vessel without a neck");
    // The spigot names its vessel and the vessel learns its plug from it, so
    // the two can never disagree; two plugs in one neck are a damaged file.
    if (vessel && vessel->neck_plug && vessel->neck_plug != this)
        in.fail("Two plugs sit in one neck");
    plugged_vessel = vessel;
    if (vessel)
        vessel->neck_plug = this;
    plug_point = kernel::read_near_point(in, "A plug point far from the laboratory");
    plug_point_local = kernel::read_point(in);
    just_unplugged = in.read_i32();
    displaced_volume = in.read_double();
    for (int end = 0; end < 2; ++end) {
        link(end) = kernel::read_sfd(in);
        end_sounds[static_cast<std::size_t>(end)].state = in.read_i32();
        end_sounds[static_cast<std::size_t>(end)].value = in.read_i32();
    }
    flow_mode = in.read_i32();
    is_syringe = in.read_i32();
}

void Spigot::update_geometry()
{
    kernel::RigidBody::update_geometry();
    plug_point = transform.apply(plug_point_local);
}

void Spigot::pick(int keys, int x, int y, int flag)
{
    if (plugged_vessel) {
        kernel::Point2D at{x, y};
        // The hand pulls straight along the tubes.
        unplug(at, 1, true);
        x = at.x;
        y = at.y;
    }
    // unplug leaves just_unplugged at 1, and try_plug refuses while it is set; a pick with flag 0
    // makes the stopper ready to snap in again.
    if (flag == 0)
        just_unplugged = 0;
    if (!(flags & kernel::body_carried)) {
        kernel::RigidBody::pick(keys, x, y, flag);
        return;
    }
    kernel::BoundingBox area = bounds;
    if (flag == 0) {
        kernel::RigidBody::pick(keys, x, y, flag);
        try_plug(true, true, area);
    } else if (!try_plug(true, true, area)) {
        kernel::RigidBody::pick(keys, x, y, flag);
    }
}

// Changes nothing until a neck and its gas have passed every test, so a false return leaves
// stopper and vessel as they were. After that the order matters: join the pointers, turn, move,
// attach, seal, then displace.
bool Spigot::try_plug(bool rebuild_images, bool redraw, kernel::BoundingBox& area)
{
    if (just_unplugged)
        return false;
    auto* lab = kernel::laboratory_of(*this);
    if (!lab)
        return false;
    NeckVessel* vessel = nullptr;
    kernel::BodyIterator necks = lab->iterate(kernel::body_placed | kernel::body_neck_vessel, kernel::body_condenser);
    while (kernel::RigidBody* body = necks.next()) {
        auto* candidate = dynamic_cast<NeckVessel*>(body);
        if (!candidate || candidate->neck_plug)
            continue;
        const kernel::Point2D n = candidate->give_neck();
        // Offsets of 40 and 30 pixels give 70 and are in reach; 45 and 30 give 75 and are not,
        // since the test is strict.
        const int reach = std::abs(n.x - plug_point.x) + std::abs(n.y - plug_point.y);
        const int tilt = std::abs(static_cast<int>(kernel::Angle(angle - candidate->angle).normalised_signed()));
        // Its tubes must end inside the vessel: a tube reaching a flask's
        // floor would stand out through a test tube's bottom.
        if (reach < plug_reach && tilt < plug_tilt && tube_depth() <= candidate->give_neck_local().y) {
            // The first neck that passes ends the search; if its gas then falls short, no other
            // neck is tried.
            vessel = candidate;
            break;
        }
    }
    if (!vessel)
        return false;
    const Gas* gas = vessel->give_gas_space();
    const chemistry::Stuff* gas_stuff = gas ? gas->give_stuff() : nullptr;
    // For a stopper of 20 cm³ the gas must hold at least 21, so that displace leaves 1 cm³ or more
    // behind. A vessel without gas takes no stopper.
    if (!gas_stuff || gas_stuff->volume < displaced_volume + least_gas_left)
        return false;

    plugged_vessel = vessel;
    vessel->neck_plug = this;
    if (is_syringe)
        vessel->syringe = dynamic_cast<SyringeLink*>(this);
    kernel::RigidBodyList group;
    collect_attached(group);
    for (kernel::RigidBody* body : group.items) {
        if (redraw)
            body->paint();
        area = kernel::bb_union(area, body->bounds);
    }
    // Turning about the centre of the bounds shifts plug_point, so the distance to the neck is
    // measured only afterwards.
    rotate_by(kernel::Angle(vessel->angle - angle), bounds.give_centre());
    const kernel::Point2D n = vessel->give_neck();
    move_by(n.x - plug_point.x, n.y - plug_point.y);
    attach_to(*vessel);
    if (!(vessel->flags & kernel::body_unsettled) || (vessel->flags & kernel::body_clamped))
        settle_connections();
    vessel->set_sealed(true);
    for (kernel::RigidBody* body : group.items) {
        area = kernel::bb_union(area, body->bounds);
        if (rebuild_images)
            body->build_image();
        if (redraw)
            body->request_redraw();
    }
    if (redraw && vessel->touches_contents(bounds_rectangle()))
        vessel->queue_redraw();

    play(scene, kernel::snd_switch_a);
    if (!is_syringe)
        kernel::SFD(kernel::sfd_spigot_end_0, this).update_chain_flow();
    displace(*vessel, true);
    if (lab->selection_frame) {
        lab->hide_selection_frames();
        lab->selection_frame.reset();
    }
    lab->set_framed_body(nullptr);
    return true;
}

// Makes the whole pull or none of it. After a blocked pull the stopper is still in the neck, so
// plugged_vessel tells a caller how it went.
void Spigot::unplug(kernel::Point2D& point, int flag, bool move_pointer)
{
    if (!plugged_vessel)
        return;
    const std::int64_t s = kernel::TrigTables::sine(angle);
    const std::int64_t c = kernel::TrigTables::cosine(angle);
    // The table values are fixed point with 16 fractional bits, and adding 0x8000 rounds to the
    // nearest pixel. Upright, the pull is (0, 25); at 45° both parts are 25 × 0.707 = 17.7 in
    // size, so 18 pixels.
    int dx = -static_cast<int>((s * pull_distance + 0x8000) >> 16);
    int dy = static_cast<int>((c * pull_distance + 0x8000) >> 16);
    // An upright stopper's dx of 0 becomes 3, and a dx of -2 becomes -3.
    if (flag == 0 && std::abs(dx) < least_sideways_pull)
        dx = dx < 0 ? -least_sideways_pull : least_sideways_pull;

    const std::unique_ptr<kernel::RigidBodyList> group = collect_group();
    int limited_x = dx;
    int limited_y = dy;
    group->limit_move(limited_x, limited_y);
    if (limited_x != dx || limited_y != dy)
        return;

    Vessel& vessel = *plugged_vessel;
    // At 45° the pull ends 18 + 18 = 36 pixels from the neck, well within the plug_reach of 75, so
    // without this mark the next try_plug could snap the stopper straight back.
    just_unplugged = 1;
    detach();
    // The old contacts go before the move; the loop further down finds the new ones at the new
    // place.
    if (scene)
        scene->contacts().remove_group(*scene, *group);
    vessel.set_sealed(false);
    displace(vessel, false);
    group->move_by(dx, dy);
    vessel.neck_plug = nullptr;
    if (is_syringe)
        vessel.syringe = nullptr;
    plugged_vessel = nullptr;
    if (scene) {
        for (kernel::RigidBody* body : group->items) {
            kernel::BodyIterator walk(scene->bodies(), kernel::body_placed, 0);
            while (kernel::RigidBody* other = walk.next())
                if (other != body && other->collides_with(*body))
                    body->update_contacts(*other);
        }
    }
    play(scene, kernel::snd_switch_a);
    if (move_pointer) {
        point.x += dx;
        point.y += dy;
        if (auto* lab = kernel::laboratory_of(*this))
            lab->hooks().move_pointer_to(point);
    }
    reset_ends();
}

// The vessel is on its way out, so nothing is unsealed or given back; only this side of the link
// is cleared before the chain flow is worked out again.
void Spigot::clear_plug()
{
    plugged_vessel = nullptr;
    reset_ends();
}

void Spigot::reset_ends()
{
    for (int end = 0; end < give_stub_count() && end < 2; ++end) {
        kernel::SFD(end, this).update_chain_flow();
        end_sounds[static_cast<std::size_t>(end)].state = 2;
    }
}

// With 20 cm³, going in turns a capacity of 250 into 230 and removes 20 of gas; coming out
// restores 250 but adds no stuff. The gas is recalculated last, after the capacity has changed.
void Spigot::displace(Vessel& vessel, bool in)
{
    if (!in) {
        vessel.capacity += displaced_volume;
    } else {
        vessel.capacity -= displaced_volume;
        if (Gas* gas = vessel.give_gas_space(); gas && gas->give_stuff())
            gas->give_stuff()->remove(displaced_volume);
    }
    if (Gas* gas = vessel.give_gas_space())
        gas->recalc_volume();
}

// A stopper with one tube answers for end 1 with end 0, and one without tubes answers with the
// plug point. end must not be negative.
kernel::Point2D Spigot::business_end(int end) const
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    if (!ends || ends->count == 0)
        return plug_point;
    const int index = end < ends->count ? end : 0;
    return ends->ends[static_cast<std::size_t>(index)].position;
}

Contents* Spigot::end_contents(int end) const
{
    if (!plugged_vessel)
        return nullptr;
    Contents* liquid = plugged_vessel->incomp_contents();
    Contents* gas = plugged_vessel->gas_space();
    if (!liquid)
        return gas;
    if (!gas)
        return liquid;
    // y grows upwards. With the liquid's top at 120, an end at 121 is in the gas and one at 120
    // still in the liquid.
    return liquid->contents_box.max_y < business_end(end).y ? gas : liquid;
}

// Gives the end through which these contents can leave, or -1 when no open tube reaches them. The
// height test is the one in end_contents, so both agree on what a tube dips into.
int Spigot::stub_for(const Contents& contents) const
{
    if (!plugged_vessel)
        return -1;
    const Contents* liquid = plugged_vessel->incomp_contents();
    const bool is_gas = &contents == plugged_vessel->gas_space();
    // Without liquid, height does not matter: the lowest-numbered open end serves.
    if (!liquid) {
        if (flow_mode == 1 || flow_mode == 3)
            return 0;
        return flow_mode == 2 ? 1 : -1;
    }
    const int top = liquid->contents_box.max_y;
    const bool end0_in_gas = top < business_end(0).y;
    const bool end1_in_gas = top < business_end(1).y;
    switch (flow_mode) {
    case 1:
        return end0_in_gas == is_gas ? 0 : -1;
    case 2:
        return end1_in_gas == is_gas ? 1 : -1;
    // With the top at 100 and ends at 130 and 80, gas leaves by end 0 and liquid by end 1. When
    // both ends lie in the same contents, end 0 serves those and the other contents get -1.
    case 3:
        if (end0_in_gas && end1_in_gas)
            return is_gas ? 0 : -1;
        if (end0_in_gas)
            return is_gas ? 0 : 1;
        if (end1_in_gas)
            return is_gas ? 1 : 0;
        return is_gas ? -1 : 0;
    default:
        return -1;
    }
}

// Needs a plugged vessel, which route has checked. Liquid sets state 1; the first gas after it
// plays one gurgle and then either starts the continuous sound (3) or falls silent (0). From rest
// (2), gas goes to 0 without a sound.
void Spigot::gurgle(int end, const Contents& contents, int h)
{
    EndSound& sound = end_sounds[static_cast<std::size_t>(end)];
    if (sound.state == 2 || !contents.is_gas) {
        sound.state = sound.state == 2 && contents.is_gas ? 0 : 1;
        return;
    }
    const Incomp* liquid = plugged_vessel->incomp_contents();
    switch (sound.state) {
    case 3:
        if (!liquid || liquid_surface_height(*liquid) != sound.value)
            sound.state = 0;
        break;
    case 1:
        play(scene, kernel::snd_gurgle);
        if (liquid) {
            sound.value = liquid_surface_height(*liquid);
            // With the end at h = 40, a surface at 42 differs by 2 and starts the bubbling; one at
            // 43 differs by 3 and does not.
            sound.state = std::abs(sound.value - h) < gurgle_reach ? 3 : 0;
        } else {
            sound.state = 0;
        }
        break;
    default:
        sound.state = 0;
        break;
    }
    if (sound.state != 3)
        return;
    if (auto* lab = kernel::laboratory_of(*this))
        if (kernel::SoundPlayer* player = lab->give_sound_player())
            player->play_continuous(kernel::snd_gurgle, plugged_vessel);
}

// The link on the tube's outer end decides where the change goes; a positive change leaves this
// vessel and a negative one is drawn in. An end of -1, as stub_for may return, does nothing.
void Spigot::route(Contents& contents, int end, double change)
{
    if (!plugged_vessel || end < 0 || end > 1)
        return;
    gurgle(end, contents, business_end(end).y - plugged_vessel->bounds.min_y);
    const kernel::SFD& far = link(end);
    switch (far.type) {
    case kernel::sfd_spigot_end_0:
    case kernel::sfd_spigot_end_1:
    case kernel::sfd_glass_tube:
    case kernel::sfd_inner_pipe:
        route_to_far_end(contents, end, change);
        break;
    case kernel::sfd_thistle_funnel:
    case kernel::sfd_tap_first:
        // Only a damaged or hand-made document's links lead here: the flow
        // waits, and the user hears of it once.
        if (!blocked_warned) {
            blocked_warned = true;
            warning(far.type == kernel::sfd_tap_first ? "Trying to push material into a tap"
                                                       : "Trying to push material into a thistle funnel");
        }
        break;
    case kernel::sfd_reserved:
    case kernel::sfd_tap_second:
        contents.t_to_null(change);
        break;
    default:
        contents.t_midair(change, give_stub(end).position);
        break;
    }
}

int Spigot::tube_depth() const
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    // Starting from 0, ends above the plug point do not count: with the plug point at 10 and ends
    // at -30 and 14, the depth is 40.
    int depth = 0;
    for (int i = 0; ends && i < ends->count; ++i)
        depth = std::max(depth, plug_point_local.y - ends->ends[static_cast<std::size_t>(i)].model_position.y);
    return depth;
}

int Spigot::outlet_stub() const
{
    for (int end = 0; end < give_stub_count() && end < 2; ++end) {
        const int type = link(end).type;
        // 1 << end is the end's bit in flow_mode. Ends fed by a tap or a funnel are passed over,
        // as route does not push into them.
        if ((flow_mode & (1 << end)) && type != kernel::sfd_tap_first && type != kernel::sfd_thistle_funnel)
            return end;
    }
    return -1;
}

void Spigot::route_to_far_end(Contents& contents, int end, double change)
{
    const kernel::SFD& far_link = link(end);
    const kernel::Point2D near = business_end(end);
    // far starts at this tube's own end and moves on once another outlet is found, so t_midair has
    // a place to show the material even without a target.
    kernel::Point2D far = near;
    Contents* target = nullptr;
    if (far_link.type == kernel::sfd_spigot_end_0 || far_link.type == kernel::sfd_spigot_end_1) {
        if (auto* other = dynamic_cast<Spigot*>(far_link.target)) {
            target = other->end_contents(far_link.type);
            other->end_sounds[static_cast<std::size_t>(far_link.type)].state = 2;
            far = other->business_end(far_link.type);
        }
    } else if (const kernel::RigidBody* outlet = outlet_of(far_link)) {
        kernel::ContainerContents* reached = nullptr;
        if (outlet->give_end_contents(far, reached))
            target = dynamic_cast<Contents*>(reached);
    }
    if (!target) {
        contents.t_midair(change, change > 0.0 ? far : near);
        return;
    }
    contents.t_tinter_sump(*target, change);
    // Gas into gas or liquid into liquid shows nothing. Past this test the two kinds differ, so
    // looking at one of them settles which effect is due.
    if (contents.is_gas == target->is_gas)
        return;
    if (change > 0.0) {
        if (target->is_gas)
            contents.t_push_liq_effect(far);
        else
            contents.t_push_gas_effect(far);
    } else if (contents.is_gas) {
        contents.t_suck_liq_effecrt(near);
    } else {
        contents.t_suck_gas_effect(near);
    }
}

void Spigot::take_tap_flow(Tap& tap, int end, double flow)
{
    if (end < 0 || end > 1)
        return;
    // No contents at the end, as when unplugged, lets the tap run out of the tube's mouth. The
    // sound is put to rest afterwards, so the next gas through this end starts without a gurgle.
    if (Contents* contents = end_contents(end))
        contents->t_from_tap(tap, flow, business_end(end));
    else
        tap.jet(business_end(end));
    end_sounds[static_cast<std::size_t>(end)].state = 2;
}

void Spigot::take_funnel_flow(ThistleFunnel& funnel, int end, double flow)
{
    if (end < 0 || end > 1)
        return;
    if (Contents* contents = end_contents(end))
        contents->t_from_thistle(funnel, flow, business_end(end));
    else
        funnel.outflow(business_end(end));
    end_sounds[static_cast<std::size_t>(end)].state = 2;
}

void Spigot::blow_out()
{
    // The pointer stays put, so nothing is read back from the point.
    kernel::Point2D unused;
    unplug(unused, 0, false);
}

bool Spigot::remove_first_stub_connection()
{
    if (give_stub_count() == 0)
        return false;
    kernel::Connection* connection = give_stub(0).connection;
    if (!connection)
        return false;
    connection->remove();
    return true;
}

bool Spigot::has_end_type(int type) const
{
    return type == kernel::sfd_spigot_end_0 || type == kernel::sfd_spigot_end_1;
}

kernel::SFD Spigot::give_pipe_target(const kernel::Stub& stub)
{
    const auto* own = dynamic_cast<const kernel::Stubs*>(stubs.get());
    const int index = own ? own->index_of(stub) : -1;
    // Only the first two stubs are ends; any other stub gets an empty link.
    if (index < 0 || index > 1)
        return {};
    return kernel::SFD(index, this);
}

kernel::SFD Spigot::give_next_link(int end) const
{
    if (!plugged_vessel)
        return kernel::SFD::none(0);
    // Asked at one end, a plugged two-tube stopper names what the other is linked to: end 0 gives
    // link(1).
    if (give_stub_count() > 1)
        return link(1 - end);
    return kernel::SFD::none(1);
}

void Spigot::set_flow_directions(int end, int far, int near)
{
    // near speaks for the end asked about, far for the other one, and 0 opens that end. For end 1
    // with far 0 and near nonzero only bit 1 is set, giving 1; with both 0 and two stubs the
    // result is 1 + 2 = 3. A single stub never gets bit 2.
    flow_mode = (end == 1 && far == 0) || (end == 0 && near == 0) ? 1 : 0;
    if (give_stub_count() > 1 && ((end == 0 && far == 0) || (end == 1 && near == 0)))
        flow_mode += 2;
}

}  // namespace apparatus
