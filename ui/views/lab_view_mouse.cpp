// The laboratory view's mouse: the messages recorded and turned into mouse
// actions for the next tick, the handle manager and the selection frame
// asked at once, the drag states the body code sets through the view, and
// the body built from a toolbox button dragged in.

#include <algorithm>
#include <memory>

#include <QMouseEvent>

#include "apparatus/frames/group_frame.h"
#include "apparatus/frames/object_frame.h"
#include "apparatus/frames/scene_frames.h"
#include "apparatus/overlays/text_frame.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/connection.h"
#include "kernel/scene/legend.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scheduler/transfer_actions.h"
#include "ui/document/ezo_doc.h"
#include "ui/views/dragged_button.h"
#include "ui/views/lab_view.h"
#include "ui/views/mouse_actions.h"

namespace ui {

namespace {

// Where a toolbox body is built: this far left of the pointer.
constexpr int toolbox_body_offset = 10;
// What a pipette holding an indicator lets go at once (cm³), and how much
// less a press empties than a release.
constexpr double indicator_drop = 0.001;
constexpr double press_shortfall = 0.0005;

std::uint32_t key_state(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    std::uint32_t state = 0;
    if (buttons & Qt::LeftButton)
        state |= key_left;
    if (buttons & Qt::RightButton)
        state |= key_right;
    if (modifiers & Qt::ShiftModifier)
        state |= key_shift;
    if (modifiers & Qt::ControlModifier)
        state |= key_control;
    if (buttons & Qt::MiddleButton)
        state |= key_middle;
    return state;
}

kernel::Point2D client_point(const QMouseEvent& event)
{
    const QPoint p = event.position().toPoint();
    return {p.x(), p.y()};
}

const char* cursor_name(int id)
{
    switch (id) {
    case -1:
    case cursor_normal:
        return LabView::lab_cursor;
    case cursor_moving:
        return "move_cur";
    case cursor_turning:
        return "turn_cur";
    case cursor_group:
        return "group_cur";
    default:
        return nullptr;
    }
}

void clear_drag_flags(kernel::RigidBody& body)
{
    body.flags &= ~std::uint32_t{kernel::body_unsettled | kernel::body_carried | kernel::body_turning};
    body.fall_speed = 0.0;
}

bool free_to_frame(const kernel::RigidBody& body)
{
    return (body.flags & kernel::body_placed) && !(body.flags & kernel::body_clamped);
}

}  // namespace

LabView* lab_view_of(const kernel::VariableThings& scene)
{
    auto* document = dynamic_cast<CEzoDoc*>(&scene.hooks());
    return document && document->scene() == &scene ? document->lab_view : nullptr;
}

MouseState& LabView::mouse()
{
    // What was found in a scene an undo or a read replaced went with it.
    kernel::VariableThings* scene = document_.scene();
    if (mouse_.scene != scene) {
        mouse_.scene = scene;
        mouse_.connection = nullptr;
        mouse_.hover_marker = nullptr;
        mouse_.hovered_stub = nullptr;
        mouse_.mode = mouse_normal;
    }
    return mouse_;
}

void LabView::mousePressEvent(QMouseEvent* event)
{
    pointer_ = client_point(*event);
    if (event->button() == Qt::LeftButton)
        OnLButtonDown(key_state(event->buttons(), event->modifiers()), *pointer_);
}

void LabView::mouseReleaseEvent(QMouseEvent* event)
{
    pointer_ = client_point(*event);
    if (event->button() == Qt::LeftButton)
        OnLButtonUp(key_state(event->buttons(), event->modifiers()), *pointer_);
}

void LabView::mouseMoveEvent(QMouseEvent* event)
{
    pointer_ = client_point(*event);
    OnMouseMove(key_state(event->buttons(), event->modifiers()), *pointer_);
}

void LabView::queue_pick(std::uint32_t key_flags, kernel::Point2D client)
{
    const kernel::Point2D p = client_to_lab(client);
    document_.scheduler()->schedule_now(std::make_unique<Mouse_Pick>(p.x, p.y, key_flags));
}

void LabView::queue_click(std::uint32_t key_flags, kernel::Point2D client)
{
    const kernel::Point2D p = client_to_lab(client);
    document_.scheduler()->schedule_now(std::make_unique<Mouse_Click>(p.x, p.y, key_flags));
}

void LabView::OnMouseMove(std::uint32_t key_flags, kernel::Point2D point)
{
    kernel::VariableThings* scene = document_.scene();
    kernel::Scheduler* scheduler = document_.scheduler();
    if (!scene || !scheduler)
        return;
    MouseState& m = mouse();
    // The button went down outside the view.
    if (key_flags != 0 && m.button_down == 0)
        OnLButtonDown(key_flags, point);
    // A toolbox button brought in builds its body even where the pointer
    // last was: the drag before it may have ended on that very pixel.
    if (point == m.last_move && !dragged_button_)
        return;
    m.last_move = point;
    const kernel::Point2D p = client_to_lab(point);
    if (m.mode == mouse_placing_note) {
        scheduler->set_mouse_move_action(std::make_unique<Mouse_Move>(point.x, point.y));
        return;
    }
    if (document_.handle_manager().drag_to(p))
        return;
    if (DraggedButton* button = dragged_button_) {
        dragged_button_ = nullptr;
        // The checkpoint holds the laboratory before the body; a button that
        // builds nothing leaves no step to undo and the document as it was.
        const UndoTable undo_before = document_.undo_table;
        const bool modified_before = document_.IsModified();
        document_.checkpoint();
        kernel::RigidBody* body = button->create_dragged_body(*scene, p.x - toolbox_body_offset, p.y);
        if (!body) {
            document_.undo_table = undo_before;
            document_.SetModifiedFlag(modified_before);
        } else {
            carried_button_ = button;
            scene->queue_paint(*body);
            if (!scene->current)
                scene->set_current_body(body);
            // The body follows the pointer of the tick, which the last tick
            // read before the pointer came in.
            scheduler->take_cursor_position();
            body->pick(0, p.x, p.y, 0);
            // Clicked and let go before the pointer came in: the next press
            // takes this body wherever it is.
            if (key_flags == 0)
                body->flags |= kernel::body_wins_pick;
            else
                body->flags &= ~std::uint32_t{kernel::body_wins_pick};
        }
        button->drag_finished();
        return;
    }
    if (scene->lab_mouse) {
        scene->held_body = scene->current;
        scheduler->set_mouse_move_action(std::make_unique<Mouse_Move>(point.x, point.y));
    }
}

void LabView::OnLButtonDown(std::uint32_t key_flags, kernel::Point2D point)
{
    kernel::VariableThings* scene = document_.scene();
    kernel::Scheduler* scheduler = document_.scheduler();
    if (!scene || !scheduler)
        return;
    MouseState& m = mouse();
    m.button_down = 1;
    if (client_to_lab_y(point.y) < 0)
        return;
    const kernel::Point2D q = scheduler->give_cursor_position();
    if (!viewport()->rect().contains(q.x, q.y))
        return;
    const kernel::Point2D lq = client_to_lab(q);
    if (document_.handle_manager().hit_test(lq))
        return;
    if (scene->drag_frame) {
        // A newly built body still lifted takes no press, unless a pipette
        // over a vessel waits to be emptied.
        if (scene->transfer.flag)
            empty_pipette(true);
        return;
    }
    scene->pick_at(lq.x, lq.y);
    apparatus::ObjectFrame* frame = apparatus::selection_frame_of(*scene);
    kernel::RigidBody* framed = scene->framed_body;
    if (!frame || !framed) {
        queue_pick(key_flags, q);
        return;
    }
    if (frame->hits_rotate_handle(lq)) {
        scene->drag_state[1] = 1;
        scene->drag_state[0] = 0;
        scene->current = framed;
        if (document_.has_marked_frame())
            document_.remove_marked_frame();
        scene->rotation_centre = frame->give_rect().give_centre();
        scene->last_pointer = lq;
        apparatus::remove_selection_frame(*scene);
        if (!document_.follows_marked_vessel())
            document_.reset_info_bar_dc();
        queue_click(key_flags, q);
        return;
    }
    if (frame->hits_clamp_box(lq)) {
        scene->drag_state[0] = scene->drag_state[1] = 0;
        scene->rotation_centre = frame->give_rect().give_centre();
        scene->last_pointer = lq;
        // Clamping takes the frame down with it.
        framed->clamp(framed->autoclamp);
        scene->clear_current_body();
        apparatus::remove_selection_frame(*scene);
        if (!document_.follows_marked_vessel())
            document_.reset_info_bar_dc();
        return;
    }
    queue_pick(key_flags, q);
}

void LabView::OnLButtonUp(std::uint32_t key_flags, kernel::Point2D point)
{
    kernel::VariableThings* scene = document_.scene();
    kernel::Scheduler* scheduler = document_.scheduler();
    if (!scene || !scheduler)
        return;
    MouseState& m = mouse();
    m.button_down = key_flags;
    const kernel::Point2D lab = client_to_lab(point);
    if (document_.handle_manager().release(lab))
        return;
    const kernel::Point2D q = scheduler->give_cursor_position();
    const kernel::Point2D lq = client_to_lab(q);
    const bool inside = viewport()->rect().contains(q.x, q.y);
    if (m.mode == mouse_placing_note) {
        if (inside) {
            scheduler->schedule_now(std::make_unique<Mouse_Drop>(lab.x, lab.y));
            return;
        }
        // Let go outside the view, the note is thrown away.
        cancel_mouse_mode();
        if (scene->note_under_edit) {
            scene->damaged_area = kernel::bb_union(scene->damaged_area, scene->note_under_edit->give_bb());
            scene->note_under_edit.reset();
            scene->full_redraw = 1;
        }
        return;
    }
    const bool dragging = scene->drag_state[0] || scene->drag_state[1];
    if (lab.y < 0 && lab.x >= 0) {
        // Let go below the laboratory (over the graph, say), a carried or
        // turning body is put down where it was last taken rather than
        // staying on the pointer until the next press; a lifted group still
        // waits for room. The drop throws away what is let go at x 0 or
        // left of it, so the drop is kept right of that.
        if (dragging && !scene->drag_frame)
            scheduler->schedule_now(std::make_unique<Mouse_Drop>(std::max(lab.x, 1), lab.y));
        return;
    }
    if (!inside && dragging)
        scheduler->schedule_now(std::make_unique<Mouse_Drop>(lq.x, lq.y));
    else if (!scene->drag_frame) {
        if (scene->drag_state[1])
            queue_click(key_flags, q);
        else if (scene->drag_state[0])
            queue_pick(key_flags, q);
    } else if (scene->transfer.flag) {
        empty_pipette(false);
    }
}

void LabView::empty_pipette(bool pressed)
{
    kernel::VariableThings& scene = *document_.scene();
    kernel::TransferNote& note = scene.transfer;
    auto* source = dynamic_cast<kernel::VesselBody*>(note.held);
    if (!source)
        return;
    // The smallest vessel under the frame takes it; a release passes over
    // other pipettes.
    kernel::RigidBody* target = note.receiving;
    int best_area = 999999;
    const kernel::BoundingBox over = scene.drag_frame ? scene.drag_frame->give_rect() : source->bounds;
    kernel::BodyIterator candidates = scene.iterate(kernel::body_pickable, 0);
    while (kernel::RigidBody* body = candidates.next()) {
        if (!body->is_vessel() || (!pressed && body->is_pipette()) || !body->bounds.overlaps(over))
            continue;
        const int area = (body->bounds.max_x - body->bounds.min_x) * (body->bounds.max_y - body->bounds.min_y);
        if (area < best_area) {
            best_area = area;
            target = body;
        }
    }
    auto* vessel = dynamic_cast<kernel::VesselBody*>(target);
    if (!vessel)
        return;
    if (const kernel::IncompHost* contents = vessel->give_incomp())
        if (const chemistry::Stuff* there = contents->give_stuff(); there && there->reactions_locked)
            return;
    const kernel::IncompHost* held = source->give_incomp();
    const chemistry::Stuff* mixture = held ? held->give_stuff() : nullptr;
    if (!mixture)
        return;
    // Never more than the pipette holds: an indicator goes a drop at a time.
    double amount = mixture->volume;
    if (mixture->has_indicator)
        amount = std::min(amount, indicator_drop);
    if (pressed)
        amount -= press_shortfall;
    document_.flags().force_advance = 1;
    document_.scheduler()->schedule_now(std::make_unique<kernel::Transfer_Incomp>(source, vessel, amount));
    note.flag = 0;
    if (auto* frame = dynamic_cast<apparatus::GroupFrame*>(scene.drag_frame.get()))
        frame->mark_refused();
    if (!pressed)
        source->flags |= kernel::body_wins_pick;
}

void LabView::start_drag(int x, int y, int button)
{
    kernel::VariableThings& scene = *document_.scene();
    kernel::RigidBody* held = scene.current;
    scene.held_body = held;
    if (!held || (held->flags & kernel::body_clamped))
        return;
    scene.grab_position = {x, y};
    if (!scene.drag_frame)
        set_cursor(button == 2 ? cursor_turning : cursor_moving);
    held->flags |= kernel::body_unsettled;
    held->fall_speed = 0.0;
    scene.drag_state[0] = button == 1 ? 1 : 0;
    scene.drag_state[1] = button == 1 ? 0 : 1;
    if (scene.selection_frame)
        scene.rotation_centre = scene.selection_frame->give_rect().give_centre();
}

void LabView::grab_body(int button)
{
    kernel::VariableThings& scene = *document_.scene();
    scene.held_body = scene.current;
    set_cursor(button == 1 ? cursor_moving : cursor_turning);
}

void LabView::drop_body()
{
    kernel::VariableThings& scene = *document_.scene();
    document_.flags().checkpoint_pending = 1;
    if (kernel::RigidBody* body = scene.current) {
        scene.held_body = body;
        clear_drag_flags(*body);
        if (free_to_frame(*body)) {
            const int mode = body->autoclamp;
            if (mode == 0 || mode == 2 || mode == 3) {
                apparatus::frame_body(scene, *body, (body->flags & kernel::body_rotatable) && mode != 3);
                body->flags &= ~std::uint32_t{kernel::body_wins_pick};
            } else {
                body->clamp(mode);
            }
            if (scene.drag_frame) {
                if (kernel::IndexedImage* screen = scene.give_screen())
                    scene.drag_frame->hide(*screen);
                scene.drag_frame.reset();
            }
            scene.drag_group.clear();
        }
    }
    scene.drag_state[0] = scene.drag_state[1] = 0;
    scene.clear_current_body();
    set_cursor(cursor_normal);
}

void LabView::end_drag(bool cancel)
{
    kernel::VariableThings& scene = *document_.scene();
    if (cancel) {
        scene.set_framed_body(nullptr);
    } else if (kernel::RigidBody* body = scene.current) {
        scene.held_body = body;
        clear_drag_flags(*body);
        if (free_to_frame(*body)) {
            if (body->autoclamp == 0 || body->autoclamp == 2)
                apparatus::frame_body(scene, *body, (body->flags & kernel::body_rotatable) != 0);
            else
                body->clamp(body->autoclamp);
        }
        set_cursor(cursor_normal);
    }
    scene.drag_state[0] = scene.drag_state[1] = 0;
    scene.clear_current_body();
}

void LabView::start_group_drag(const kernel::RigidBodyList& group, int dx, int dy, int dx0, int dy0)
{
    kernel::VariableThings& scene = *document_.scene();
    kernel::Scheduler* scheduler = document_.scheduler();
    if (!scheduler || !scene.current)
        return;
    // The group follows the pointer in this very tick.
    const kernel::Point2D q = scheduler->give_cursor_position();
    scheduler->schedule_now(std::make_unique<Mouse_Move>(q.x, q.y));
    if (scene.drag_frame)
        if (kernel::IndexedImage* screen = scene.give_screen())
            scene.drag_frame->hide(*screen);
    auto frame =
        std::make_unique<apparatus::GroupFrame>(&scene, scene.current->bounds, &group, scene.transfer.flag == 0);
    MouseState& m = mouse();
    m.group_start = m.group_corner = frame->give_position();
    const kernel::Point2D p = client_to_lab(q);
    m.group_offset = {p.x + dx - m.group_start.x - dx0, p.y + dy - dy0 - m.group_start.y};
    scene.frame_corner = p;
    scene.drag_frame = std::move(frame);
    set_cursor(cursor_group);
}

void LabView::start_note_placement(kernel::Point2D grab_offset, const kernel::BoundingBox& box)
{
    kernel::VariableThings& scene = *document_.scene();
    scene.note_frame =
        std::make_unique<apparatus::TextFrame>(&scene, grab_offset, box.min_x, box.min_y, box.max_x, box.max_y);
    set_mouse_mode(mouse_placing_note);
}

void LabView::set_mouse_mode(int mode)
{
    if (mode == mouse_placing_note)
        capture_mouse();
    mouse().mode = mode;
}

void LabView::cancel_mouse_mode()
{
    kernel::VariableThings& scene = *document_.scene();
    MouseState& m = mouse();
    kernel::IndexedImage* screen = scene.give_screen();
    if (m.mode == mouse_laying_pipe || m.mode == mouse_laying_wire) {
        if (kernel::Connection* laid = m.connection) {
            m.connection = nullptr;
            laid->remove();
        }
        m.hovered_stub = nullptr;
        if (m.hover_marker && screen)
            m.hover_marker->hide(*screen);
        delete m.hover_marker;
        m.hover_marker = nullptr;
        scene.clear_current_body();
    } else if (m.mode == mouse_placing_note) {
        if (scene.note_frame && screen)
            scene.note_frame->hide(*screen);
        scene.note_frame.reset();
        release_mouse();
    } else {
        scene.clear_current_body();
    }
    m.mode = mouse_normal;
}

void LabView::set_cursor(int id)
{
    if (const char* name = cursor_name(id))
        set_cursor(name);
}

void LabView::toolbox_drag_move(DraggedButton& button, QPoint global_position, Qt::MouseButtons buttons,
                                Qt::KeyboardModifiers modifiers)
{
    // The toolbox lets its button go once the body is built, so the release
    // that ends a drag may never reach the view: a button whose body has been
    // put down starts a new drag.
    const kernel::VariableThings* scene = document_.scene();
    if (carried_button_ == &button && !(scene && scene->current && (scene->current->flags & kernel::body_carried)))
        carried_button_ = nullptr;
    const QPoint local = viewport()->mapFromGlobal(global_position);
    if (carried_button_ != &button && !viewport()->rect().contains(local))
        return;
    pointer_ = kernel::Point2D{local.x(), local.y()};
    if (carried_button_ != &button)
        dragged_button_ = &button;
    // The press belongs to the toolbox: the view does not take it as its own.
    mouse().button_down = 1;
    OnMouseMove(key_state(buttons, modifiers), *pointer_);
}

void LabView::toolbox_drag_release(DraggedButton& button, QPoint global_position, Qt::MouseButtons buttons,
                                   Qt::KeyboardModifiers modifiers)
{
    dragged_button_ = nullptr;
    if (carried_button_ != &button) {
        button.drag_finished();
        return;
    }
    carried_button_ = nullptr;
    const QPoint local = viewport()->mapFromGlobal(global_position);
    pointer_ = kernel::Point2D{local.x(), local.y()};
    OnLButtonUp(key_state(buttons & ~Qt::LeftButton, modifiers), *pointer_);
}

}  // namespace ui
