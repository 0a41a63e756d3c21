#include "apparatus/services/standing_flags.h"

#include <cstdint>

#include "kernel/bodies/rigid_body.h"
#include "kernel/constants.h"

namespace apparatus {

void set_standing_flags(kernel::RigidBody& body)
{
    body.flags = (body.flags & ~std::uint32_t{kernel::body_falls | kernel::body_pickable | kernel::body_rotatable |
                                              kernel::body_wooden}) |
                 kernel::body_bench_or_meter;
}

}  // namespace apparatus
