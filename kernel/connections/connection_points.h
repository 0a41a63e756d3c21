#pragma once
// What a body needs of its connection points: the pipe and wire stubs and the
// business ends. The body owns them, copies them into its clones, places them
// with itself and writes them into documents; their own classes (Stubs,
// BusEnds) derive from this.

#include <memory>

#include "kernel/geometry/angle.h"
#include "kernel/geometry/transform.h"
#include "platform/archive.h"

namespace kernel {

class RigidBody;

class ConnectionPoints : public platform::Persistent {
    QV_DECLARE_PERSISTENT()

public:
    // A copy belonging to another body (a clone of the owner).
    virtual std::unique_ptr<ConnectionPoints> copy_for(RigidBody& owner) const = 0;
    // Moves the points to the owner's new placement: body_angle is the owner's
    // angle, added to each point's own direction.
    virtual void place(const Transform2D& transform, Angle body_angle) = 0;
};

}  // namespace kernel
