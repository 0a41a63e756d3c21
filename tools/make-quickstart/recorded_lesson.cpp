/*
 * Drives the main window through a recording with synthetic commands and mouse events. The
 * constructor stops the view's own timer, starts the recorder and lets two ticks pass; after that
 * this class moves time only in wait(), which advances the manual clock and calls the view's timer
 * handler. The mouse gestures turn laboratory points into widget coordinates with at() and put
 * ticks between their events. stop() ends the recording and checks that a movie exists.
 */
#include "tools/make-quickstart/recorded_lesson.h"

#include <stdexcept>
#include <string>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QTest>

#include "platform/clock.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/commands/document_commands.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/toolbox/resource_button.h"
#include "ui/toolbox/resource_view.h"
#include "ui/views/lab_view.h"

namespace quickstart {

namespace {

constexpr int tick_ms = 50;
// Steps of a drag from the toolbox into the laboratory, a tick each.
constexpr int drag_steps = 12;

// The constructor's toolbox_ initialiser follows the splitter frame with no test of its own, so
// view_, which is set through this check, must stay declared ahead of it.
ui::LabView& lab_view_of(const ui::CEzoDoc& document)
{
    if (!document.lab_view || !document.splitter_frame || !document.splitter_frame->resource_view())
        throw std::runtime_error("the document has no laboratory view and toolbox to record in");
    return *document.lab_view;
}

ui::CMainFrame& main_frame_of(const ui::CEzoApp& app)
{
    if (!app.main_frame())
        throw std::runtime_error("no main window to record in");
    return *app.main_frame();
}

}  // namespace

RecordedLesson::RecordedLesson(ui::CEzoApp& app, ui::CEzoDoc& document, platform::ManualClock& clock)
    : frame_(main_frame_of(app)), document_(document), clock_(clock), view_(lab_view_of(document)),
      toolbox_(*document.splitter_frame->resource_view())
{
    // Ticks come from the recording alone, so that none falls at a time the
    // machine chose.
    view_.timer().stop();
    run(ui::DocumentCommands::record_movie_id);
    if (!document_.recording_movie)
        throw std::runtime_error("the movie did not start recording");
    wait(2);
}

void RecordedLesson::run(int id)
{
    // The update comes first because a disabled QAction ignores trigger().
    frame_.commands().update();
    frame_.commands().action(id)->trigger();
    settle();
}

void RecordedLesson::settle()
{
    QApplication::processEvents();
    // The view takes its size and scroll as it paints.
    for (int i = 0; i < 2; ++i) {
        // Rendering into a throwaway image forces a paint; the second pass paints with the size
        // and scroll the first one settled.
        QImage image(view_.viewport()->size(), QImage::Format_ARGB32);
        view_.viewport()->render(&image);
    }
}

void RecordedLesson::wait(int ticks)
{
    for (int i = 0; i < ticks; ++i) {
        // The clock moves before the handler runs, so that the tick sees a time 50 ms later.
        clock_.advance(tick_ms);
        view_.OnTimer();
    }
}

void RecordedLesson::annotate(std::string_view text, int x, int y)
{
    document_.movie.append_annotation(std::string(text), x, y, 1);
}

void RecordedLesson::hide_annotation() { document_.movie.append_annotation({}, 0, 0, 0); }

QWidget* RecordedLesson::pane() const { return toolbox_.viewport(); }

// Goes through global coordinates, so that one laboratory point can be given to the toolbox pane,
// which gets the mouse events of a drag, or to the view itself.
QPoint RecordedLesson::at(const QWidget& widget, kernel::Point2D lab) const
{
    const kernel::Point2D client = view_.lab_to_client(lab);
    return widget.mapFromGlobal(view_.viewport()->mapToGlobal(QPoint(client.x, client.y)));
}

void RecordedLesson::drag_from_toolbox(std::string_view bubble, kernel::Point2D lab)
{
    const ui::ResourceButton* pressed = nullptr;
    // Only the shown group is searched, and the loop runs on after a match, so a repeated bubble
    // gives the last button.
    for (const auto& button : toolbox_.give_group()->give_buttons())
        if (button->give_bubble() == bubble)
            pressed = button.get();
    if (!pressed)
        throw std::runtime_error("no toolbox button \"" + std::string(bubble) + "\" on the shown page");
    const kernel::Point2D corner = pressed->give_position();
    const QPoint from(corner.x + 10, corner.y + 10);
    const QPoint to = at(*pane(), lab);
    QTest::mousePress(pane(), Qt::LeftButton, {}, from);
    wait(1);
    for (int i = 1; i <= drag_steps; ++i) {
        // Over 240 pixels the steps are 20 apart, and step 12 falls exactly on the target.
        QTest::mouseMove(pane(), from + (to - from) * i / drag_steps);
        wait(1);
    }
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, to);
    wait(1);
}

void RecordedLesson::point_at(kernel::Point2D lab)
{
    QTest::mouseMove(view_.viewport(), at(*view_.viewport(), lab));
    wait(1);
}

void RecordedLesson::click(kernel::Point2D lab)
{
    // The pointer arrives a tick before the press, and the button stays down for a tick before the
    // release.
    point_at(lab);
    QWidget* viewport = view_.viewport();
    const QPoint point = at(*viewport, lab);
    QTest::mousePress(viewport, Qt::LeftButton, {}, point);
    wait(1);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, point);
    wait(1);
}

void RecordedLesson::stop()
{
    run(ui::DocumentCommands::stop_movie_id);
    if (document_.recording_movie || !document_.has_movie())
        throw std::runtime_error("the movie did not stop recording");
}

}  // namespace quickstart
