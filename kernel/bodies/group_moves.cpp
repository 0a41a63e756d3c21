// Moving and turning a group of bodies as one: limits against the bodies
// outside the group, the move or turn with its redraw bookkeeping, and the
// tilt of a group that cannot move straight.

#include <algorithm>
#include <cstdlib>

#include "kernel/bodies/body_array.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {

namespace {

// find_tilt keeps at most this many contacts with bodies outside the group.
constexpr std::size_t max_tilt_records = 40;
// A push within a tenth of a half turn of a contact may reverse the tilt once.
constexpr int reversal_window = ANGLE_180 / 10;
// A tilt under the mouse: at most a quarter of a half turn; others between
// these bounds, and at least a seventh of a half turn after a reversal.
constexpr int max_held_tilt = ANGLE_180 / 4;
constexpr int min_tilt = 100;
constexpr int max_tilt = 500;
constexpr int min_reversed_tilt = ANGLE_180 / 7;
// A push this long or shorter proposes no tilt under the mouse.
constexpr int push_dead_length = 3;
// The redraw sets of a group move: the bodies whose contents the group reaches
// and the group bodies whose contents reach others.
constexpr int touched_capacity = 4;

// A borrowed set of bodies: the array must not delete them.
struct TouchedBodies {
    BodyArray array{touched_capacity};
    ~TouchedBodies() { array.clear(false); }
};

struct TiltRecord {
    Point2D point;
    Angle angle;
    RigidBody* body;
};

BodyScene* scene_of(const RigidBodyList& list)
{
    if (list.scene)
        return list.scene;
    return list.items.empty() ? nullptr : list.items.front()->scene;
}

// The placed bodies outside the group that can meet the group's body.
template <typename F>
void for_each_obstacle(const RigidBodyList& group, RigidBody& body, F f)
{
    BodyScene* scene = scene_of(group);
    if (!scene)
        return;
    BodyIterator walk(scene->bodies(), body_placed, 0);
    while (RigidBody* other = walk.next())
        if (!group.contains(other) && other->collides_with(body))
            f(*other);
}

template <typename F>
void for_each_touched(TouchedBodies& set, F f)
{
    for (int i = 0; i < set.array.count(); ++i)
        if (RigidBody* body = set.array.get(i))
            f(*body);
}

int signed_angle(int a)
{
    return Angle(a).normalised_signed();
}

// Whether turning about p in the sense of q (±1440) presses into the record.
bool presses_into(Point2D p, const TiltRecord& r, int q)
{
    return std::abs(signed_angle(angle_between(p, r.point) - r.angle + q)) < ANGLE_90;
}

}  // namespace

void RigidBodyList::limit_move(int& dx, int& dy) const
{
    const Angle direction = angle_between_coords(0, 0, dx, dy);
    Distance distance = TrigTables::square_root(std::int64_t{dx} * dx + std::int64_t{dy} * dy);
    for (RigidBody* body : items)
        for_each_obstacle(*this, *body,
                          [&](RigidBody& other) { distance = body->limit_distance(other, direction, distance); });
    dx = TrigTables::cosine(direction).scale(distance);
    dy = TrigTables::sine(direction).scale(distance);
}

Rectangle RigidBodyList::move_by(int dx, int dy)
{
    Rectangle rect = Rectangle::empty();
    TouchedBodies reached;
    TouchedBodies reaching;
    for (RigidBody* body : items) {
        body->erase();
        body->collect_contents_touched(reached.array, *this);
        if (body->touches_others(*this))
            reaching.array.add(body);
    }
    // Attached bodies move with their parents.
    for (RigidBody* body : items)
        if (!(body->flags & body_attached))
            rect = unite(rect, body->move_by(dx, dy));
    for (RigidBody* body : items) {
        body->collect_contents_touched(reached.array, *this);
        if (body->touches_others(*this))
            reaching.array.add(body);
    }
    for_each_touched(reached, [&](RigidBody& body) {
        body.erase();
        rect = unite(rect, body.bounds_rectangle());
    });
    for (RigidBody* body : items) {
        if (body->is_vessel())
            body->check_inserted_bodies();
        if (body->flags & body_insertable)
            body->offer_to_vessels();
    }
    for (RigidBody* body : items) {
        if (body->is_vessel())
            body->check_chunks();
        if (body->is_chunk())
            body->offer_to_vessels();
    }
    if (BodyScene* scene = scene_of(*this)) {
        for_each_touched(reaching, [&](RigidBody& body) { scene->queue_rebuild(body); });
        for_each_touched(reached, [&](RigidBody& body) { scene->queue_rebuild(body); });
    }
    for (RigidBody* body : items)
        body->request_redraw();
    for_each_touched(reached, [](RigidBody& body) { body.request_redraw(); });
    return rect;
}

void RigidBodyList::limit_rotation(Angle& angle, Point2D pivot) const
{
    for (RigidBody* body : items) {
        if (angle == 0)
            return;
        for_each_obstacle(*this, *body, [&](RigidBody& other) { body->limit_turn(other, angle, pivot); });
    }
}

Rectangle RigidBodyList::rotate_by(Angle angle, Point2D pivot)
{
    Rectangle rect = Rectangle::empty();
    TouchedBodies reached;
    for (RigidBody* body : items) {
        body->erase();
        body->collect_contents_touched(reached.array, *this);
    }
    for (RigidBody* body : items)
        if (!(body->flags & body_attached))
            rect = unite(rect, body->rotate_by(angle, pivot));
    for (RigidBody* body : items)
        body->collect_contents_touched(reached.array, *this);
    for_each_touched(reached, [](RigidBody& body) { body.erase(); });
    for (RigidBody* body : items) {
        if (body->is_vessel())
            body->check_inserted_bodies();
        if (body->flags & body_insertable)
            body->offer_to_vessels();
    }
    BodyScene* scene = scene_of(*this);
    auto queue = [&](RigidBody& body) {
        if (scene)
            scene->queue_rebuild(body);
        rect = unite(rect, body.bounds_rectangle());
    };
    for (RigidBody* body : items)
        queue(*body);
    for_each_touched(reached, queue);
    for (RigidBody* body : items)
        body->request_redraw();
    for_each_touched(reached, [](RigidBody& body) { body.request_redraw(); });
    return rect;
}

bool RigidBodyList::find_tilt(Angle& angle, Point2D& pivot, const Segment2D& push, TiltMode mode) const
{
    BodyScene* scene = scene_of(*this);
    if (!scene)
        return false;
    std::vector<TiltRecord> records;
    for (RigidBody* body : items) {
        if (!(body->flags & body_falls) || (body->flags & body_clamped) || !(body->flags & body_rotatable))
            return false;
        const int index = index_of_body(*scene, *body);
        if (index < 0)
            return false;
        ContactList& contacts = scene->contacts();
        contacts.begin_walk(index);
        while (const Contact* contact = contacts.next_contact()) {
            RigidBody* other = body_at(*scene, contact->first.body);
            if (other && !contains(other) && records.size() < max_tilt_records)
                records.push_back({contact->point, contact->angle, body});
        }
    }
    if (records.empty())
        return angle != 0;

    const bool derive = mode == TiltMode::derive_angle;
    const Angle phi = angle_between(push.start, push.end);
    Point2D p = derive ? records.front().point : pivot;
    RigidBody* p_body = derive ? records.front().body : nullptr;
    int delta = signed_angle(angle_between(pivot, p) - phi);
    bool clockwise = derive ? delta < 0 : angle < 0;

    // The pivot is the contact farthest round in the turning sense.
    for (const TiltRecord& r : records) {
        if (r.point == p || !presses_into(p, r, clockwise ? -ANGLE_90 : ANGLE_90))
            continue;
        p = r.point;
        p_body = r.body;
        delta = signed_angle(angle_between(pivot, p) - phi);
        if (derive)
            clockwise = delta < 0;
    }

    // A turn about p must not press into another contact; a push almost
    // straight at two contacts may try the other sense once.
    bool reversed = false;
    for (bool first_pass = true;; first_pass = false) {
        bool reversal = false;
        for (const TiltRecord& r : records) {
            if (r.point == p || !presses_into(p, r, clockwise ? -ANGLE_90 : ANGLE_90))
                continue;
            const bool may_reverse = first_pass && derive && p_body != scene->current_body() &&
                                     std::abs(delta) < reversal_window &&
                                     std::abs(signed_angle(angle_between(pivot, r.point) - phi)) < reversal_window &&
                                     !p_body->tilt_flipped;
            if (!may_reverse)
                return false;
            reversal = true;
        }
        if (!reversal)
            break;
        p_body->tilt_flipped = 1;
        clockwise = !clockwise;
        reversed = true;
    }

    if (derive) {
        int tilt = 0;
        if (p_body == scene->current_body()) {
            const int length = std::max(push.length() - push_dead_length, 0);
            tilt = std::min(std::abs(delta) * length / 64, max_held_tilt);
        } else {
            tilt = std::clamp(std::abs(delta), min_tilt, max_tilt);
            if (reversed)
                tilt = std::max(tilt, min_reversed_tilt);
            // Not past the point where p stands straight above the pivot.
            tilt = std::min(tilt, std::abs(signed_angle(angle_between(pivot, p) - ANGLE_90)));
        }
        angle = clockwise ? -tilt : tilt;
    }
    pivot = p;
    return true;
}

}  // namespace kernel
