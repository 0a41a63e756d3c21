/*
 * Carries out the laboratory's queued mouse actions: picking a body, laying pipes and wires,
 * dragging, and putting things down. Each action looks up the view of its scene first and does
 * nothing when there is none. What a press, click or move means depends on the view's mouse mode,
 * and the state lasting from one action to the next sits in the view's MouseState and in the
 * scene. Picks, clicks and drops carry laboratory coordinates, but a move carries client
 * coordinates and converts them itself.
 */
#include "ui/views/mouse_actions.h"

#include <memory>

#include "apparatus/frames/group_frame.h"
#include "apparatus/overlays/markers.h"
#include "apparatus/overlays/text_frame.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/connection.h"
#include "kernel/connections/stubs.h"
#include "kernel/scene/legend.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/audio.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/commands/document_commands.h"
#include "ui/dialogs/edit_text_dlg.h"
#include "ui/document/ezo_doc.h"
#include "ui/views/lab_view.h"

namespace ui {

QV_IMPLEMENT_ABSTRACT(MouseAction, kernel::Action);

namespace {

bool laying_mode(int mode)
{
    return mode == mouse_laying_pipe || mode == mouse_laying_wire;
}

// Every mode but pipe laying gives the wire kind, so callers test laying_mode first.
int stub_kind_of(int mode)
{
    return mode == mouse_laying_pipe ? kernel::pipe_stub : kernel::wire_stub;
}

// The view's move and turn states.
int& moving(kernel::VariableThings& scene) { return scene.drag_state[0]; }
int& turning(kernel::VariableThings& scene) { return scene.drag_state[1]; }

}  // namespace

// The result is also null when the document no longer holds this scene, so an action outliving its
// scene does nothing.
LabView* MouseAction::view() const
{
    return scene ? lab_view_of(*scene) : nullptr;
}

void Mouse_Pick::perform()
{
    LabView* v = view();
    if (!v)
        return;
    kernel::VariableThings& s = *scene;
    const kernel::Point2D p{x, y};
    // The argument is true when the current body is not the framed one, which asks for the drag to
    // be cancelled rather than finished.
    if (key_flags != 0 && s.framed_body)
        s.end_drag(s.current != s.framed_body);
    const int mode = v->mouse_mode();
    if (mode == mouse_normal) {
        if (kernel::find_body_stub_at(s, p, kernel::pipe_stub)) {
            // The mode is set before laying starts, because lay_connection may cancel at once and
            // cancel_mouse_mode cleans up according to the mode.
            v->set_mouse_mode(mouse_laying_pipe);
            lay_connection(*v, kernel::pipe_stub);
            return;
        }
        if (kernel::find_body_stub_at(s, p, kernel::wire_stub)) {
            v->set_mouse_mode(mouse_laying_wire);
            lay_connection(*v, kernel::wire_stub);
            return;
        }
        kernel::stub_search_suspended = false;
        if (!s.current)
            s.pick_at(x, y);
        if (!s.current || s.selection_frame) {
            // A note taking the press leaves the list, so walk a copy.
            std::vector<kernel::BackgroundObject*> offered;
            for (const auto& object : s.background_objects())
                offered.push_back(object.get());
            // The first active object that has the point in its box, edges included, and accepts
            // the pick ends the search.
            for (kernel::BackgroundObject* object : offered) {
                const kernel::BoundingBox b = object->give_bb();
                if (object->is_active() && p.x >= b.min_x && p.x <= b.max_x && p.y >= b.min_y && p.y <= b.max_y &&
                    object->pick(p, 0))
                    break;
            }
            return;
        }
        s.current->pick(static_cast<int>(key_flags), x, y, 0);
        // The information bar's buttons follow the body the pick leaves
        // current now, not at the next idle moment.
        if (CMainFrame* frame = v->document().app().main_frame())
            frame->commands().update();
        return;
    }
    if (laying_mode(mode))
        lay_connection(*v, stub_kind_of(mode));
}

// Laying takes two picks. The first finds no connection in MouseState and puts one there, new or
// taken off its stub; the second joins it to a free stub of the same kind or removes it.
void Mouse_Pick::lay_connection(LabView& v, int kind)
{
    kernel::VariableThings& s = *scene;
    MouseState& m = v.mouse();
    const kernel::Point2D p{x, y};
    kernel::Stub* stub = kernel::find_body_stub_at(s, p, kind);
    if (!m.connection) {
        if (!stub) {
            v.cancel_mouse_mode();
            platform::audio().message_beep();
            return;
        }
        // An occupied stub gives up its end of the existing connection, which then follows the
        // pointer like a new one.
        if (stub->connection) {
            m.connection = stub->connection;
            m.connection->detach_end(*stub, p);
            return;
        }
        kernel::Connection* laid = nullptr;
        if (kind == kernel::pipe_stub)
            laid = new kernel::Pipe(*stub, s);
        else
            laid = new kernel::Wire(*stub, s);
        m.connection = laid;
        laid->place_free_end(stub->position);
        return;
    }
    // A stub that is already taken counts as a miss here, and the connection is removed below.
    if (stub && !stub->connection) {
        m.connection->attach_end(*stub);
        document_flags().force_advance = 1;
        // Cleared before the cancel, since cancel_mouse_mode removes whatever connection
        // MouseState still holds and would take away the one just joined.
        m.connection = nullptr;
        v.cancel_mouse_mode();
        return;
    }
    kernel::Connection* half_laid = m.connection;
    // Forgotten first so that the cancel below does not remove it a second time.
    m.connection = nullptr;
    half_laid->remove();
    v.cancel_mouse_mode();
    platform::audio().message_beep();
}

void Mouse_Click::perform()
{
    LabView* v = view();
    if (!v)
        return;
    kernel::VariableThings& s = *scene;
    const int mode = v->mouse_mode();
    if (mode == mouse_normal) {
        // While turning, the framed body gets the click wherever the pointer is; a search at the
        // point could find another body or none.
        if (turning(s))
            s.current = s.framed_body;
        else
            s.pick_at(x, y);
        if (s.current)
            s.current->click(static_cast<int>(key_flags), x, y, 0);
        return;
    }
    if (!laying_mode(mode))
        return;
    // With nothing on the pointer, a click on a connected stub removes its connection. One still
    // being laid is removed by the cancel below.
    if (!v->mouse().connection)
        if (kernel::Stub* stub = kernel::find_body_stub_at(s, {x, y}, stub_kind_of(mode)))
            if (stub->connection)
                stub->connection->remove();
    v->cancel_mouse_mode();
}

void Mouse_Move::perform()
{
    LabView* v = view();
    if (!v)
        return;
    kernel::VariableThings& s = *scene;
    const kernel::Scheduler* tick = scheduler();
    // The tick's cursor position is preferred to the recorded point, which serves only without a
    // scheduler.
    const kernel::Point2D q = tick ? tick->give_cursor_position() : kernel::Point2D{x, y};
    const kernel::Point2D p = v->client_to_lab(q);
    if (s.drag_frame) {
        follow_with_group(*v, p);
        return;
    }
    const int mode = v->mouse_mode();
    if (laying_mode(mode)) {
        // The stub is looked up before the free end moves, so that the end can snap to it.
        mark_stub_under(*v, p, stub_kind_of(mode));
        MouseState& m = v->mouse();
        if (m.connection)
            m.connection->drag_free_end(m.hovered_stub ? m.hovered_stub->position : p);
        return;
    }
    mark_stub_under(*v, p, kernel::any_stub);
    if (mode == mouse_normal && s.current)
        s.current->drag_to(0, p.x, p.y);
    else if (mode == mouse_placing_note && s.note_frame)
        s.note_frame->centre_on(p);
}

// The marker is replaced only when the stub under the pointer changes. MouseState owns it, hence
// the delete.
void Mouse_Move::mark_stub_under(LabView& v, kernel::Point2D p, int kind)
{
    MouseState& m = v.mouse();
    kernel::Stub* stub = kernel::find_body_stub_at(*scene, p, kind);
    if (stub == m.hovered_stub)
        return;
    delete m.hover_marker;
    m.hover_marker = nullptr;
    m.hovered_stub = stub;
    if (stub)
        m.hover_marker = new apparatus::FGDragDest(scene, stub->position.x, stub->position.y);
}

void Mouse_Move::follow_with_group(LabView& v, kernel::Point2D p)
{
    kernel::VariableThings& s = *scene;
    MouseState& m = v.mouse();
    auto* frame = static_cast<apparatus::GroupFrame*>(s.drag_frame.get());
    // The step is what is left between pointer and frame. With the corner starting at 100 and an
    // offset of 10, a pointer at 115 gives 115 - 100 - 10 = 5; the corner becomes 105, and the
    // next step is 0 if the pointer rests.
    const int step_x = p.x - m.group_corner.x - m.group_offset.x;
    int step_y = p.y - m.group_offset.y - m.group_corner.y;
    const int offset_x = m.group_corner.x - m.group_start.x;
    const int offset_y = m.group_corner.y - m.group_start.y;
    // The test uses the offset reached by earlier steps, so a clear group lands where the frame
    // already stands and this tick's step is not applied.
    if (frame->would_touch(s.drag_group, offset_x, offset_y)) {
        // A frame at or above 0 stops at 0: from 3, a step of -8 becomes -3. The corner records
        // the shortened step, so the frame stays in line with the pointer later.
        const int bottom = frame->give_position().y;
        if (bottom >= 0 && bottom + step_y < 0)
            step_y = -bottom;
        frame->shift(step_x, step_y);
        m.group_corner.x += step_x;
        m.group_corner.y += step_y;
        return;
    }
    // Clear of every standing body: the group goes back on the bench where the
    // frame has taken it.
    v.set_cursor(cursor_moving);
    for (kernel::RigidBody* body : s.drag_group.items) {
        s.lifted().move_to(body, s.bodies());
        body->set_placed(true);
    }
    if (s.transfer.held) {
        s.queue_rebuild(*s.transfer.held);
        s.transfer.held = nullptr;
    }
    if (kernel::RigidBody* body = s.current) {
        body->flags |= kernel::body_carried;
        int dx = offset_x;
        int dy = offset_y;
        int moved = 0;
        body->try_move(dx, dy, moved, false);
        s.grab_position = p;
    }
    // The frame pointer belongs to drag_frame, so hiding must come before the reset.
    if (kernel::IndexedImage* screen = s.give_screen())
        frame->hide(*screen);
    s.drag_frame.reset();
    s.drag_group.clear();
    s.set_framed_body(nullptr);
    if (!s.hooks().follows_marked_vessel())
        s.hooks().reset_info_bar_dc();
}

void Mouse_Drop::perform()
{
    LabView* v = view();
    if (!v)
        return;
    kernel::VariableThings& s = *scene;
    if (v->mouse_mode() == mouse_placing_note) {
        put_note_down(*v);
        return;
    }
    // Unless turning, a drop at y 0 or above, or at x 0 or left of it, throws the selection away.
    // At x 40, y -5 the current body is put down instead.
    if (!turning(s) && (y >= 0 || x <= 0)) {
        // A lifted group is not thrown away and stays on the pointer.
        if (s.drag_frame)
            return;
        s.delete_selected();
        v->set_cursor(cursor_normal);
        moving(s) = turning(s) = 0;
        s.play_sound(kernel::snd_glwood);
        s.set_framed_body(nullptr);
        s.clear_current_body();
        // Thrown away while paused, the laboratory still shows it gone.
        document_flags().force_advance = 1;
    } else if (s.current) {
        v->end_drag(false);
    }
}

void Mouse_Drop::put_note_down(LabView& v)
{
    kernel::VariableThings& s = *scene;
    auto* frame = dynamic_cast<apparatus::TextFrame*>(s.note_frame.get());
    if (!frame || !s.note_under_edit) {
        v.cancel_mouse_mode();
        return;
    }
    const kernel::Point2D o = frame->grab_offset;
    const kernel::BoundingBox b = s.note_under_edit->give_bb();
    const kernel::Point2D at{x - o.x, y - o.y};
    const kernel::Point2D frame_corner = frame->give_position();
    // A frame not yet moved stands one pixel outside the note's corner: 49, 29 for a note at 50,
    // 30.
    if (frame_corner.x - b.min_x == -1 && frame_corner.y - b.min_y == -1) {
        // Clicked, not moved: the note's text is edited in place.
        v.timer().stop();
        v.release_mouse();
        // The text is copied out before the reset destroys the note.
        const std::string old_text = s.note_under_edit->give_edit_text();
        s.note_under_edit.reset();
        const NoteEdit edit = edit_note_text(&v, old_text);
        // The old note is already destroyed, so nothing is added to the background. This early way
        // out has to restart the timer itself.
        if (edit.answer == NoteEdit::gone) {
            v.cancel_mouse_mode();
            v.timer().start(LabView::timer_period_ms);
            return;
        }
        s.note_under_edit = std::make_unique<kernel::Legend>(
            at.x, at.y, edit.answer == NoteEdit::changed ? edit.text : old_text, &s);
        v.timer().start(LabView::timer_period_ms);
    } else {
        s.note_under_edit->move_to(at.x, at.y);
    }
    // This drops the frame and releases the mouse but leaves note_under_edit alone, so the note
    // can still be moved out below.
    v.cancel_mouse_mode();
    std::unique_ptr<kernel::Legend> note = std::move(s.note_under_edit);
    // The box is read before the note is handed over, as the pointer is null afterwards.
    s.damaged_area = kernel::bb_union(s.damaged_area, note->give_bb());
    s.add_background(std::move(note));
    s.full_redraw = 1;
}

}  // namespace ui
