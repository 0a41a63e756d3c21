#pragma once
// A toolbox button being dragged into the laboratory. The press on the button
// keeps Qt's implicit grab on the toolbox, which forwards the pointer's moves
// and its release to the laboratory view; the view builds the button's body
// when the pointer first moves inside it and carries it from then on.

namespace kernel {
class RigidBody;
class VariableThings;
}  // namespace kernel

namespace ui {

class DraggedButton {
public:
    virtual ~DraggedButton() = default;
    // The body built with its reference point at the laboratory point, or
    // null when nothing was built.
    virtual kernel::RigidBody* create_dragged_body(kernel::VariableThings& scene, int x, int y) = 0;
    // The drag is over, whether a body was built or not: the button is drawn
    // released again.
    virtual void drag_finished() = 0;
};

}  // namespace ui
