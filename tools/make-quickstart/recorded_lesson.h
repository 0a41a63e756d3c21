#pragma once
// A lesson recorded as a movie in the real main window: the laboratory set
// out so far is the movie's start, then synthetic mouse input reaches the
// program through the recorder as a user's would, on a clock the recording
// moves by hand, 50 ms a tick, so that the same lesson always gives the same
// movie. Annotations go between the events and show as it plays.

#include <string_view>

#include <QPoint>

#include "kernel/geometry/point.h"

class QWidget;

namespace platform {
class ManualClock;
}

namespace ui {
class CEzoApp;
class CEzoDoc;
class CMainFrame;
class LabView;
class ResourceView;
}  // namespace ui

namespace quickstart {

class RecordedLesson {
public:
    // Starts recording the document in its main window, laid out as the
    // movie plays: the clock is the program's, installed by the caller.
    RecordedLesson(ui::CEzoApp& app, ui::CEzoDoc& document, platform::ManualClock& clock);

    // Ticks as the view's timer would, 50 ms apart.
    void wait(int ticks);
    // A text that stays up until the next one, its corner at (x, y) in the
    // main window.
    void annotate(std::string_view text, int x, int y);
    void hide_annotation();
    // The toolbox button of the shown page with that bubble pressed and
    // dragged to the laboratory point, and let go there.
    void drag_from_toolbox(std::string_view bubble, kernel::Point2D lab);
    // The pointer moved to a laboratory point. A movie ends at its last
    // event: this one keeps it going until what it showed has happened.
    void point_at(kernel::Point2D lab);
    // A press and release at a laboratory point, as a click on the bench.
    void click(kernel::Point2D lab);
    // The recording stopped.
    void stop();

private:
    // A command as the menu gives it.
    void run(int id);
    void settle();
    QWidget* pane() const;
    // Where a laboratory point is, as a widget sees it.
    QPoint at(const QWidget& widget, kernel::Point2D lab) const;

    ui::CMainFrame& frame_;
    ui::CEzoDoc& document_;
    platform::ManualClock& clock_;
    ui::LabView& view_;
    ui::ResourceView& toolbox_;
};

}  // namespace quickstart
