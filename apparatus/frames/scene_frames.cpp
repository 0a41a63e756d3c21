/*
 * Keeps the scene's selection frame and marked frame in step with the bodies they outline. A new
 * frame is built from a body's template bounds and transform and then handed to the scene, which
 * owns it. An old frame has to be hidden while it still exists, so removal hides first and resets
 * the pointer last.
 */
#include "apparatus/frames/scene_frames.h"

#include <memory>

#include "apparatus/frames/object_frame.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

ObjectFrame* selection_frame_of(const kernel::VariableThings& scene)
{
    return dynamic_cast<ObjectFrame*>(scene.selection_frame.get());
}

ObjectFrame* marked_frame_of(const kernel::VariableThings& scene)
{
    return dynamic_cast<ObjectFrame*>(scene.marked_frame.get());
}

void hide_object_frames(kernel::VariableThings& scene)
{
    if (kernel::IndexedImage* screen = scene.give_screen())
        hide_newer_first(*screen, selection_frame_of(scene), marked_frame_of(scene));
}

void remove_selection_frame(kernel::VariableThings& scene)
{
    // With no selection frame the marked frame is left on the screen too.
    if (!scene.selection_frame)
        return;
    hide_object_frames(scene);
    // The box is copied here because the reset below deletes the frame that supplies it.
    kernel::BoundingBox covered = scene.selection_frame->give_rect();
    covered.min_x -= 1;
    covered.min_y -= 4;
    scene.add_dirty_rect(covered);
    // The marked frame, hidden with it, is drawn again with the other
    // overlays at the end of the tick.
    scene.selection_frame.reset();
}

void frame_body(kernel::VariableThings& scene, kernel::RigidBody& body, bool rotatable)
{
    // Simply assigning the new pointer would delete the old frame without hiding it or marking its
    // area dirty.
    remove_selection_frame(scene);
    const bool marked = &body == scene.hooks().marked_vessel();
    auto frame = std::make_unique<ObjectFrame>(&scene, body.template_bounds, body.give_transform(),
                                               body.autoclamp == 0, rotatable, marked);
    scene.selection_frame = std::move(frame);
    scene.set_framed_body(&body);
    body.flags |= kernel::body_framed;
}

void build_marked_frame(kernel::VariableThings& scene, kernel::RigidBody& vessel)
{
    // The old frame is dropped even without a screen; there is then nothing to hide it from.
    if (scene.marked_frame) {
        if (kernel::IndexedImage* screen = scene.give_screen())
            scene.marked_frame->hide(*screen);
        scene.marked_frame.reset();
    }
    auto frame = std::make_unique<ObjectFrame>(&scene, vessel.template_bounds, vessel.give_transform(), false, false,
                                               true);
    scene.marked_frame = std::move(frame);
}

}  // namespace apparatus
