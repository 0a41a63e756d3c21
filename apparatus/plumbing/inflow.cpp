/*
 * Delivers material arriving through a pipe to the vessel that owns a gas space, and tells pipe
 * outlets from other links.
 */
#include "apparatus/plumbing/inflow.h"

#include "apparatus/contents/contents.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/sfd.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

void pour_into_gas_space(Contents& gas_space, const chemistry::Stuff& stuff, double amount, kernel::Point2D point)
{
    Vessel* vessel = gas_space.owner;
    if (!vessel)
        return;
    // An Incomp without stuff is treated like no liquid at all: the vessel takes the material in
    // itself.
    if (Incomp* liquid = vessel->incomp_contents(); liquid && liquid->give_stuff()) {
        liquid->add(amount, stuff);
        liquid->redraw();
    } else {
        vessel->add_stuff(amount, stuff, 1);
    }
    gas_space.show_falling_column(point);
}

kernel::RigidBody* outlet_of(const kernel::SFD& link)
{
    if (link.type != kernel::sfd_glass_tube && link.type != kernel::sfd_inner_pipe)
        return nullptr;
    // Null as well when the target is no RigidBody.
    return dynamic_cast<kernel::RigidBody*>(link.target);
}

}  // namespace apparatus
