// The step every motion request goes through: a body (with what rests on it
// and what is attached to it) moves as far as the others let it, tilts over
// an edge when it cannot, or comes to rest; a body held by the mouse passes
// through others until it first overlaps one, which turns the drag into a
// group drag or a noted transfer of its contents.

#include <cstdlib>

#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/messages.h"

namespace kernel {

namespace {

// One step of a body that is not held falls at most this far.
constexpr int max_fall = 100;
// Tilt damping: a large tilt is slowed by this much, a middling one halved
// towards it.
constexpr int damping_step = 32;
constexpr int damping_halving = 96;
// A turn ending within this many sixteenths of a degree of upright ends upright.
constexpr int upright_snap = 20;
// A sealed neck vessel refuses a pour this much larger than its free volume.
constexpr double pour_margin = 1.05;

}  // namespace

int damp_tilt(int t)
{
    if (std::abs(t) > damping_halving)
        return t > 0 ? t - damping_step : t + damping_step;
    if (std::abs(t) > damping_step)
        return t > 0 ? (t + damping_step) / 2 : (t - damping_step) / 2;
    return t;
}

int snap_upright(Angle angle, int t)
{
    const int a = angle + t;
    if (a >= -upright_snap && a <= upright_snap)
        return -angle;
    if (a >= ANGLE_360 - upright_snap && a <= ANGLE_360 + upright_snap)
        return Angle(-angle).normalised();
    return t;
}

namespace {

double volume_of(const chemistry::Stuff* stuff)
{
    return stuff ? stuff->volume : 0.0;
}

// The body and what rests on it, for a step that carries its load: a falling
// body not under the mouse moves with whatever it rests on, once all it rests
// on moves. True when the group grew.
bool add_carried_load(RigidBodyList& group, const RigidBody* current)
{
    bool grew = false;
    group.cursor = 0;
    while (RigidBody* body = group.next()) {
        for (RigidBody* above : body->carried.items) {
            if ((above->flags & body_falls) && above != current && !group.contains(above) &&
                above->rests_only_on(group)) {
                group.add(above);
                grew = true;
            }
        }
    }
    return grew;
}

// For a turn everything resting on the group alone turns with it; a body met
// again moves to the end. True when any was met.
bool add_turned_load(RigidBodyList& group)
{
    bool grew = false;
    group.cursor = 0;
    while (RigidBody* body = group.next()) {
        for (RigidBody* above : body->carried.items) {
            if (!group.contains(above) && !above->rests_only_on(group))
                continue;
            if (group.contains(above))
                group.remove(above);
            group.add(above);
            grew = true;
        }
    }
    return grew;
}

Point2D average_cog(const RigidBodyList& group)
{
    std::int64_t x = 0;
    std::int64_t y = 0;
    for (const RigidBody* body : group.items) {
        x += body->give_cog().x;
        y += body->give_cog().y;
    }
    const std::int64_t n = group.count();
    return {static_cast<Distance>(x / n), static_cast<Distance>(y / n)};
}

void start_group_drag(RigidBody& body, RigidBody* obstacle, const RigidBodyList& group, int dx, int dy, int dx0,
                      int dy0)
{
    // The group leaves the placed array: its contacts go first, so none is
    // left naming the indices it vacates.
    BodyScene& scene = *body.scene;
    const RigidBodyList lifted = group;
    scene.contacts().remove_group(scene, lifted);
    body.begin_group_drag(obstacle, lifted, dx, dy, dx0, dy0);
}

// The body was stopped (or, held, overlapped the obstacle) on its way: the
// drag turns into a group drag, noting a transfer when the held vessel's
// contents could pour into the upright vessel in the way.
void offer_group_drag(RigidBody& body, RigidBody* obstacle, const RigidBodyList& group, int dx, int dy, int dx0,
                      int dy0)
{
    BodyScene& scene = *body.scene;
    RigidBody* const held = scene.current_body();
    const bool in_the_way = obstacle && !(obstacle->flags & body_bench);
    const chemistry::Stuff* poured = held && held->is_vessel() ? held->give_liquid_stuff() : nullptr;
    if (obstacle && obstacle->is_vessel() && !obstacle->is_pipette() && !(obstacle->flags & body_condenser) &&
        poured) {
        const double free_volume = obstacle->give_capacity() - volume_of(obstacle->give_liquid_stuff());
        const bool sealed_neck = (obstacle->flags & body_neck_vessel) && (obstacle->flags & body_sealed);
        const bool too_full = sealed_neck && volume_of(poured) * pour_margin > free_volume;
        if (!too_full) {
            if (&body != held)
                return;
            if (obstacle->angle < ANGLE_90 || obstacle->angle > ANGLE_270) {
                scene.transfer_note() = {1, held, obstacle};
                start_group_drag(body, obstacle, group, dx, dy, dx0, dy0);
                return;
            }
        }
    }
    if (&body == held && in_the_way) {
        scene.transfer_note().flag = 0;
        start_group_drag(body, obstacle, group, dx, dy, dx0, dy0);
    }
}

// Contacts entered afresh between the moved bodies and every placed body.
void enter_contacts(BodyScene& scene, const RigidBodyList& group)
{
    for (RigidBody* body : group.items) {
        BodyIterator walk(scene.bodies(), body_placed, 0);
        while (RigidBody* other = walk.next())
            if (other != body && other->collides_with(*body))
                body->update_contacts(*other);
    }
}

}  // namespace

Rectangle RigidBody::try_move(int& dx, int& dy, int& moved, bool no_limit)
{
    const int dx0 = dx;
    const int dy0 = dy;
    moved = 1;
    if (!(flags & body_falls) || (dx == 0 && dy == 0)) {
        flags &= ~std::uint32_t{body_unsettled};
        return Rectangle::empty();
    }
    if (!scene)
        fatal_error("Moving a body outside a scene");
    ContactList& contacts = scene->contacts();
    RigidBody* const current = scene->current_body();
    RigidBodyList load;
    RigidBodyList own;
    collect_attached(load);
    collect_attached(own);
    const bool carries = add_carried_load(load, current);
    // Held and carrying nothing along (what leans on it stands on something
    // else too), it passes through the others until it overlaps one.
    const bool held_alone = !carries && attached.empty() && !(flags & body_insertable) && current == this;

    if (!held_alone && dx == 0 && dy < -max_fall)
        dy = -max_fall;
    if (bounds.min_y + dy < 0)
        dy = -bounds.min_y;

    Rectangle rect = Rectangle::empty();
    RigidBodyList* group = &load;
    RigidBody* hit = nullptr;
    int made_dx = 0;
    int made_dy = 0;
    if (held_alone) {
        erase();
        rect = move_by(dx, dy);
        group = &own;
        made_dx = dx;
        made_dy = dy;
        hit = find_overlapping_body();
        if (!hit)
            paint();
    } else {
        made_dx = dx;
        made_dy = dy;
        if (!no_limit)
            load.limit_move(made_dx, made_dy);
        bool turned = false;
        Angle proposed = 0;
        Point2D pivot;
        if (made_dx != 0 || made_dy != 0) {
            for (RigidBody* body : load.items) {
                contacts.remove_body(*scene, index_of_body(*scene, *body), -1);
                body->tilt_flipped = 0;
            }
            rect = load.move_by(made_dx, made_dy);
            dx = made_dx;
            dy = made_dy;
        } else {
            // Contacts are searched for after a move, so a group put down
            // touching another body (placed on the bench top, or on a body
            // resting there) has none yet: it could neither rest nor tilt on
            // what stops it, and would stay unsettled for good.
            if (!contacts.first_outside_contact(*scene, load))
                enter_contacts(*scene, load);
            pivot = average_cog(load);
            bool can_tilt = load.find_tilt(proposed, pivot, {pivot, pivot + Point2D{dx0, dy0}}, TiltMode::derive_angle);
            if (!can_tilt && carries) {
                group = &own;
                pivot = cog;
                proposed = 0;
                can_tilt = own.find_tilt(proposed, pivot, {pivot, pivot + Point2D{dx0, dy0}}, TiltMode::derive_angle);
            }
            Angle t = proposed;
            if (can_tilt && !(flags & body_carried))
                group->limit_rotation(t, pivot);
            if (!can_tilt || (flags & body_carried) || t == 0) {
                for (RigidBody* body : load.items)
                    body->fall_speed = 0.0;
                tilt_flipped = 0;
                // Stopped by an outline it has sunk into (rounding in a group
                // turn can leave one a pixel or two inside another's corner,
                // past the reach of the contact search) the group touches
                // nothing outside it: it would hang there for good, as only a
                // lost contact unsettles a body, so it waits instead.
                const bool sunk = (dx != 0 || dy != 0) && !contacts.first_outside_contact(*scene, load);
                if (!sunk)
                    flags &= ~std::uint32_t{body_unsettled};
                settle_connections();
                moved = 0;
                return Rectangle::empty();
            }
            t = snap_upright(angle, damp_tilt(t));
            contacts.remove_group(*scene, *group);
            rect = group->rotate_by(t, pivot);
            turned = true;
            dx = 0;
            dy = 0;
        }
        enter_contacts(*scene, *group);
        if (turned)
            contacts.rotation_impact_sound(*scene, *group, pivot, proposed);
        else
            contacts.move_impact_sound(*scene, *group, made_dx, made_dy);
        made_dx = dx;
        made_dy = dy;
    }

    if (hit || made_dx != dx0 || made_dy != dy0)
        offer_group_drag(*this, hit ? hit : contacts.first_outside_contact(*scene, *group), load, made_dx, made_dy, dx0,
                         dy0);
    return rect;
}

Rectangle RigidBody::rotate_with_contacts(Angle angle_step, Point2D pivot)
{
    if (angle_step == 0)
        return Rectangle::empty();
    RigidBodyList load;
    RigidBodyList own;
    collect_attached(load);
    collect_attached(own);
    const bool carries = add_turned_load(load);
    RigidBodyList* group = &load;
    Angle t = angle_step;
    if (!load.find_tilt(t, pivot, {}, TiltMode::angle_given)) {
        if (!carries || !own.find_tilt(t, pivot, {}, TiltMode::angle_given))
            return Rectangle::empty();
        group = &own;
    }
    ContactList& contacts = scene->contacts();
    contacts.remove_group(*scene, *group);
    group->limit_rotation(t, pivot);
    t = damp_tilt(t);
    const Rectangle rect = group->rotate_by(t, pivot);
    enter_contacts(*scene, *group);
    contacts.rotation_impact_sound(*scene, *group, pivot, angle_step);
    return rect;
}

}  // namespace kernel
