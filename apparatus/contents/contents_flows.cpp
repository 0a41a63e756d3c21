// The volume protocol: where a tick's change of volume goes (change_volume)
// and how the links are carried out (do_volume_changes).

#include <algorithm>
#include <cmath>

#include "apparatus/contents/contents.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/contents/routes.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// The mid-air stream's throat beside the point, and its head.
constexpr int mid_air_throat_left = 3;
constexpr int mid_air_throat_right = 5;
constexpr double mid_air_head = 12.0;
// A condenser's liquid moves a tenth of its change through the pipes.
constexpr double condenser_liquid_share = 0.1;
// The plug blows when ten times the change exceeds the vessel's capacity.
constexpr double blow_out_factor = 10.0;

// A drop falls from the condenser once it holds more than this, cm³.
constexpr double largest_drop = 0.01;

}  // namespace

// The first placed condenser that still carries the live marker serves the whole scene; further
// ones are ignored. Callers must handle nullptr, which means none is placed.
kernel::RigidBody* scene_condenser(const kernel::VariableThings& scene)
{
    kernel::BodyIterator placed = scene.iterate(kernel::body_placed | kernel::body_condenser, 0);
    while (kernel::RigidBody* body = placed.next())
        if (body->marker == kernel::RigidBody::live_marker)
            return body;
    return nullptr;
}

// Condensate gathers in one hanging drop per opening over several calls. A drop of 0.008 cm³ stays
// hanging; one of 0.012 exceeds largest_drop, falls as a stream and is deleted.
void drip_at(kernel::VariableThings& scene, kernel::RigidBody& condenser, const chemistry::Stuff& condensate)
{
    kernel::ApparatusServices& services = kernel::apparatus_services();
    const int part = condenser.bottom_opening_part;
    const int edge = condenser.bottom_opening_edge;
    const kernel::Point2D at = condenser.bottom_opening_point;
    kernel::DropHost* drop = services.find_drop(condenser, part, edge);
    if (drop) {
        // The box is marked before the drop grows, so it covers the drop at its old size.
        scene.add_dirty_rect(drop->give_box());
        drop->grow(condensate.volume);
    } else {
        services.add_drop(condenser, part, edge, at, condensate.volume, condensate);
        // The drop is looked up again because the code below needs its volume; the null test
        // covers a lookup that still finds nothing.
        drop = services.find_drop(condenser, part, edge);
    }
    if (!drop || drop->give_volume() <= largest_drop)
        return;
    kernel::StreamRequest fall;
    fall.left = at;
    fall.right = {at.x + 1, at.y};
    fall.head = mid_air_head;
    fall.throat_flag = 1;
    fall.stuff = &condensate;
    // The whole gathered drop falls, not just this call's portion. The volume has to be read here,
    // before delete_drop ends the drop.
    fall.amount = drop->give_volume();
    services.start_stream(scene, fall);
    services.delete_drop(condenser, part, edge);
    if (kernel::SoundPlayer* player = scene.give_sound_player())
        player->play(kernel::snd_drip);
}

// Damps the push that trapped gas gives the liquid, keeping its sign: 8 becomes 6, 3 becomes about
// 2, 0.8 becomes 0.6666, and 0.5 passes unchanged. The two upper branches meet at 6, where both
// give about 4.
double sealed_liquid_share(double change)
{
    double h = std::fabs(change);
    if (h > 6.0)
        h -= 2.0;
    else if (h > 1.0)
        h *= 0.6666666;
    else if (h > 0.6666)
        h = 0.6666;
    return change < 0.0 ? -h : h;
}

// Compares the volume the contents want with the volume they have and picks the route for the
// difference. A positive d means they need more room, a negative one that they draw something in.
// A syringe comes first, then a sealed vessel, then a gas collector; an open vessel exchanges with
// the atmosphere.
void Contents::change_volume()
{
    check("change_volume");
    const double d = give_desired_volume() - volume;
    Vessel& v = *owner;
    if (v.syringe) {
        // A syringe takes up even the smallest difference, since this comes before the threshold
        // test.
        v.syringe->move_plunger(d);
        t_to_atmosw(d);
        return;
    }
    const bool closed = v.flags & (kernel::body_sealed | kernel::body_gas_collector);
    // Skipping a small change loses nothing: volume is left alone, so the difference is still part
    // of d on the next call.
    if (std::fabs(d) < (closed ? least_closed_change : least_change))
        return;
    if (v.flags & kernel::body_sealed)
        change_volume_sealed(d);
    else if (v.flags & kernel::body_gas_collector)
        change_volume_collector(d);
    else
        t_to_atmosw(d);
}

// Gas and liquid in a sealed vessel compete for one capacity, and only contents that reach a tube
// of the plug can leave through it. The contents whose stub_of is 0 or more have such a tube; -1
// also covers a missing plug or missing contents.
void Contents::change_volume_sealed(double d)
{
    Vessel& v = *owner;
    NeckPlug* plug = v.neck_plug;
    auto stub_of = [plug](const Contents* c) { return plug && c ? plug->stub_for(*c) : -1; };
    Contents* liquid = v.incomp_contents();
    Contents* gas = v.gas_space();
    if (is_gas) {
        // Gas tries its own tube first, then pushes on liquid that reaches a tube. Failing both,
        // it can only act on the plug: with a capacity of 100, a change above 10 in either
        // direction blows it out.
        if (const int stub = stub_of(this); stub >= 0)
            plug->route(*this, stub, d);
        else if (stub_of(liquid) >= 0)
            liquid->t_grow(-sealed_liquid_share(d));
        else if (plug && blow_out_factor * std::fabs(d) > v.capacity)
            v.blow_out_plug();
        return;
    }
    // The liquid has the room the gas gives up: all of it when the gas
    // reaches a tube, none when it is trapped above the tubes' ends. What it
    // gains beyond that room leaves by a tube that leads on, whatever the
    // drawn heights say of the tube ends, or forces the plug out.
    const bool gas_leaves = stub_of(gas) >= 0;
    const chemistry::Stuff* trapped = gas && !gas_leaves ? gas->give_stuff() : nullptr;
    // With capacity 100, liquid 80 and trapped gas 15, the room is 5. If d is 8, the liquid grows
    // by 5 and the other 3 go to the outlet tube, or blow the plug out when there is none. An
    // overfull vessel counts as room 0.
    const double room = std::max(0.0, v.capacity - volume - (trapped ? trapped->volume : 0.0));
    if (plug && d > room) {
        if (room > 0.0)
            t_grow(room);
        if (const int outlet = plug->outlet_stub(); outlet >= 0)
            plug->route(*this, outlet, d - room);
        else
            v.blow_out_plug();
        return;
    }
    // Here the growth fits, or there is no plug. Gas that can escape makes way, so the liquid
    // takes the full change.
    if (gas_leaves) {
        t_grow(d);
        return;
    }
    // Reached only when the gas has no tube. A change of 2 becomes 0.2 before it is routed or
    // grown.
    if (v.flags & kernel::body_condenser)
        d *= condenser_liquid_share;
    if (const int stub = stub_of(this); stub >= 0)
        plug->route(*this, stub, d);
    else
        t_grow(d);
}

// A collector that can fill is tried first. Otherwise the change goes to the owner of the contents
// standing in for it, and liquid without such an owner is poured out.
void Contents::change_volume_collector(double d)
{
    Vessel& v = *owner;
    CollectorLink* collector = v.collector;
    const bool can_fill = collector && collector->can_fill();
    Contents* standing_in = collector ? collector->standing_in() : nullptr;
    if (!is_gas) {
        // A failed instant growth falls through to the routes below, so the liquid's change still
        // finds a place.
        if (can_fill && t_try_instant_grow(d))
            return;
        if (standing_in && standing_in->owner)
            t_to_vessel(*standing_in->owner, d);
        else
            pour_out(d);
        return;
    }
    // Gas that cannot use the collector displaces the vessel's own liquid by the opposite amount:
    // a gain of 2 asks the liquid to grow by -2. Only a vessel without liquid passes the gas on.
    if (can_fill)
        t_to_atmosw(d);
    else if (Incomp* liquid = v.incomp_contents())
        liquid->t_grow(-d);
    else if (standing_in && standing_in->owner) {
        // Bubbles show only for gas going out; gas being drawn in makes none.
        if (d > 0.0)
            standing_in->set_bubbling(collector->mouth_point());
        t_to_vessel(*standing_in->owner, d);
    }
}

// Carries out the links set for this tick, first out and then in, and clears them so that no flow
// runs twice. Returns 0 when our own flow could not be carried out; the in link and the pending
// growth are then left untouched here.
int Contents::do_volume_changes()
{
    if (!alive())
        fatal_error("do_volume_changes");
    // A paired flow is carried out by the end that receives. With these signs we would be giving,
    // so the links stay set until the partner has moved the volume, cleared our side and called
    // this method again.
    if ((in.kind == link_paired && in.amount < 0.0) || (out.kind == link_paired && out.amount > 0.0))
        return 1;
    if (!implement_flow_by_us())
        return 0;
    implement_flow_to_us();
    out.clear();
    in.clear();
    // Only half the pending growth is applied, so 4 adds 2. The rest is not stored; it shows up
    // again as desired volume minus volume on a later tick.
    if (pending_growth != 0.0) {
        volume += pending_growth * 0.5;
        pending_growth = 0.0;
        // The gas space is capacity less liquid, so it must be worked out again after the liquid's
        // volume has changed.
        if (!is_gas && owner)
            if (Contents* gas = owner->gas_space())
                gas->recalc_volume();
    }
    return 1;
}

void Contents::block_flow(const char* message)
{
    // A tap and a funnel only ever give: what the links meant to push into
    // one stays where it is.
    if (!blocked_warned)
        warning(message);
    blocked_warned = true;
}

// A positive amount leaves these contents and a negative one comes in. The answer stays 1 unless a
// removal or transfer reports otherwise, and 0 makes do_volume_changes stop early.
int Contents::implement_flow_by_us()
{
    check("implement_flow_by_us");
    const double a = out.amount;
    int answer = 1;
    switch (out.kind) {
    case link_paired:
        flow_by_pair(a, answer);
        break;
    case link_mid_air:
        flow_by_mid_air(a, answer);
        break;
    case link_tap:
        block_flow("Trying to force liquid into a tap");
        break;
    case link_atmosphere:
        if (a > 0.0) {
            // The room receives its share before remove runs, because removing the last of the
            // contents can take away the mixture being read.
            if (give_stuff() && vent_to_atmosphere() && lab && lab->room_air())
                lab->room_air()->add(*give_stuff(), a);
            answer = remove(a);
        } else {
            create_vol(-a);
        }
        break;
    case link_drain:
        if (a > 0.0)
            answer = remove(a);
        else
            create_vol(-a);
        break;
    case link_vessel:
        flow_by_vessel(a, answer);
        break;
    case link_thistle:
        block_flow("Trying to force liquid into a thistle funnel");
        break;
    default:
        break;
    }
    return answer;
}

// Liquid drawn into a gas space lands in the liquid below it.
void Contents::flow_by_pair(double a, int&)
{
    // The amount is negative on this path, so -a is what we draw: -3 pulls 3 from the partner.
    Contents* target = out.partner;
    if (!target)
        return;
    if (is_gas && !target->is_gas) {
        if (Incomp* liquid = owner->incomp_contents()) {
            // What is drawn in takes its room at once: the gas space that
            // drew it is that much smaller on the next tick, so the gas
            // draws no more than it shrank by while the liquid's growth lags.
            const chemistry::Stuff* drawn = target->give_stuff();
            // Read before the transfer shrinks the source. A pull of 5 from a partner holding 3
            // counts as 3.
            const double moved = drawn ? std::min(-a, drawn->volume) : 0.0;
            target->transfer_vol_to(*liquid, -a);
            liquid->volume += moved;
            recalc_volume();
            liquid->redraw();
        } else if (const chemistry::Stuff* stuff = target->give_stuff()) {
            // Add first, then remove: the portion is described by the partner's own mixture, which
            // the removal may empty.
            owner->add_stuff(-a, *stuff, 1);
            target->remove(-a);
        }
    } else {
        target->transfer_vol_to(*this, -a);
        redraw();
    }
    // The link is read again after the transfer and saved before it is cleared. The partner's in
    // link must go before the call, or it could stop at its paired test or move the same volume
    // again.
    Contents* still = out.kind == link_paired ? out.partner : nullptr;
    out.clear();
    if (still) {
        still->in.clear();
        still->do_volume_changes();
    }
}

void Contents::flow_by_mid_air(double a, int& answer)
{
    if (a <= 0.0) {
        create_vol(-a);
        if (!is_gas)
            set_bubbling(out.point);
        return;
    }
    // The stream request points at the live mixture, so the stream is started before the amount is
    // removed.
    if (!is_gas) {
        if (const chemistry::Stuff* stuff = give_stuff(); stuff && lab) {
            kernel::StreamRequest request;
            request.left = {out.point.x + mid_air_throat_left, out.point.y};
            request.right = {out.point.x + mid_air_throat_right, out.point.y};
            request.head = mid_air_head;
            request.stuff = stuff;
            request.amount = a;
            request.visible = true;
            kernel::apparatus_services().start_stream(*lab, request);
        }
        answer = remove(a);
        return;
    }
    // Gas leaves these contents whether or not it is vented; the test decides only if the room and
    // condenser see it.
    if (vent_to_atmosphere())
        vent_gas(a);
    answer = remove(a);
}

// At a condenser the vapour that condenses drips from its bottom opening and
// the gas that stays gas goes to the room; without one it all goes there.
void Contents::vent_gas(double a)
{
    const chemistry::Stuff* stuff = give_stuff();
    if (!stuff || !lab)
        return;
    if (kernel::RigidBody* condenser = scene_condenser(*lab)) {
        // Condensing works on a copy, leaving our own mixture whole for the caller to remove. If
        // nothing condenses, the full amount goes to the room below.
        chemistry::Stuff condensate(*stuff, a, chemistry::PortionMode::copy);
        chemistry::Stuff uncondensed;
        if (condensate.condense(&uncondensed)) {
            drip_at(*lab, *condenser, condensate);
            uncondensed.recalculate();
            if (lab->room_air() && uncondensed.volume > 0.0)
                lab->room_air()->add(uncondensed, -1.0);
            return;
        }
    }
    if (lab->room_air())
        lab->room_air()->add(*stuff, a);
}

void Contents::flow_by_vessel(double a, int& answer)
{
    Vessel* other = out.vessel;
    if (!other)
        return;
    if (!is_gas) {
        Incomp* liquid = other->incomp_contents();
        if (!liquid)
            return;
        if (a > 0.0) {
            // A refused transfer answers 0, which ends this tick's work before the links are
            // cleared.
            if (!transfer_vol_to(*liquid, a))
                answer = 0;
            else
                liquid->redraw();
        } else if (liquid->transfer_vol_to(*this, -a)) {
            liquid->redraw();
        }
        return;
    }
    if (a > 0.0) {
        if (!other->gas_space())
            other->create_gas();
        if (Contents* gas = other->gas_space())
            answer = transfer_vol_to(*gas, a);
        return;
    }
    // Shrinking gas sucks liquid over from the other vessel, but only while its own vessel holds
    // none. The mixture is again read before it is reduced.
    if (!owner->incomp_contents())
        if (Incomp* liquid = other->incomp_contents()) {
            owner->add_stuff(-a, *liquid->give_stuff(), 1);
            if (liquid->remove(-a))
                liquid->redraw();
        }
}

int Contents::implement_flow_to_us()
{
    // Tested again because implement_flow_by_us has run since the caller's check.
    if (!alive())
        return 1;
    const double a = in.amount;
    switch (in.kind) {
    case link_paired: {
        Contents* source = in.partner;
        if (!source)
            break;
        if (is_gas && !source->is_gas) {
            if (Incomp* liquid = owner->incomp_contents()) {
                source->transfer_vol_to(*liquid, a);
                liquid->redraw();
            } else if (const chemistry::Stuff* stuff = source->give_stuff()) {
                owner->add_stuff(a, *stuff, 1);
                source->remove(a);
            }
        } else {
            source->transfer_vol_to(*this, a);
            redraw();
        }
        Contents* still = in.kind == link_paired ? in.partner : nullptr;
        in.clear();
        if (still) {
            still->out.clear();
            still->do_volume_changes();
        }
        break;
    }
    case link_mid_air:
        // This case and the two after it have no break, so they rely on fatal_error not returning.
        fatal_error("Midair is trying to suck/blow!");
    case link_atmosphere:
        fatal_error("Atmosphere is trying to suck/blow!");
    case link_drain:
        fatal_error("Drain is trying to suck!");
    case link_tap:
    case link_thistle:
        // The tap or funnel does the delivery itself; without a source nothing flows in.
        if (in.source)
            in.source->deliver_into(*this, a, in.point);
        break;
    default:
        break;
    }
    return 1;
}

}  // namespace apparatus
