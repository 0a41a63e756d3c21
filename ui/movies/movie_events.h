#pragma once
// The input a movie records, as the five words of a movie event. Message
// numbers: 0x100 key down, 0x101 key up; 0x200 mouse move, 0x201..0x203 the
// left button down, up and double-clicked, 0x204..0x206 the right's,
// 0x207..0x209 the middle's, 0x20A the wheel.
//
// The parameter words:
// - mouse: paramL holds the point relative to the main window, x in the low
//   16 bits and y in the high 16, each signed; paramH holds in its low 16
//   bits the buttons held once the event is done (Qt's button bits) and the
//   keyboard modifiers (Qt's modifier bits shifted right by 16), in its high
//   16 bits the wheel's turn in eighths of a degree, signed.
// - keys: paramL is Qt's key code; paramH holds the modifiers as above in its
//   low 16 bits and the key's text (one UTF-16 unit, 0 for none) in its high
//   16 bits.

#include <cstdint>
#include <memory>
#include <optional>

#include <QPoint>

class QEvent;
class QWidget;

namespace ui {

class CEventMsg;

enum MovieMessage : std::uint32_t {
    message_key_down = 0x100,
    message_key_up = 0x101,
    message_mouse_move = 0x200,
    message_left_down = 0x201,
    message_left_up = 0x202,
    message_left_double = 0x203,
    message_right_down = 0x204,
    message_right_up = 0x205,
    message_right_double = 0x206,
    message_middle_down = 0x207,
    message_middle_up = 0x208,
    message_middle_double = 0x209,
    message_wheel = 0x20A,
};

inline bool is_key_message(std::uint32_t message) { return message >= 256 && message <= 264; }
// The wheel's message follows the buttons' and carries a point as they do.
inline bool is_mouse_message(std::uint32_t message) { return message >= 512 && message <= message_wheel; }

struct RecordedInput {
    std::uint32_t message = 0;
    std::uint32_t param_l = 0;
    std::uint32_t param_h = 0;
};

// The event as a movie records it, points relative to frame; none for an
// event that is not recorded input. A key's ShortcutOverride counts as its
// press, since a shortcut takes the press itself away.
std::optional<RecordedInput> recorded_input(const QEvent& event, const QWidget& frame);

// A recorded mouse event's point relative to the main window.
QPoint movie_point(const CEventMsg& event);

// The event that replays a recorded one on target; none for a message it
// does not know.
std::unique_ptr<QEvent> replayed_input(const CEventMsg& event, const QWidget& target, const QWidget& frame);

}  // namespace ui
