// What a body delivers at its first business end. Where the point lies among
// the vessels, and what happens to the material there, belong to the
// apparatus; the kernel only finds the end.

#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace kernel {

namespace {

const BEnd* first_end(const RigidBody& body)
{
    const auto* ends = dynamic_cast<const BusEnds*>(body.bus_ends.get());
    return ends && ends->count > 0 ? &ends->ends[0] : nullptr;
}

}  // namespace

ContainerContents* RigidBody::contents_at_end() const
{
    const BEnd* end = first_end(*this);
    return end ? apparatus_services().contents_at(*this, end->position) : nullptr;
}

void RigidBody::deliver_at_end(const chemistry::Stuff& stuff, double amount)
{
    if (const BEnd* end = first_end(*this))
        apparatus_services().deliver_at(*this, end->position, stuff, amount);
}

bool RigidBody::give_end_contents(Point2D& point, ContainerContents*& contents) const
{
    contents = nullptr;
    const BEnd* end = first_end(*this);
    if (!end)
        return false;
    point = end->position;
    contents = contents_at_end();
    return true;
}

}  // namespace kernel
