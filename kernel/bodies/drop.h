#pragma once
// What a body needs of the liquid drops that hang on its edges. The drop
// overlays are the apparatus's; a body owns each one while it hangs there.

#include "kernel/scene/foreground_object.h"

namespace kernel {

class RigidBody;

class Drop : public ForegroundObject {
public:
    using ForegroundObject::ForegroundObject;

    // The body moves away under the drop: its liquid falls from where it hangs
    // as an invisible stream named after the body (an entry 4 pixels wide
    // under the drop's bottom centre, head 12.0, its mixture and volume).
    virtual void fall_from(RigidBody& body) = 0;
};

}  // namespace kernel
