#include "apparatus/plumbing/inflow.h"

#include "apparatus/contents/contents.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/streams/simple_stream.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/sfd.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

namespace {

constexpr int column_width = 2;

}  // namespace

void pour_into_gas_space(Contents& gas_space, const chemistry::Stuff& stuff, double amount, kernel::Point2D point)
{
    Vessel* vessel = gas_space.owner;
    if (!vessel)
        return;
    if (Incomp* liquid = vessel->incomp_contents(); liquid && liquid->give_stuff()) {
        liquid->add(amount, stuff);
        liquid->redraw();
    } else {
        vessel->add_stuff(amount, stuff, 1);
    }
    if (!gas_space.lab)
        return;
    const Incomp* liquid = vessel->incomp_contents();
    const int bottom = liquid ? liquid->contents_box.max_y : vessel->bounds.min_y;
    // The column deletes itself after a tick.
    new SimpleStream(*gas_space.lab, point, column_width, bottom);
}

kernel::RigidBody* outlet_of(const kernel::SFD& link)
{
    if (link.type != kernel::sfd_glass_tube && link.type != kernel::sfd_inner_pipe)
        return nullptr;
    return dynamic_cast<kernel::RigidBody*>(link.target);
}

}  // namespace apparatus
