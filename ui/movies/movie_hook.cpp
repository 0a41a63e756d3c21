/*
 * Records the user's input into the document's movie, or plays a movie back while holding live
 * input off the program. install puts a filter on the whole application, and eventFilter hands
 * events to record or screen by mode_. Playback runs on a single-shot timer: play_due takes due
 * events from the document, and deliver rebuilds each one and sends it to the widget its window id
 * names. Replayed events pass through the same filter, where screen tells them from live ones.
 */
#include "ui/movies/movie_hook.h"

#include <algorithm>

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>
#include <QWindow>

#include "platform/clock.h"
#include "ui/document/ezo_doc.h"
#include "ui/movies/fake_pointer.h"
#include "ui/movies/movie_events.h"
#include "ui/movies/widget_paths.h"

// Qt's own way of offering a key press to the shortcuts before its widget,
// as a key typed at the keyboard is; exported by QtGui for its test library.
Q_GUI_EXPORT bool qt_sendShortcutOverrideEvent(QObject* o, ulong timestamp, int k, Qt::KeyboardModifiers mods,
                                                const QString& text, bool autorep, ushort count);

namespace ui {

namespace {

bool is_input(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    // record drops this one, as recorded_input has no message for it, but screen still holds it
    // back during playback.
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

bool is_key(QEvent::Type type)
{
    return type == QEvent::KeyPress || type == QEvent::KeyRelease || type == QEvent::ShortcutOverride;
}

// The program's widget or window the event goes to, none for another
// object; a file chooser's counts as none.
bool ours(QObject* watched)
{
    if (auto* widget = qobject_cast<QWidget*>(watched))
        return !in_file_chooser(*widget);
    // Qt hands input to the native window before the widget, so windows are judged too; one that
    // belongs to no top-level widget counts as the program's.
    auto* window = qobject_cast<QWindow*>(watched);
    if (!window)
        return false;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window)
            return !in_file_chooser(*top);
    return true;
}

}  // namespace

MovieHook::MovieHook(CEzoDoc& document) : document_(document)
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { play_due(); });
}

MovieHook::~MovieHook()
{
    remove();
    delete pointer_;
}

QWidget* MovieHook::frame() const
{
    return document_.movie_frame();
}

void MovieHook::install(Mode mode)
{
    // A mode still running ends first, so its timer and pointer do not carry over.
    remove();
    mode_ = mode;
    last_event_ = nullptr;
    override_key_ = 0;
    if (qApp)
        qApp->installEventFilter(this);
    // The first event waits for the loop, as every later one does.
    if (mode == Mode::playing)
        timer_.start(0);
}

void MovieHook::remove()
{
    if (mode_ == Mode::none)
        return;
    mode_ = Mode::none;
    timer_.stop();
    if (qApp)
        qApp->removeEventFilter(this);
    if (pointer_)
        pointer_->hide();
}

void MovieHook::open_editor_later()
{
    // Queued, so the editor opens from the event loop after the caller has returned; the call is
    // dropped if the hook is destroyed before that.
    QMetaObject::invokeMethod(
        this, [this] { document_.open_movie_editor(); }, Qt::QueuedConnection);
}

bool MovieHook::eventFilter(QObject* watched, QEvent* event)
{
    if (mode_ == Mode::recording)
        record(watched, *event);
    else if (mode_ == Mode::playing)
        return screen(watched, *event);
    return false;
}

void MovieHook::record(QObject* watched, QEvent& event)
{
    const QEvent::Type type = event.type();
    auto* widget = qobject_cast<QWidget*>(watched);
    QWidget* main = frame();
    if (!widget || !main || !is_input(type) || in_file_chooser(*widget))
        return;
    // What the program sends itself is not recorded; an override is exempt from this test.
    if (type != QEvent::ShortcutOverride && !event.spontaneous())
        return;
    if (is_key(type) && QApplication::activeWindow() != main)
        return;
    const std::optional<RecordedInput> input = recorded_input(event, *main);
    if (!input)
        return;
    // Passed on to the parents of a widget that did not take it: recorded
    // once, for the widget it went to first.
    const auto timestamp = static_cast<const QInputEvent&>(event).timestamp();
    auto* last = qobject_cast<QWidget*>(last_receiver_.data());
    // last_event_ is only compared, as the event it points to may be gone and its address reused;
    // hence the type, timestamp and ancestor tests as well.
    if (&event == last_event_ && type == last_type_ && timestamp == last_timestamp_ && last &&
        widget->isAncestorOf(last))
        return;
    last_event_ = &event;
    last_type_ = type;
    last_timestamp_ = timestamp;
    last_receiver_ = widget;
    if (is_key(type)) {
        const int key = static_cast<const QKeyEvent&>(event).key();
        // Typing A gives an override, recorded as the key down, then a press of the same key,
        // which is dropped. If a shortcut takes the press, the override already stands for it.
        // This must be read before override_key_ changes.
        const bool taken = type == QEvent::KeyPress && override_key_ == key;
        override_key_ = type == QEvent::ShortcutOverride ? key : 0;
        if (taken)
            return;
    } else {
        override_key_ = 0;
    }
    document_.record_event(input->message, input->param_l, input->param_h, widget_id(*widget));
}

bool MovieHook::screen(QObject* watched, QEvent& event)
{
    const QEvent::Type type = event.type();
    if (!is_input(type) || !ours(watched))
        return false;
    if (type == QEvent::ShortcutOverride) {
        if (replaying_)
            return false;
        // Taken by the widget, so that no shortcut acts on it.
        event.accept();
        return true;
    }
    // Replayed events come through sendEvent and are not spontaneous, so they pass; live input is
    // swallowed below.
    if (!event.spontaneous())
        return false;
    if (type == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(event);
        if (key.key() == Qt::Key_Escape)
            document_.stop_playback(false);
        else if (key.key() == Qt::Key_E && (key.modifiers() & Qt::ControlModifier))
            document_.stop_playback(true);
    }
    return true;
}

void MovieHook::play_due()
{
    while (mode_ == Mode::playing) {
        const std::int64_t wait =
            MovieList::wait_for(document_.movie.time_base, document_.current_event.time, platform::millisecond_clock());
        if (wait > 0) {
            // The cap keeps the wait within an int, at about 12 days; if it cuts a wait short, the
            // loop works out the remainder when the timer fires.
            timer_.start(static_cast<int>(std::min<std::int64_t>(wait, 1 << 30)));
            return;
        }
        // The next event is current before this one is sent: a dialog this
        // one opens runs its own loop, in which the movie plays on.
        const CEventMsg due = document_.current_event;
        const bool more = document_.advance_playback();
        deliver(due);
        // Delivering may itself have ended the playback, so mode_ is read again before stopping
        // it.
        if (!more && mode_ == Mode::playing)
            document_.stop_playback(false);
        if (!more)
            return;
    }
}

void MovieHook::deliver(const CEventMsg& event)
{
    QWidget* main = frame();
    QWidget* target = main ? find_widget(event.window) : nullptr;
    // An event whose window cannot be found is skipped, and the movie goes on.
    if (!target)
        return;
    const std::unique_ptr<QEvent> input = replayed_input(event, *target, *main);
    if (!input)
        return;
    if (is_mouse_message(event.message)) {
        if (!pointer_)
            pointer_ = new FakePointer(main);
        pointer_->point_at(movie_point(event));
    }
    // The override may run code that deletes the target, so it is checked again before the press
    // is sent.
    const QPointer<QWidget> receiver = target;
    if (input->type() == QEvent::KeyPress) {
        const auto& key = static_cast<const QKeyEvent&>(*input);
        // Lets screen pass this override, where a live one would be accepted and swallowed.
        replaying_ = true;
        const bool shortcut = qt_sendShortcutOverrideEvent(target, 0, key.key(), key.modifiers(), key.text(), false, 1);
        replaying_ = false;
        if (shortcut || !receiver)
            return;
    }
    QApplication::sendEvent(target, input.get());
}

}  // namespace ui
