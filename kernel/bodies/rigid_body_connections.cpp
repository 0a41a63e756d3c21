// A body's connection points as the rest of the laboratory sees them: the
// liquids its business ends dip into, the pipes and wires told that it came
// to rest, and the stub under the pointer while the user lays a pipe or wire.

#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/connections/connection.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/stubs.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace kernel {

namespace {

// Bodies that measure or pipe what they dip into keep no copy of it.
constexpr std::uint32_t keeps_no_copy = body_thermometer | body_gas_collector | body_pipe_ends;

bool in_box(const BoundingBox& box, Point2D p)
{
    return p.x >= box.min_x && p.x <= box.max_x && p.y >= box.min_y && p.y <= box.max_y;
}

}  // namespace

int RigidBody::give_stub_count() const
{
    const auto* own = dynamic_cast<const Stubs*>(stubs.get());
    return own ? own->count : 0;
}

Stub& RigidBody::give_stub(int index)
{
    auto* own = dynamic_cast<Stubs*>(stubs.get());
    if (!own || index < 0 || index >= own->count)
        fatal_error("No such stub on the body");
    return own->stubs[static_cast<std::size_t>(index)];
}

void RigidBody::update_business_ends()
{
    auto* ends = dynamic_cast<BusEnds*>(bus_ends.get());
    if (!ends || !scene)
        return;
    BodyArray& all = scene->bodies();
    for (int e = 0; e < ends->count; ++e) {
        BEnd& end = ends->ends[static_cast<std::size_t>(e)];
        const Rectangle tip = Rectangle::of(end.box);
        IncompHost* reached = nullptr;
        for (int i = 0; i < all.count(); ++i) {
            RigidBody* other = all.get(i);
            if (!other || other == this || !(other->flags & body_has_contents) || !other->touches_liquid(tip))
                continue;
            const chemistry::Stuff* liquid = other->give_liquid_stuff();
            if (!(flags & keeps_no_copy) && liquid)
                end.stuff = std::make_unique<chemistry::Stuff>(*liquid, 0.0, chemistry::PortionMode::copy);
            const auto* vessel = dynamic_cast<const VesselBody*>(other);
            reached = vessel ? vessel->give_incomp() : nullptr;
        }
        end.incomp = reached;
    }
}

void RigidBody::settle_connections()
{
    for (int i = 0; i < give_stub_count(); ++i) {
        Stub& stub = give_stub(i);
        if (stub.connection)
            stub.connection->end_settled(stub);
    }
    for (RigidBody* child : attached.items)
        child->settle_connections();
}

Stub* find_body_stub_at(VariableThings& scene, Point2D p, int kind)
{
    if (stub_search_suspended)
        return nullptr;
    BodyArray& all = scene.bodies();
    for (int i = 0; i < all.count(); ++i) {
        RigidBody* body = all.get(i);
        if (!body || body == scene.framed_body || !body->stubs)
            continue;
        if (!in_box(body->bounds, p) && !(body->flags & body_without_parts))
            continue;
        auto* own = dynamic_cast<Stubs*>(body->stubs.get());
        if (!own)
            continue;
        int connected = 0;
        for (int s = 0; s < own->count; ++s)
            if (own->stubs[static_cast<std::size_t>(s)].connection)
                ++connected;
        for (int s = 0; s < own->count; ++s) {
            Stub& stub = own->stubs[static_cast<std::size_t>(s)];
            if ((kind == any_stub || stub.type == kind) && in_box(stub.box, p) && stub.enabled &&
                (connected != own->max_connected || stub.connection))
                return &stub;
        }
    }
    return nullptr;
}

}  // namespace kernel
