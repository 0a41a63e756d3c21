// Which bodies rest on which and which are attached, the per-body parts of the
// group moves (how far a body may travel or turn before it meets another), the
// weight a body carries, and the pixel overlap of a body held by the mouse.

#include <algorithm>

#include "kernel/bodies/body_array.h"
#include "kernel/image/palette_indices.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {

namespace {

// The thickened outline of the collision mask.
constexpr std::uint8_t collision_index = 229;

}  // namespace

void RigidBody::add_carried(RigidBody& body)
{
    if (!carried.contains(&body))
        carried.add(&body);
}

void RigidBody::add_support(RigidBody& body)
{
    if (!supports.contains(&body))
        supports.add(&body);
}

void RigidBody::remove_carried(RigidBody& body)
{
    if (carried.contains(&body))
        carried.remove(&body);
}

void RigidBody::remove_support(RigidBody& body)
{
    if (supports.contains(&body))
        supports.remove(&body);
}

bool RigidBody::rests_only_on(const RigidBodyList& group) const
{
    return std::all_of(supports.items.begin(), supports.items.end(),
                       [&group](const RigidBody* below) { return group.contains(below); });
}

void RigidBody::collect_attached(RigidBodyList& list)
{
    list.add(this);
    for (RigidBody* child : attached.items)
        if (!list.contains(child))
            child->collect_attached(list);
}

Distance RigidBody::limit_distance(const RigidBody& other, Angle direction, Distance distance) const
{
    const Distance dx = TrigTables::cosine(direction).scale(distance);
    const Distance dy = TrigTables::sine(direction).scale(distance);
    const BoundingBox swept = bounds.stretched(dx, dy);
    if (!swept.overlaps(other.bounds))
        return distance;
    for (int i = 0; i < part_count; ++i)
        for (int j = 0; j < other.part_count; ++j)
            parts[i]->move_clearance(*other.parts[j], direction, distance, swept, other.bounds);
    return distance;
}

bool RigidBody::limit_turn(const RigidBody& other, Angle& turn, Point2D pivot) const
{
    if (!bounds.rotated(pivot.x, pivot.y, turn).overlaps(other.bounds))
        return false;
    bool limited = false;
    for (int i = 0; i < part_count; ++i)
        for (int j = 0; j < other.part_count; ++j)
            limited = parts[i]->turn_clearance(*other.parts[j], pivot.x, pivot.y, turn) || limited;
    return limited;
}

double RigidBody::give_load() const
{
    // A body met again moves to the end, so each is counted once. The walk
    // position stays put when an earlier entry leaves: it only grows, and the
    // stack only grows by bodies not yet in it, so a parent and child (which
    // carry each other) cannot keep the walk going.
    std::vector<const RigidBody*> stack{this};
    for (std::size_t i = 0; i < stack.size(); ++i) {
        for (const RigidBody* above : stack[i]->carried.items) {
            const auto found = std::find(stack.begin(), stack.end(), above);
            if (found != stack.end())
                stack.erase(found);
            stack.push_back(above);
        }
    }
    // A body attached to this one names it among its supports, but it hangs
    // from it: a stoppered flask on the pan stands on the pan alone.
    double load = 0.0;
    for (const RigidBody* body : stack) {
        const auto standing_on = std::count_if(body->supports.items.begin(), body->supports.items.end(),
                                               [body](const RigidBody* below) { return below->parent != body; });
        if (standing_on == 1)
            load += body->give_mass();
        else if (standing_on >= 2)
            load += body->give_mass() / 2.0;
    }
    return load;
}

void RigidBody::build_collision_mask()
{
    if ((flags & body_without_parts) || collision_mask)
        return;
    shift_to(0, 0);
    collision_mask = std::make_unique<IndexedImage>(bounds.max_x - bounds.min_x + 1, bounds.max_y - bounds.min_y + 1,
                                                    palette_index::transparent, false);
    for (int i = 0; i < part_count; ++i)
        collision_mask->draw_polycurve_thick(*parts[i], collision_index);
    shift_back(0, 0);
}

bool RigidBody::overlaps_at(const RigidBody& other, int dx, int dy)
{
    build_collision_mask();
    BoundingBox moved = other.bounds;
    moved.offset(dx, dy);
    if (!collision_mask || !moved.overlaps(bounds))
        return false;
    for (int j = 0; j < other.part_count; ++j)
        if (collision_mask->polycurve_hits_pixel(*other.parts[j], bounds.give_min(), dx, dy))
            return true;
    return false;
}

bool RigidBody::collect_contents_touched(BodyArray& array, const RigidBodyList& exclude) const
{
    if (!scene)
        return false;
    bool found = false;
    BodyIterator walk(scene->bodies(), 0, 0);
    while (RigidBody* body = walk.next()) {
        if (exclude.contains(body) || !body->touches_contents(bounds_rectangle()))
            continue;
        array.add(body);
        found = true;
    }
    return found;
}

}  // namespace kernel
