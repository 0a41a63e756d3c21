#pragma once
// Material delivered at a point, as a tap, a funnel or a tube's open end
// delivers it: into the liquid or the gas space of the vessel the point lies
// in, into the room air, or falling as a stream.

#include "kernel/geometry/point.h"

namespace chemistry {
class Stuff;
}

namespace kernel {
class VariableThings;
}

namespace apparatus {

class Contents;

// The first placed vessel whose inside holds the point: its gas space when
// the point lies above its liquid (or it has no liquid), else its liquid.
Contents* contents_at_point(const kernel::VariableThings& lab, kernel::Point2D point);

// The caller's mixture is copied, never reduced.
void deliver_at_point(kernel::VariableThings& lab, kernel::Point2D point, const chemistry::Stuff& stuff,
                      double amount);

}  // namespace apparatus
