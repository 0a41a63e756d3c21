// The document's movie: recording and playing it, stopping, the editor and
// its winding, the snapshots at the movie's ends, the window layout movies
// are made in, and the status bar's indicator.

#include <QScrollBar>

#include "platform/clock.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/app/prompts.h"
#include "ui/bars/readout_status_bar.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/movies/movie_hook.h"
#include "ui/movies/movie_windows.h"
#include "ui/toolbox/resource_view.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

constexpr int movie_window_width = 800;
constexpr int movie_window_height = 600;
constexpr QPoint movie_lab_scroll{0, 4000};
constexpr int movie_toolbox_page = 10;
// How long after its last event a movie ends.
constexpr std::int64_t movie_tail = 10;
const char* const no_memory = "There is not enough memory for Record or Playback";

}  // namespace

void CEzoDoc::reset_toolbox_amounts()
{
    // The document works without panes: the amounts are reset only where a resource view exists,
    // and the toolbox is redrawn only once there is one.
    if (splitter_frame && splitter_frame->resource_view())
        splitter_frame->resource_view()->reset_amounts();
    if (toolbox)
        toolbox->redraw();
}

void CEzoDoc::record_movie()
{
    if (lab_view)
        lab_view->reset_view();
    if (recording_movie || playing_movie)
        return;
    movie.truncate_messages();
    // After the truncation the cursor stands at the end, so it counts as the start only when no
    // message is left. A recording that continues a movie therefore keeps the start snapshot it
    // already has, since its earlier events play from that one.
    if (movie.cursor_at_start()) {
        reset_toolbox_amounts();
        if (!save_snapshot_to(start_snapshot))
            return;
    }
    recording_movie = 1;
    // This state makes annotate append at the end of the list, and makes truncate_messages keep
    // the message the cursor rests on.
    movie.movie_state = movie_recorded;
    refresh_movie_indicator();
    // The base is set back by the time already recorded, so movie times run on without a gap. With
    // movie_time 5000 and the clock at 90000 the base is 85000, and an event 200 ms later is
    // stamped 5200.
    movie.time_base = platform::millisecond_clock() - movie.movie_time;
    movie_hook_->install(MovieHook::Mode::recording);
}

void CEzoDoc::record_event(std::uint32_t message, std::uint32_t param_l, std::uint32_t param_h, std::uint32_t window)
{
    const auto time = static_cast<std::uint32_t>(platform::millisecond_clock() - movie.time_base);
    // Kept beside the list's own message because stop_recording takes the movie's length from the
    // time of the last event.
    current_event = CEventMsg(message, param_l, param_h, time, window);
    movie.append_event(message, param_l, param_h, time, window);
}

void CEzoDoc::start_playback(int stop)
{
    if (recording_movie || playing_movie || !has_movie_)
        return;
    movie.stop_at_annotations = stop;
    // Away from the start the playback resumes on the laboratory as it stands; restoring here
    // would undo what the earlier events did.
    if (movie.cursor_at_start()) {
        // Nothing is played onto a laboratory the movie did not start from;
        // the restore has said why.
        if (!restore_snapshot(start_snapshot))
            return;
        if (lab_view)
            lab_view->reset_view();
    }
    // Set before the first advance, because next_event asks is_playing before it stops at an
    // annotation, and stop_playback does nothing while this is 0.
    playing_movie = 1;
    movie.movie_state = movie_playing;
    if (!advance_playback()) {
        stop_playback(false);
        return;
    }
    // The advance can hand over an event and still have met an annotation that stopped the
    // playback. Installing the hook then would keep it running for a playback that has ended.
    if (!playing_movie)
        return;
    refresh_movie_indicator();
    movie.time_base = platform::millisecond_clock() - movie.movie_time;
    movie_hook_->install(MovieHook::Mode::playing);
}

bool CEzoDoc::advance_playback()
{
    const CEventMsg* next = movie.next_event(*this);
    if (!next)
        return false;
    current_event = *next;
    return true;
}

void CEzoDoc::play_movie()
{
    if (!has_movie_)
        return;
    movie.movie_time = 0;
    movie.time_base = 0;
    // Must come before start_playback, which restores the start snapshot only with the cursor at
    // the start.
    movie.cursor_to_start();
    if (options.movie_layout)
        apply_movie_layout();
    reset_toolbox_amounts();
    start_playback(0);
}

void CEzoDoc::auto_play_movie()
{
    // The start snapshot replaces the Scheduler whose tick asks for this.
    QMetaObject::invokeMethod(
        movie_hook_.get(), [this] { play_movie(); }, Qt::QueuedConnection);
}

void CEzoDoc::stop_recording()
{
    if (!recording_movie)
        return;
    movie_hook_->remove();
    recording_movie = 0;
    has_movie_ = 1;
    refresh_movie_indicator();
    movie.movie_time = current_event.time + movie_tail;
    // The result is not needed: if the snapshot fails, the user has seen the message, end_snapshot
    // keeps its former content and the recording still counts as a movie.
    save_snapshot_to(end_snapshot);
}

void CEzoDoc::stop_playback(bool open)
{
    if (!playing_movie)
        return;
    movie_hook_->remove();
    playing_movie = 0;
    refresh_movie_indicator();
    // When an annotation causes the stop, next_event has not returned yet, so current_event is
    // still the one before it. If that was at 1200, the movie time becomes 1210 and a resumed
    // playback counts on from there.
    movie.movie_time = current_event.time + movie_tail;
    hide_annotation();
    if (open)
        movie_hook_->open_editor_later();
}

void CEzoDoc::open_movie_editor()
{
    const int user_pause = set_user_pause(1);
    QWidget* parent = splitter_frame ? static_cast<QWidget*>(splitter_frame) : movie_frame();
    const int result = movie_windows().run_editor(*this, parent);
    // The pause is put back before a playback or recording starts, so neither begins under the
    // editor's own pause.
    set_user_pause(user_pause);
    if (result == MovieEditorHost::play_result)
        start_playback(1);
    else if (result == MovieEditorHost::record_result)
        record_movie();
}

void CEzoDoc::rewind_movie()
{
    // The restore stands last so that the laboratory is replaced only after the other conditions
    // have passed.
    if (!has_movie_ || recording_movie || playing_movie || !restore_snapshot(start_snapshot))
        return;
    // Rewinding sets the clock to 0, and wind_to_end needs this copy to bring the movie's length
    // back.
    movie.saved_movie_time = movie.movie_time;
    movie.time_base = movie.movie_time = 0;
    movie.cursor_to_start();
    movie.movie_state = movie_rewound;
}

void CEzoDoc::wind_to_end()
{
    if (!restore_snapshot(end_snapshot))
        return;
    movie.movie_time = movie.saved_movie_time;
    // With the cursor past the last message, a recording started from here truncates nothing and
    // goes on after the existing events.
    movie.cursor_to_end();
    movie.movie_state = movie_wound_to_end;
}

void CEzoDoc::annotate(const std::string& text, int x, int y, std::uint16_t show)
{
    movie.annotate(text, x, y, show);
}

bool CEzoDoc::save_snapshot_to(std::vector<std::byte>& file)
{
    std::optional<std::vector<std::byte>> snapshot = take_snapshot();
    if (!snapshot) {
        prompts().show_message(no_memory);
        return false;
    }
    // Assigned only on success, so a failed snapshot leaves the previous one whole.
    file = std::move(*snapshot);
    return true;
}

void CEzoDoc::apply_movie_layout()
{
    if (CMainFrame* frame = app_.main_frame()) {
        frame->setGeometry(QRect(0, 0, movie_window_width, movie_window_height));
        frame->repaint();
    }
    if (lab_view) {
        if (options.magnified)
            lab_view->OnMagnify();
        // Scrolled after OnMagnify, so this position is the one that remains whatever the change
        // of magnification does to it.
        lab_view->scroll_to(movie_lab_scroll);
    }
    if (splitter_frame && splitter_frame->resource_view()) {
        ResourceView& toolbox_view = *splitter_frame->resource_view();
        toolbox_view.horizontalScrollBar()->setValue(0);
        toolbox_view.verticalScrollBar()->setValue(0);
        toolbox_view.show_page(movie_toolbox_page, false);
    }
}

void CEzoDoc::refresh_movie_indicator()
{
    // A document that only reads a save's bytes back is not shown, and must not change the
    // indicator of the one in the window.
    if (CMainFrame* frame = app_.main_frame(); frame && shown_)
        frame->readout_bar().set_movie_state(playing_movie != 0, recording_movie != 0);
}

QWidget* CEzoDoc::movie_frame() const
{
    return app_.main_frame();
}

void CEzoDoc::show_annotation(const CAnnotationMsg& annotation)
{
    movie_windows().show_annotation(movie_frame(), QString::fromStdString(annotation.text), annotation.x,
                                    annotation.y);
}

void CEzoDoc::hide_annotation()
{
    movie_windows().hide_annotation(movie_frame());
}

}  // namespace ui
