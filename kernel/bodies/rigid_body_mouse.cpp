// The body under the mouse: picked up and put down, turned by a click, and
// following the pointer while carried or turned. The laboratory view keeps
// the mouse mode; the body keeps the grab point under the pointer.

#include <algorithm>

#include "kernel/bodies/rigid_body.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/variable_things.h"
#include "platform/audio.h"

namespace kernel {


namespace {

// Moves closer to the press than this (squared) leave a resting body alone, so
// a click does not dislodge it from its support.
constexpr int dislodge_distance_squared = 25;
// The largest turn one pointer step makes, in sixteenths of a degree.
constexpr int max_turn_step = 200;
// Lab positions a grab may take: this far inside the laboratory.
constexpr int grab_margin = 2;

constexpr int cursor_moving = 144;
constexpr int cursor_blocked = 142;

enum MouseButton : int { button_move = 1, button_turn = 2 };

// The pointer of this tick in the view's client coordinates.
Point2D pointer_of_tick(UiHooks& hooks)
{
    const Scheduler* scheduler = hooks.scheduler();
    return scheduler ? scheduler->give_cursor_position() : hooks.cursor_position();
}

Point2D pointer_in_lab(const UiHooks& hooks, Point2D client)
{
    return {hooks.client_to_lab_x(client.x), hooks.client_to_lab_y(client.y)};
}

}  // namespace

void RigidBody::take_grab_point(Point2D p)
{
    Transform2D unturn;
    unturn.set_rotation({0, 0}, Angle(-static_cast<std::int32_t>(angle)));
    grab_point = unturn.apply(p) + (cog_template - unturn.apply(cog));
}

void RigidBody::pick(int, int x, int y, int)
{
    VariableThings* lab = laboratory_of(*this);
    if (!lab || !(flags & body_placed))
        return;
    if ((flags & body_attached) && (flags & body_turning) && !(flags & body_carried))
        return;
    UiHooks& hooks = lab->hooks();
    if (flags & body_clamped)
        unclamp();
    if (flags & body_carried) {
        flags &= ~std::uint32_t{body_carried};
        hooks.drop_body(x, y);
        return;
    }
    if (flags & body_turning) {
        flags &= ~std::uint32_t{body_turning};
        const Point2D at = transform.apply(grab_point);
        x = std::clamp(at.x, grab_margin, lab->lab_width() - grab_margin);
        y = std::clamp(at.y, grab_margin, lab->lab_height() - grab_margin);
        hooks.grab_body(button_move, 0, 1, x, y);
    } else {
        lab->press_point = {x, y};
        flags &= ~std::uint32_t{body_wins_pick};
        hooks.start_drag(x, y, button_move, 0, 1, x, y);
    }
    take_grab_point({x, y});
    flags |= body_carried;
    drag_to(0, x, y);
}

void RigidBody::click(int, int x, int y, int)
{
    VariableThings* lab = laboratory_of(*this);
    if (!lab || (flags & body_attached))
        return;
    UiHooks& hooks = lab->hooks();
    if (flags & body_clamped) {
        platform::audio().message_beep();
        hooks.cancel_mouse_mode();
    } else if (flags & body_turning) {
        hooks.end_drag(false);
        flags &= ~std::uint32_t{body_turning};
    } else if (flags & body_rotatable) {
        if (flags & body_carried) {
            flags &= ~std::uint32_t{body_carried};
            hooks.grab_body(button_turn, 0, 0, x, y);
        } else {
            take_grab_point({x, y});
            hooks.start_drag(x, y, button_turn, 0, 0, x, y);
        }
        flags |= body_turning;
    }
}

void RigidBody::drag_to(int, int x, int y)
{
    VariableThings* lab = laboratory_of(*this);
    if (!lab)
        return;
    if ((flags & body_carried) && !supports.empty()) {
        const int dx = x - lab->press_point.x;
        const int dy = y - lab->press_point.y;
        if (dx * dx + dy * dy < dislodge_distance_squared)
            return;
    }
    if (flags & body_carried)
        drag_move();
    else if (flags & body_turning)
        drag_rotate();
}

void RigidBody::drag_move()
{
    VariableThings* lab = laboratory_of(*this);
    if (!lab)
        return;
    UiHooks& hooks = lab->hooks();
    lab->frame_corner = {bounds.min_x, bounds.min_y};
    const Point2D client = pointer_of_tick(hooks);
    const Point2D p = pointer_in_lab(hooks, client);
    int dx = p.x - lab->grab_position.x;
    int dy = p.y - lab->grab_position.y;
    int moved = 0;
    try_move(dx, dy, moved, false);
    if (client.y > hooks.client_bottom() && client.x >= 0)
        moved = 0;
    lab->grab_position = transform.apply(grab_point);
    if (!lab->has_drag_frame())
        hooks.set_cursor(moved ? cursor_moving : cursor_blocked);
}

void RigidBody::drag_rotate()
{
    VariableThings* lab = laboratory_of(*this);
    if (!lab)
        return;
    UiHooks& hooks = lab->hooks();
    const Point2D client = pointer_of_tick(hooks);
    if (client.x < 0 || client.x >= lab->lab_width() || client.y < 0 || client.y >= lab->lab_height())
        return;
    const Point2D p = pointer_in_lab(hooks, client);
    if (p == lab->last_pointer)
        return;
    const Angle turn = Angle(angle_between(p, lab->rotation_centre) - angle_between(lab->last_pointer, lab->rotation_centre))
                           .normalised_signed();
    const int step = std::clamp(static_cast<int>(turn), -max_turn_step, max_turn_step);
    rotate_with_contacts(step, bounds.give_centre());
    lab->grab_position = lab->rotation_centre;
    lab->last_pointer = p;
}

}  // namespace kernel
