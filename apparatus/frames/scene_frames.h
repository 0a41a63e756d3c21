#pragma once
// The scene's frames as the document and its view build and take them down:
// the selection frame of the framed body, the marked vessel's frame, and the
// group frame of a lifted group.

namespace kernel {
class RigidBody;
class VariableThings;
}  // namespace kernel

namespace apparatus {

class ObjectFrame;

// The scene's two object frames (either may be missing).
ObjectFrame* selection_frame_of(const kernel::VariableThings& scene);
ObjectFrame* marked_frame_of(const kernel::VariableThings& scene);

// A new selection frame for the body in place of the old one (the tick shows
// it with the other overlays), the body the framed one: clamp boxes unless the body clamps itself, the turning
// handles when asked, the mark on the marked vessel.
void frame_body(kernel::VariableThings& scene, kernel::RigidBody& body, bool rotatable);
// The marked vessel's frame, carrying the mark only.
void build_marked_frame(kernel::VariableThings& scene, kernel::RigidBody& vessel);
// Both object frames taken off the screen, the newer first.
void hide_object_frames(kernel::VariableThings& scene);
// The selection frame hidden and deleted, the area it covered to be drawn
// again.
void remove_selection_frame(kernel::VariableThings& scene);

}  // namespace apparatus
