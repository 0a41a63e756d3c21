#include "kernel/bodies/contact_list.h"

#include <algorithm>
#include <cstdlib>

#include "kernel/bodies/body_array.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/bodies/sound.h"

namespace kernel {

namespace {

// Impact sizes: a move of |dx| + |dy| below gentle_move is silent, above
// hard_move it knocks hard; a turn's size is |step| × the lever to the contact.
constexpr int gentle_move = 2;
constexpr int hard_move = 30;
constexpr int gentle_turn = 3 * ANGLE_90;
constexpr int hard_turn = 14 * ANGLE_90;
// The top-pan balance adds up at most this many bodies on its pan.
constexpr std::size_t max_loading_bodies = 10;
// Each stored contact takes at least 42 bytes; a size beyond what is left is
// a damaged document.
constexpr std::size_t min_contact_bytes = 42;

bool rests_first_on_second(Angle angle)
{
    const Angle a = angle.normalised();
    return a > ANGLE_0 && a < ANGLE_180;
}

bool rests_second_on_first(Angle angle)
{
    return angle.normalised() > ANGLE_180;
}

bool can_rest(const RigidBody& body)
{
    return (body.flags & body_falls) && !(body.flags & body_clamped);
}

void rest_on(RigidBody& upper, RigidBody& lower)
{
    upper.add_support(lower);
    lower.add_carried(upper);
}

void stop_resting_on(RigidBody& upper, RigidBody& lower)
{
    upper.remove_support(lower);
    lower.remove_carried(upper);
}

// Whether the point at a contact moves towards the other body when the group
// turns in the sense of q (+1440 or −1440) about the pivot.
bool turns_into(Point2D pivot, const Contact& contact, int q)
{
    const int e = Angle(angle_between(pivot, contact.point) - contact.angle + q).normalised_signed();
    return std::abs(e) < ANGLE_90;
}

}  // namespace

RigidBody* body_at(BodyScene& scene, int index)
{
    BodyArray& bodies = scene.bodies();
    if (index < 0 || index >= bodies.count())
        return nullptr;
    return bodies.get(index);
}

int index_of_body(BodyScene& scene, const RigidBody& body)
{
    return scene.bodies().index_of(&body);
}

void ContactList::clear()
{
    items.clear();
    items.shrink_to_fit();
    iterator_index = 0;
    iterator_body = -1;
    spare_a = 0;
    spare_b = -1;
}

void ContactList::add(const Contact& contact)
{
    const bool known = std::any_of(items.begin(), items.end(), [&](const Contact& c) {
        return c.point == contact.point && c.first == contact.first && c.second == contact.second;
    });
    if (!known)
        items.push_back(contact);
}

void ContactList::add_contacts(const std::vector<Contact>& found, BodyScene& scene)
{
    if (found.empty())
        return;
    bool first_above = false;
    bool second_above = false;
    for (const Contact& contact : found) {
        first_above = first_above || rests_first_on_second(contact.angle);
        second_above = second_above || rests_second_on_first(contact.angle);
        add(contact);
    }
    RigidBody* q = body_at(scene, found.front().first.body);
    RigidBody* r = body_at(scene, found.front().second.body);
    if (!q || !r)
        return;
    if (first_above && can_rest(*q))
        rest_on(*q, *r);
    if (second_above && can_rest(*r))
        rest_on(*r, *q);
}

void ContactList::remove_body(BodyScene& scene, int index, int partner)
{
    if (index == -1)
        return;
    auto matches = [&](const Contact& c) {
        if (partner == -1)
            return c.first.body == index || c.second.body == index;
        return (c.first.body == index && c.second.body == partner) ||
               (c.first.body == partner && c.second.body == index);
    };
    std::vector<Contact> kept;
    kept.reserve(items.size());
    for (const Contact& contact : items) {
        if (!matches(contact)) {
            kept.push_back(contact);
            continue;
        }
        const int other = contact.first.body == index ? contact.second.body : contact.first.body;
        if (RigidBody* body = body_at(scene, other))
            body->flags |= body_unsettled;
        RigidBody* q = body_at(scene, contact.first.body);
        RigidBody* r = body_at(scene, contact.second.body);
        if (!q || !r)
            continue;
        if (rests_first_on_second(contact.angle))
            stop_resting_on(*q, *r);
        else if (rests_second_on_first(contact.angle))
            stop_resting_on(*r, *q);
    }
    items = std::move(kept);
    iterator_index = std::min(iterator_index, size());
}

void ContactList::remove_group(BodyScene& scene, const RigidBodyList& group)
{
    for (const RigidBody* body : group.items)
        remove_body(scene, index_of_body(scene, *body), -1);
}

void ContactList::begin_walk(int body)
{
    iterator_index = 0;
    iterator_body = body;
}

Contact* ContactList::next_contact()
{
    while (iterator_index >= 0 && iterator_index < size()) {
        Contact& contact = items[static_cast<std::size_t>(iterator_index++)];
        if (contact.second.body == iterator_body)
            return &contact;
        if (contact.first.body == iterator_body) {
            contact.swap_ends();
            return &contact;
        }
    }
    return nullptr;
}

std::optional<FreeDirections> ContactList::free_directions(BodyScene& scene, int index, const RigidBodyList* ignore)
{
    bool any = false;
    int start = 0;
    int end = ANGLE_360 - 1;
    begin_walk(index);
    while (const Contact* contact = next_contact()) {
        if (ignore && ignore->contains(body_at(scene, contact->first.body)))
            continue;
        // Free is the half turn pointing away from the other body.
        int s = contact->angle - 10080;
        int e = s + ANGLE_180;
        if (!any) {
            while (s < 0) {
                s += ANGLE_360;
                e += ANGLE_360;
            }
            start = s;
            end = e;
            any = true;
            continue;
        }
        while (e <= start) {
            s += ANGLE_360;
            e += ANGLE_360;
        }
        start = std::max(start, s);
        end = std::min(end, e);
        if (start >= ANGLE_360) {
            start -= ANGLE_360;
            end -= ANGLE_360;
        }
    }
    if (end < start)
        return std::nullopt;
    return FreeDirections{Angle(start).normalised(), end - start + 1};
}

RigidBody* ContactList::first_outside_contact(BodyScene& scene, const RigidBodyList& group)
{
    for (const RigidBody* body : group.items) {
        if (body->flags & body_without_parts)
            continue;
        begin_walk(index_of_body(scene, *body));
        while (const Contact* contact = next_contact()) {
            RigidBody* other = body_at(scene, contact->first.body);
            if (other && !group.contains(other))
                return other;
        }
    }
    return nullptr;
}

bool ContactList::knock(BodyScene& scene, const Contact& contact, Impact impact)
{
    RigidBody* other = body_at(scene, contact.first.body);
    const bool wooden = other && (other->flags & body_wooden);
    if (impact == Impact::hard) {
        if (other)
            other->set_touched(1);
        if (RigidBody* self = body_at(scene, contact.second.body))
            self->set_touched(1);
        scene.play_sound(wooden ? snd_glwood : snd_chink);
        return true;
    }
    scene.play_sound(wooden ? snd_glwoodq : snd_chinkq);
    return false;
}

void ContactList::move_impact_sound(BodyScene& scene, const RigidBodyList& group, int dx, int dy)
{
    const int size = std::abs(dx) + std::abs(dy);
    if (size < gentle_move)
        return;
    const Impact impact = size > hard_move ? Impact::hard : Impact::gentle;
    const Angle phi = angle_between_coords(0, 0, dx, dy);
    for (const RigidBody* body : group.items) {
        if (body->flags & body_without_parts)
            continue;
        begin_walk(index_of_body(scene, *body));
        while (const Contact* contact = next_contact()) {
            RigidBody* other = body_at(scene, contact->first.body);
            if (other && group.contains(other))
                continue;
            if (std::abs(Angle(phi - contact->angle).normalised_signed()) >= ANGLE_90)
                continue;
            if (knock(scene, *contact, impact))
                return;
        }
    }
}

void ContactList::rotation_impact_sound(BodyScene& scene, const RigidBodyList& group, Point2D pivot, int step)
{
    const int q = step > 0 ? ANGLE_90 : -ANGLE_90;
    for (const RigidBody* body : group.items) {
        if (body->flags & body_without_parts)
            continue;
        begin_walk(index_of_body(scene, *body));
        while (const Contact* contact = next_contact()) {
            RigidBody* other = body_at(scene, contact->first.body);
            if (other && group.contains(other))
                continue;
            if (contact->point == pivot || !turns_into(pivot, *contact, q))
                continue;
            const std::int64_t lever = std::abs(pivot.x - contact->point.x) + std::abs(pivot.y - contact->point.y);
            const std::int64_t size = std::abs(step * lever);
            if (size < gentle_turn)
                continue;
            if (knock(scene, *contact, size > hard_turn ? Impact::hard : Impact::gentle))
                return;
        }
    }
}

double ContactList::load_on(BodyScene& scene, int index, int part, int edge)
{
    if (index < 0)
        return -1.0;
    std::vector<int> loading;
    begin_walk(index);
    while (const Contact* contact = next_contact()) {
        if (loading.size() >= max_loading_bodies)
            break;
        const ContactEnd& own = contact->second;
        if (own.part != part || (own.edge != edge && own.edge != edge - 1))
            continue;
        if (std::find(loading.begin(), loading.end(), contact->first.body) == loading.end())
            loading.push_back(contact->first.body);
    }
    double load = 0.0;
    for (const int other : loading) {
        begin_walk(other);
        while (next_contact()) {
        }
        if (const RigidBody* body = body_at(scene, other))
            load += body->give_load();
    }
    return load;
}

void ContactList::store(platform::ArchiveWriter& out) const
{
    out.write_i32(size());
    out.write_i32(iterator_index);
    out.write_i32(iterator_body);
    out.write_i32(spare_a);
    out.write_i32(spare_b);
    for (const Contact& contact : items)
        write_contact(out, contact);
}

void ContactList::load(platform::ArchiveReader& in)
{
    const std::int32_t count = in.read_i32();
    ContactList fresh;
    fresh.iterator_index = in.read_i32();
    fresh.iterator_body = in.read_i32();
    fresh.spare_a = in.read_i32();
    fresh.spare_b = in.read_i32();
    if (count < 0 || static_cast<std::size_t>(count) > in.remaining() / min_contact_bytes)
        in.fail("Bad size of the contact list");
    if (fresh.iterator_index < 0 || fresh.iterator_index > count)
        in.fail("Bad walk position of the contact list");
    fresh.items.reserve(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i)
        fresh.items.push_back(read_contact(in));
    *this = std::move(fresh);
}

}  // namespace kernel
