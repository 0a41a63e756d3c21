// Moving bodies through the laboratory: the translation and turn of one body
// with everything attached to it, the try-to-move step that the motion pass,
// the mouse drag and explosions use (falls, stops, tilts, carries, knocks),
// the body's own queued step and the drops that hang on its edges.

#include <cstdlib>

#include "kernel/bodies/body_array.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/drop.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/messages.h"

namespace kernel {

namespace {

// The motion pass's fall accelerates by this much per pass.
constexpr double fall_acceleration = 20.0;

}  // namespace

int RigidBody::advance_fall_speed()
{
    fall_speed += fall_acceleration;
    return static_cast<int>(fall_speed);
}

void RigidBody::leave_supports()
{
    for (RigidBody* support : supports.items)
        support->carried.remove(this);
    supports.clear();
}

Rectangle RigidBody::move_by(int dx, int dy)
{
    leave_supports();
    BodyIterator others(scene->bodies(), 0, 0);
    while (RigidBody* other = others.next()) {
        if (other == this || !other->bounds.overlaps(bounds))
            continue;
        other->erase();
        scene->queue_rebuild(*other);
    }
    BodyDocument* document = scene->document();
    if (document && document->marked_vessel() == this)
        document->mark_frame_stale();
    release_drops();

    Rectangle rect = bounds_rectangle();
    if (parent) {
        transform = relative_transform.compose(parent->transform);
    } else {
        Transform2D step;
        step.set_translation(dx, dy);
        transform = transform.compose(step);
    }
    update_geometry();
    update_business_ends();
    if (slider_part > 0 && document)
        document->move_handle(*this, dx, dy);
    attached.cursor = 0;
    while (RigidBody* child = attached.next())
        rect = unite(rect, child->move_by(dx, dy));
    if (dx > 0)
        rect.right += dx;
    else
        rect.left += dx;
    if (dy > 0)
        rect.top += dy;
    else
        rect.bottom += dy;
    if (is_bunsen())
        if (ForegroundObject* flame = give_flame())
            flame->move_by(dx, dy);
    if (!drawing_mask)
        build_mask();
    return rect;
}

Rectangle RigidBody::rotate_by(Angle a, Point2D pivot)
{
    leave_supports();
    if (BodyDocument* document = scene->document(); document && document->marked_vessel() == this)
        document->mark_frame_stale();
    Rectangle rect = bounds_rectangle();
    angle = Angle(angle + a).normalised();
    if (parent) {
        transform = relative_transform.compose(parent->transform);
    } else {
        Transform2D turn;
        turn.set_rotation(pivot, a);
        transform = transform.compose(turn);
    }
    update_geometry();
    for (int i = 0; i < drop_count; ++i) {
        const DropRecord& record = drops[i];
        const PolyEdge& edge = parts[record.part]->edge(record.edge);
        record.drop->centre_on(record.at_start ? edge.give_second_point() : edge.give_next_second_point());
    }
    update_business_ends();
    attached.cursor = 0;
    while (RigidBody* child = attached.next())
        rect = unite(rect, child->rotate_by(a, pivot));
    build_mask();
    return rect;
}

void RigidBody::update_contacts(RigidBody& other)
{
    if (!bounds.overlaps(other.bounds))
        return;
    const int this_index = index_of_body(*scene, *this);
    const int other_index = index_of_body(*scene, other);
    for (int i = 0; i < part_count; ++i)
        for (int j = 0; j < other.part_count; ++j)
            scene->contacts().add_contacts(parts[i]->find_contacts(*other.parts[j], this_index, other_index, i, j),
                                           *scene);
    // A parent and its child always count as resting on each other.
    for (RigidBody* child : attached.items) {
        add_carried(*child);
        add_support(*child);
        child->add_carried(*this);
        child->add_support(*this);
    }
}

RigidBody* RigidBody::find_overlapping_body()
{
    BodyIterator walk(scene->bodies(), body_placed, body_bench);
    while (RigidBody* other = walk.next())
        if (other != this && other->bounds.overlaps(bounds) && other->overlaps_at(*this, 0, 0))
            return other;
    return nullptr;
}

void RigidBody::schedule_process(int delay)
{
    if (!pending_process && scene)
        pending_process = scene->queue_process(*this, ProcessQueue::delayed, delay);
}

void RigidBody::schedule_process_now()
{
    if (!pending_process && scene)
        pending_process = scene->queue_process(*this, ProcessQueue::current, 0);
}

void RigidBody::schedule_process_next_tick()
{
    if (!pending_process && scene)
        pending_process = scene->queue_process(*this, ProcessQueue::next_tick, 0);
}

void queue_process_after_load()
{
    for (RigidBody* body : process_after_load)
        body->after_load();
    process_after_load.clear();
}

bool RigidBody::add_drop(int part, int edge, std::unique_ptr<Drop> drop, int at_start)
{
    // A drop the body cannot hold falls at once rather than being lost.
    if (drop_count == max_body_drops || find_drop(part, edge)) {
        drop->fall_from(*this);
        return false;
    }
    drops[drop_count++] = {part, edge, std::move(drop), at_start};
    return true;
}

void RigidBody::delete_drop(int part, int edge)
{
    for (int i = 0; i < drop_count; ++i) {
        if (drops[i].part != part || drops[i].edge != edge)
            continue;
        for (int j = i; j + 1 < drop_count; ++j)
            drops[j] = std::move(drops[j + 1]);
        drops[--drop_count] = {};
        return;
    }
    fatal_error("Could not find drop to delete");
}

Drop* RigidBody::find_drop(int part, int edge) const
{
    for (int i = 0; i < drop_count; ++i)
        if (drops[i].part == part && drops[i].edge == edge)
            return drops[i].drop.get();
    return nullptr;
}

void RigidBody::release_drops()
{
    const int count = drop_count;
    drop_count = 0;
    for (int i = 0; i < count; ++i) {
        const std::unique_ptr<Drop> drop = std::move(drops[i].drop);
        drops[i] = {};
        drop->fall_from(*this);
    }
}

}  // namespace kernel
