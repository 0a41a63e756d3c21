#pragma once
// The body half of a scene as the tick and its actions use it: the placed
// bodies, the two redraw queues, the drag frame and the room air. The scene
// (VariableThings) implements it; the document hands it to its Scheduler. The
// placed bodies and the rebuild queue are the ones its bodies see
// (BodyScene), under the same names, so the scene answers both with one
// member each.

#include <string_view>

#include "kernel/bodies/body_array.h"

namespace kernel {

class RigidBody;

class SceneBodies {
public:
    virtual ~SceneBodies() = default;

    virtual BodyArray& bodies() = 0;

    // The first queue rebuilds a body's image (and queues it for painting),
    // the second paints it; the tick empties both after its redraw without
    // deleting their bodies.
    virtual void queue_rebuild(RigidBody& body) = 0;
    virtual void rebuild_queued_images() = 0;
    virtual void paint_queued_bodies() = 0;
    virtual void clear_redraw_queues() = 0;

    // A group or body drag is under way (the scene holds its drag frame).
    virtual bool has_drag_frame() const = 0;

    // The room air: built again from the laboratory's on every advancing tick,
    // ventilated with its hazard checked after the queues are swapped, and the
    // message it holds for the information bar (empty for none).
    virtual void renew_atmosphere() = 0;
    virtual void update_atmosphere() = 0;
    virtual std::string_view atmosphere_message() const = 0;
};

}  // namespace kernel
