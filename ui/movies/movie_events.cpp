/*
 * Turns live Qt input events into a message number and two packed words, and builds Qt events back
 * from such words. Recording packs with button_message, packed_point and low_word; replay undoes
 * them with button_event, movie_point, buttons_of and modifiers_of, so both directions must keep
 * the same bit layout. Points go through global coordinates both ways: they are stored relative to
 * the frame and replayed relative to the target widget. No state is kept between calls.
 */
#include "ui/movies/movie_events.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "ui/document/movie_message.h"

namespace ui {

namespace {

constexpr int modifier_shift = 16;
constexpr std::uint32_t low_mask = 0xFFFFu;

// Buttons fill the low byte and modifiers the byte above: the left button with Ctrl gives 0x01 |
// (0x04000000 >> 16) = 0x0401. Buttons beyond the eighth bit are dropped.
std::uint32_t low_word(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    return (static_cast<std::uint32_t>(buttons.toInt()) & 0xFFu) |
           ((static_cast<std::uint32_t>(modifiers.toInt()) >> modifier_shift) & low_mask);
}

Qt::KeyboardModifiers modifiers_of(std::uint32_t param_h)
{
    // The button byte is cleared before shifting back, and the high half, a wheel turn or key
    // text, is masked off: 0x0401 yields 0x04000000.
    return Qt::KeyboardModifiers::fromInt(static_cast<int>((param_h & low_mask & ~0xFFu) << modifier_shift));
}

Qt::MouseButtons buttons_of(std::uint32_t param_h)
{
    return Qt::MouseButtons::fromInt(static_cast<int>(param_h & 0xFFu));
}

std::uint32_t packed_point(QPoint p)
{
    // Masking x keeps the sign bits of a negative one out of y's half: (-1, 2) packs to
    // 0x0002FFFF.
    return (static_cast<std::uint32_t>(p.y()) << 16) | (static_cast<std::uint32_t>(p.x()) & low_mask);
}

std::int16_t high_half(std::uint32_t word)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(word >> 16));
}

// The message of a button's press, release or double click.
std::optional<std::uint32_t> button_message(QEvent::Type type, Qt::MouseButton button)
{
    int base = 0;
    switch (button) {
    case Qt::LeftButton:
        base = message_left_down;
        break;
    case Qt::RightButton:
        base = message_right_down;
        break;
    case Qt::MiddleButton:
        base = message_middle_down;
        break;
    default:
        return std::nullopt;
    }
    switch (type) {
    case QEvent::MouseButtonPress:
        return base;
    case QEvent::MouseButtonRelease:
        // Relies on each button's messages being numbered down, up, double. Any type but press and
        // release counts as a double click, so callers must pass button events only.
        return base + 1;
    default:
        return base + 2;
    }
}

// The press, release or double click and its button.
std::optional<std::pair<QEvent::Type, Qt::MouseButton>> button_event(std::uint32_t message)
{
    static constexpr Qt::MouseButton buttons[] = {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton};
    static constexpr QEvent::Type types[] = {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                             QEvent::MouseButtonDblClick};
    if (message < message_left_down || message > message_middle_double)
        return std::nullopt;
    // Messages run in threes by button: 0x205 gives n = 4, so 4 % 3 = 1 is a release and 4 / 3 = 1
    // the right button.
    const std::uint32_t n = message - message_left_down;
    return std::pair{types[n % 3], buttons[n / 3]};
}

}  // namespace

std::optional<RecordedInput> recorded_input(const QEvent& event, const QWidget& frame)
{
    switch (event.type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto& mouse = static_cast<const QMouseEvent&>(event);
        std::uint32_t message = message_mouse_move;
        if (event.type() != QEvent::MouseMove) {
            const std::optional<std::uint32_t> pressed = button_message(event.type(), mouse.button());
            if (!pressed)
                return std::nullopt;
            message = *pressed;
        }
        // Mapped from the global position, as the event's own point is relative to whichever
        // widget received it.
        const QPoint at = frame.mapFromGlobal(mouse.globalPosition().toPoint());
        return RecordedInput{message, packed_point(at), low_word(mouse.buttons(), mouse.modifiers())};
    }
    case QEvent::Wheel: {
        const auto& wheel = static_cast<const QWheelEvent&>(event);
        const QPoint at = frame.mapFromGlobal(wheel.globalPosition().toPoint());
        // A turn of -120 becomes 0xFF88, which high_half makes -120 again on replay. The
        // horizontal part of the turn is not kept.
        const auto turn = static_cast<std::uint16_t>(static_cast<std::int16_t>(wheel.angleDelta().y()));
        return RecordedInput{message_wheel, packed_point(at),
                             (std::uint32_t{turn} << 16) | low_word(wheel.buttons(), wheel.modifiers())};
    }
    case QEvent::ShortcutOverride:
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const auto& key = static_cast<const QKeyEvent&>(event);
        // Only the first UTF-16 unit fits in the word; longer text loses the rest.
        const std::uint32_t text = key.text().isEmpty() ? 0u : key.text().at(0).unicode();
        return RecordedInput{event.type() == QEvent::KeyRelease ? message_key_up : message_key_down,
                             static_cast<std::uint32_t>(key.key()),
                             (text << 16) | low_word(Qt::NoButton, key.modifiers())};
    }
    default:
        return std::nullopt;
    }
}

QPoint movie_point(const CEventMsg& event)
{
    return {static_cast<std::int16_t>(static_cast<std::uint16_t>(event.param_l & low_mask)), high_half(event.param_l)};
}

std::unique_ptr<QEvent> replayed_input(const CEventMsg& event, const QWidget& target, const QWidget& frame)
{
    const Qt::KeyboardModifiers modifiers = modifiers_of(event.param_h);
    if (is_key_message(event.message)) {
        // is_key_message spans 256 to 264, but just these two numbers can be replayed.
        if (event.message != message_key_down && event.message != message_key_up)
            return nullptr;
        const auto unit = static_cast<char16_t>(event.param_h >> 16);
        return std::make_unique<QKeyEvent>(event.message == message_key_down ? QEvent::KeyPress : QEvent::KeyRelease,
                                           static_cast<int>(event.param_l), modifiers,
                                           unit ? QString(QChar(unit)) : QString());
    }
    if (!is_mouse_message(event.message))
        return nullptr;
    const QPoint global = frame.mapToGlobal(movie_point(event));
    const QPointF local = target.mapFromGlobal(global);
    const Qt::MouseButtons buttons = buttons_of(event.param_h);
    // A move has no button of its own; those held down go in buttons.
    if (event.message == message_mouse_move)
        return std::make_unique<QMouseEvent>(QEvent::MouseMove, local, QPointF(global), Qt::NoButton, buttons,
                                             modifiers);
    if (event.message == message_wheel)
        return std::make_unique<QWheelEvent>(local, QPointF(global), QPoint(), QPoint(0, high_half(event.param_h)),
                                             buttons, modifiers, Qt::NoScrollPhase, false);
    const auto press = button_event(event.message);
    if (!press)
        return nullptr;
    return std::make_unique<QMouseEvent>(press->first, local, QPointF(global), press->second, buttons, modifiers);
}

}  // namespace ui
