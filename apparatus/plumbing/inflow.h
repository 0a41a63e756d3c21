#pragma once
// What the tap and the thistle funnel share when they feed a vessel through a
// pipe.

#include "kernel/geometry/point.h"

namespace chemistry {
class Stuff;
}

namespace kernel {
class RigidBody;
class SFD;
}

namespace apparatus {

class Contents;

// Liquid or solid arriving in a vessel's gas space lands in the liquid below,
// or becomes the vessel's liquid, and shows for a tick as a two-pixel column
// from the point down to the liquid's top.
void pour_into_gas_space(Contents& gas_space, const chemistry::Stuff& stuff, double amount, kernel::Point2D point);

// The glass tube or inner pipe that the link names, or null.
kernel::RigidBody* outlet_of(const kernel::SFD& link);

}  // namespace apparatus
