#pragma once
// What the laboratory view remembers between mouse messages and the mouse
// actions that the tick performs: the mode it is in, the connection being
// laid with the stub marked under the pointer, and the group being carried.

#include <cstdint>

#include "kernel/geometry/point.h"

namespace kernel {
class Connection;
class ForegroundObject;
class VariableThings;
struct Stub;
}  // namespace kernel

namespace ui {

enum MouseMode : int {
    mouse_normal = 0,
    mouse_laying_pipe = 3,
    mouse_laying_wire = 4,
    mouse_placing_note = 8,
};

// The bits of the key-state word.
enum KeyState : std::uint32_t {
    key_left = 1,
    key_right = 2,
    key_shift = 4,
    key_control = 8,
    key_middle = 16,
};

// The laboratory's cursors by resource number.
enum CursorId : int {
    cursor_normal = 135,
    cursor_moving = 144,
    cursor_turning = 145,
    cursor_group = 154,
};

// The connection, marker and stub belong to the scene they were found in, which
// deletes them with itself: a state whose scene was replaced (an undo, a read)
// forgets them.
struct MouseState {
    kernel::VariableThings* scene = nullptr;
    int mode = mouse_normal;
    std::uint32_t button_down = 0;
    kernel::Point2D last_move{-1, -1};
    // The pipe or wire whose free end follows the pointer.
    kernel::Connection* connection = nullptr;
    // The marker on the stub under the pointer, and that stub.
    kernel::ForegroundObject* hover_marker = nullptr;
    kernel::Stub* hovered_stub = nullptr;
    // A lifted group: the frame's corner when it was lifted and now, and
    // where the pointer holds it.
    kernel::Point2D group_start;
    kernel::Point2D group_corner;
    kernel::Point2D group_offset;
};

}  // namespace ui
