// The document's frames and knob handles: the selection frame the scene asks
// for again after a read, the marked vessel's frame, and the handle manager
// that the bodies with sliders register their knobs with.

#include "apparatus/frames/scene_frames.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"
#include "ui/document/ezo_doc.h"
#include "ui/views/lab_view.h"

namespace ui {

void CEzoDoc::add_handle(const kernel::Rectangle& knob, kernel::RigidBody& body)
{
    handle_manager_.add_handle(knob, body);
}

void CEzoDoc::remove_handle(kernel::RigidBody& body, bool forget_active)
{
    handle_manager_.remove_handle(body, forget_active);
}

void CEzoDoc::forget_active_handle()
{
    handle_manager_.forget_active();
}

void CEzoDoc::move_handle(kernel::RigidBody& body, int dx, int dy)
{
    handle_manager_.move_handle(dx, dy, body);
}

void CEzoDoc::set_normal_cursor()
{
    if (lab_view)
        lab_view->set_cursor(LabView::lab_cursor);
}

void CEzoDoc::build_marked_frame(kernel::RigidBody& vessel)
{
    if (scene_)
        apparatus::build_marked_frame(*scene_, vessel);
}

void CEzoDoc::rebuild_selection_frame(kernel::RigidBody& body)
{
    if (scene_)
        apparatus::frame_body(*scene_, body, (body.flags & kernel::body_rotatable) && body.autoclamp != 3);
}

}  // namespace ui
