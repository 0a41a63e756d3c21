#pragma once
// Every vessel standing in the laboratory, for the solids that offer
// themselves to the vessel they dip into and leave the ones they held.

#include "apparatus/vessels/vessel.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

template <class Visit>
void each_placed_vessel(kernel::BodyScene* scene, Visit visit)
{
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    if (!lab)
        return;
    kernel::BodyIterator walk = lab->iterate(kernel::body_placed, 0);
    while (kernel::RigidBody* body = walk.next())
        if (auto* vessel = body->is_vessel() ? dynamic_cast<Vessel*>(body) : nullptr)
            visit(*vessel);
}

}  // namespace apparatus
