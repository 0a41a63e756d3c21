#pragma once
// What stands in for the platform's journal hooks: an event filter on the
// application while a movie records or plays, and the timer that plays it.
//
// Recording, every mouse event that reaches one of the program's widgets,
// and every key while the main window is the active window, is appended to
// the document's movie with its time on the program's clock. A file chooser
// is never recorded.
//
// Playing, the document's current event is sent, once it is due, to the
// widget its path names, and a fake pointer is drawn where mouse events
// fall; an event whose widget is gone is skipped. The user's own input to
// the program's windows is swallowed meanwhile, except Esc, which stops the
// playback, and Ctrl+E, which stops it and opens the editor once the key's
// event has returned. A file chooser is neither driven nor kept from the
// user.

#include <cstdint>

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "ui/movies/fake_pointer.h"

class QWidget;

namespace ui {

class CEzoDoc;
class CEventMsg;

class MovieHook final : public QObject {
public:
    enum class Mode { none, recording, playing };

    explicit MovieHook(CEzoDoc& document);
    ~MovieHook() override;

    void install(Mode mode);
    void remove();
    Mode mode() const { return mode_; }

    // What the timer does when it fires: every event that is due on the
    // program's clock is played, and the timer set for the next one. Tests
    // call it after moving their clock.
    void play_due();
    // Runs the editor once the event being handled has returned.
    void open_editor_later();

    FakePointer* fake_pointer() const { return pointer_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void record(QObject* watched, QEvent& event);
    // True when the user's input is kept from the program.
    bool screen(QObject* watched, QEvent& event);
    void deliver(const CEventMsg& event);
    QWidget* frame() const;

    CEzoDoc& document_;
    Mode mode_ = Mode::none;
    QTimer timer_;
    QPointer<FakePointer> pointer_;
    bool replaying_ = false;
    // The event recorded last, to tell its propagation to the parents of
    // its widget from a new event.
    const QEvent* last_event_ = nullptr;
    int last_type_ = 0;
    std::uint64_t last_timestamp_ = 0;
    QPointer<QObject> last_receiver_;
    // A key press recorded from its ShortcutOverride, which its press
    // event, when a shortcut leaves it one, does not record again.
    int override_key_ = 0;
};

}  // namespace ui
