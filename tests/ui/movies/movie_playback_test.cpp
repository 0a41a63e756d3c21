// A movie recorded in the real main window from the user's mouse and played
// back into a later one, on the test's clock: the events reach the widgets
// they were recorded on at their recorded times, between the same ticks.

#include <algorithm>
#include <string_view>

#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>

#include "lab_window_fixture.h"
#include "ui/bars/readout_status_bar.h"
#include "ui/commands/document_commands.h"
#include "ui/dialogs/annotation_window.h"
#include "ui/movies/fake_pointer.h"
#include "ui/movies/movie_events.h"
#include "ui/movies/movie_hook.h"
#include "ui/movies/movie_windows.h"
#include "ui/movies/widget_paths.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/toolbox/resource_button.h"
#include "ui/toolbox/resource_view.h"

namespace {

using ui::DocumentCommands;

constexpr int glassware_page = 10;
// Compared whole with the text a refused recording shows, so a rewording in the program has to be
// made here too.
constexpr const char* no_memory = "There is not enough memory for Record or Playback";

// Where a body came to rest. The comparison is exact, with no tolerance on x and y, so even a
// small drift between recording and playback fails a test.
struct Rest {
    double x = 0;
    double y = 0;
    int angle = 0;
    friend bool operator==(const Rest&, const Rest&) = default;
};

// The long tests chain record_beaker_drop, save_and_open and play_to_end, which go through the
// menu commands and a saved file. The others call the document directly and put events into the
// movie by hand.
class MoviePlayback : public test_support::LabWindowFixture {
protected:
    // Some tests replace the editor and annotation functions with lambdas that hold references to
    // their own locals. Those locals are gone once the test body returns, so the functions are put
    // back here.
    ~MoviePlayback() override { ui::reset_movie_windows(); }

    ui::ResourceView& toolbox() const { return *frame().resource_view(); }
    QWidget* pane() const { return toolbox().viewport(); }
    kernel::VariableThings& scene() const { return *document().scene(); }
    QAction& command(int id) const { return *main_frame().commands().action(id); }
    // A command as the menu gives it, enabled or not as the idle update
    // leaves it.
    void run(int id) const
    {
        // QAction::trigger does nothing on a disabled action. The update comes first so that the
        // action's state fits the document as it is now; a command that is not allowed then leaves
        // no trace here and shows up in the caller's expectations.
        main_frame().commands().update();
        command(id).trigger();
    }
    void settle_layout()
    {
        // Posted layout and resize events are delivered first, so that positions read afterwards
        // belong to the final layout.
        QApplication::processEvents();
        settle();
    }

    // The first beaker of the glassware page.
    ui::ResourceButton& beaker_button() const
    {
        for (const auto& button : toolbox().give_group()->give_buttons())
            if (std::string_view(button->give_prototype_name()).starts_with("beaker"))
                return *button;
        // ADD_FAILURE does not leave the function. The first button is returned only because a
        // reference must refer to something; the test has failed by then.
        ADD_FAILURE() << "no beaker on the glassware page";
        return *toolbox().give_group()->give_buttons().front();
    }
    // The first match in body order, or null when there is none. Callers also use null to tell
    // that the laboratory is empty.
    kernel::RigidBody* beaker() const
    {
        for (int i = 0; i < scene().bodies().count(); ++i)
            if (kernel::RigidBody* body = scene().bodies().get(i); body->name.starts_with("beaker"))
                return body;
        return nullptr;
    }
    static Rest rest_of(const kernel::RigidBody& body)
    {
        // The cast drops any fraction of the angle, while the position is kept as it is.
        return {body.transform.tx, body.transform.ty, static_cast<int>(body.angle)};
    }
    // Where a laboratory point is, as the toolbox pane that holds the drag
    // sees it.
    QPoint in_pane(kernel::Point2D lab) const
    {
        // From laboratory to view, from view to screen, from screen to pane. The result may lie
        // outside the pane, even at negative coordinates, since the drag leaves the toolbox while
        // its events still go to the pane.
        const kernel::Point2D client = view().lab_to_client(lab);
        return pane()->mapFromGlobal(view().viewport()->mapToGlobal(QPoint(client.x, client.y)));
    }

    // Record: the beaker pressed on its button, dragged into the laboratory
    // and carried a little way, put down and left to settle; Stop.
    Rest record_beaker_drop()
    {
        // Recording starts before the beaker exists, so the start snapshot has no beaker and
        // playback must make it from the mouse events alone.
        run(DocumentCommands::record_movie_id);
        settle_layout();
        EXPECT_TRUE(document().recording_movie);
        run_ticks(2);
        const kernel::Point2D p = beaker_button().give_position();
        const QPoint on_button(p.x + 10, p.y + 10);
        QTest::mousePress(pane(), Qt::LeftButton, {}, on_button);
        // A tick after each mouse event gives the events different places between the ticks, which
        // playback has to reproduce.
        run_ticks(1);
        QTest::mouseMove(pane(), on_button + QPoint(4, 0));
        run_ticks(1);
        // Five moves, to x = 300, 320, 340, 360 and 380 at y = 420. The release below comes at
        // 380, 420, the point of the last move, so it adds no movement of its own.
        for (int i = 0; i <= 4; ++i) {
            QTest::mouseMove(pane(), in_pane({300 + 20 * i, 420}));
            run_ticks(1);
        }
        QTest::mouseRelease(pane(), Qt::LeftButton, {}, in_pane({380, 420}));
        // Time for the beaker to come to rest before its place is read.
        run_ticks(80);
        run(DocumentCommands::stop_movie_id);
        EXPECT_FALSE(document().recording_movie);
        const kernel::RigidBody* dropped = beaker();
        EXPECT_NE(dropped, nullptr);
        // EXPECT_NE lets the function go on, so a missing beaker must not be dereferenced here.
        return dropped ? rest_of(*dropped) : Rest{};
    }

    // Saved and opened again: an empty laboratory, playing once the next
    // tick has asked for it.
    void save_and_open()
    {
        // Set before DoSave, and the same file that is opened below.
        save_path = file("movie.qvs").string();
        // An ASSERT in a helper leaves only the helper. After a failure here the calling test
        // still runs on, already marked as failed.
        ASSERT_TRUE(document().DoSave(true));
        ASSERT_NE(app->OpenDocumentFile(file("movie.qvs")), nullptr);
        // With the view's own timer stopped, ticks come from run_ticks alone and their number is
        // the same on each run.
        view().timer().stop();
        settle();
        EXPECT_EQ(beaker(), nullptr);
        EXPECT_TRUE(document().has_movie());
        // The tick does not start the movie itself. playing_movie is still false after it and
        // turns true in the next round of the event loop.
        run_ticks(1);
        EXPECT_FALSE(document().playing_movie);
        QApplication::processEvents();
        EXPECT_TRUE(document().playing_movie);
        settle_layout();
    }

    // The movie on the clock: whatever is due played, then a tick.
    void play_steps(int steps)
    {
        // The number of steps is an upper limit, since the loop also ends with the playback.
        // Events go before the tick, as in record_beaker_drop; the other order would move each one
        // a tick later.
        for (int i = 0; i < steps && document().playing_movie; ++i) {
            document().movie_hook().play_due();
            run_ticks(1);
        }
    }
    // The limit of 1000 steps makes a movie that never ends fail the expectation instead of
    // hanging the test.
    void play_to_end()
    {
        play_steps(1000);
        EXPECT_FALSE(document().playing_movie);
    }
};

TEST_F(MoviePlayback, ABeakerDroppedInARecordingRestsWhereItDidWhenTheSavedMoviePlays)
{
    const Rest recorded = record_beaker_drop();
    save_and_open();
    // The status bar shows a picture while the movie plays and none once it is over.
    EXPECT_NE(main_frame().readout_bar().indicator_picture(), nullptr);
    play_to_end();
    EXPECT_EQ(main_frame().readout_bar().indicator_picture(), nullptr);
    // The recording gave the beaker 80 ticks after its release. The replayed one gets as many
    // after the movie ends, so that it too is at rest when the two are compared.
    run_ticks(80);
    const kernel::RigidBody* replayed = beaker();
    ASSERT_NE(replayed, nullptr);
    EXPECT_EQ(rest_of(*replayed), recorded);
    EXPECT_EQ(main_frame().geometry().size(), QSize(800, 600));
}

TEST_F(MoviePlayback, RecordingAgainFromTheMenuMakesANewMovieOfTheBenchAsItStands)
{
    const Rest dropped = record_beaker_drop();
    // Kept as a number, because the second recording replaces the list.
    const std::size_t first_messages = document().movie.messages.size();
    run(DocumentCommands::record_movie_id);
    settle_layout();
    run_ticks(10);
    run(DocumentCommands::stop_movie_id);
    // The second recording has no drag in it. Had it been added to the first, the count could not
    // have become smaller.
    EXPECT_LT(document().movie.messages.size(), first_messages);
    // Played, the movie starts from the bench the second recording began on.
    run(DocumentCommands::play_movie_id);
    // Read before any event or tick of the playback, so this place can only come from the start
    // snapshot.
    const kernel::RigidBody* shown = beaker();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(rest_of(*shown), dropped);
    play_to_end();
    ASSERT_NE(beaker(), nullptr);
    EXPECT_EQ(rest_of(*beaker()), dropped);
}

TEST_F(MoviePlayback, DuringPlaybackARealClickChangesNothingAndEscStopsWithTheRestUnplayed)
{
    const Rest recorded = record_beaker_drop();
    save_and_open();
    // save_and_open has already started the movie. It is played out first so that play_movie
    // begins a new playback from the start.
    play_to_end();
    document().play_movie();
    settle_layout();
    ASSERT_TRUE(document().playing_movie);
    // Six steps reach into the drag without finishing the movie, which the next line makes sure
    // of.
    play_steps(6);
    ASSERT_TRUE(document().playing_movie);

    // Taken just before the real click. If the click got through, the cursor would go to 40, 40.
    const kernel::Point2D seen = view().cursor_position();
    const int bodies = scene().bodies().count();
    QTest::mouseClick(view().viewport(), Qt::LeftButton, {}, QPoint(40, 40));
    run_ticks(1);
    EXPECT_EQ(view().cursor_position(), seen);
    EXPECT_EQ(scene().bodies().count(), bodies);

    // The event before the one due next was the last played.
    const ui::MovieList& movie = document().movie;
    // playback_cursor stands one past the event due next. At 7, for example, messages[6] is due
    // next and messages[5] was the last played, hence the 2. The cast relies on this recording
    // holding events and no annotations.
    const auto& last = static_cast<const ui::CEventMsg&>(*movie.messages[movie.playback_cursor - 2]);
    ASSERT_TRUE(ui::is_mouse_message(last.message));
    const ui::FakePointer* pointer = document().movie_hook().fake_pointer();
    ASSERT_NE(pointer, nullptr);
    EXPECT_TRUE(pointer->isVisible());
    EXPECT_EQ(pointer->tip(), ui::movie_point(last));

    QTest::keyClick(view().viewport(), Qt::Key_Escape);
    EXPECT_FALSE(document().playing_movie);
    // movie refers to the document's own list, so this is the cursor as Esc left it, with events
    // still to come.
    EXPECT_FALSE(movie.cursor_at_end());
    EXPECT_FALSE(pointer->isVisible());
    // play_due goes on being called after the stop and must play nothing more. The ticks let
    // whatever the drag had made come to rest.
    for (int i = 0; i < 80; ++i) {
        document().movie_hook().play_due();
        run_ticks(1);
    }
    const kernel::RigidBody* left = beaker();
    // Either outcome is right: the drag may not have made a beaker yet, or it made one that did
    // not reach the recorded place.
    EXPECT_TRUE(!left || rest_of(*left) != recorded);
}

TEST_F(MoviePlayback, ARecordingWhoseStartSnapshotCannotBeWrittenDoesNotStart)
{
    // Far too small for any snapshot, so the recording fails at its first step.
    document().snapshot_capacity = 1;
    run(DocumentCommands::record_movie_id);
    // The whole list is compared, so a second message would fail the test as well.
    EXPECT_EQ(messages, std::vector<std::string>{no_memory});
    EXPECT_FALSE(document().recording_movie);
    EXPECT_FALSE(document().playing_movie);
    EXPECT_EQ(document().movie_hook().mode(), ui::MovieHook::Mode::none);
    main_frame().commands().update();
    // Undo and Save are disabled during a recording. The refused one must not leave them that way.
    EXPECT_TRUE(command(DocumentCommands::undo_id).isEnabled() == document().can_undo());
    EXPECT_TRUE(main_frame().save_action()->isEnabled());
}

TEST_F(MoviePlayback, ADamagedStartSnapshotStopsThePlaybackWithAMessageAndLeavesTheLaboratory)
{
    // A recording without a single event still counts as a movie, because it has its start
    // snapshot.
    document().record_movie();
    document().stop_recording();
    ASSERT_TRUE(document().has_movie());
    // Placed after the recording, so the snapshot does not contain it.
    kernel::RigidBody& flask = test_support::place(document(), "conical_flask", 400, 300);
    // Half the bytes are cut off, so reading the snapshot runs out of data.
    document().start_snapshot.resize(document().start_snapshot.size() / 2);
    document().play_movie();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].starts_with("The laboratory cannot be restored")) << messages[0];
    EXPECT_FALSE(document().playing_movie);
    EXPECT_FALSE(document().recording_movie);
    EXPECT_EQ(document().movie_hook().mode(), ui::MovieHook::Mode::none);
    // Compared by address: the flask is the same object as before, so the laboratory was not
    // emptied and rebuilt before the damage was found.
    EXPECT_EQ(scene().bodies().get(scene().bodies().count() - 1), &flask);
}

TEST_F(MoviePlayback, TheCommandsFollowTheMoviesState)
{
    // Gives Undo something to undo. Without it the command would be disabled in each state and the
    // movie's effect on it could not be seen.
    document().checkpoint();
    ASSERT_TRUE(document().can_undo());
    struct Expected {
        bool record, edit, play, stop, undo, save;
    };
    // Brings the commands up to date before reading them, as the idle update would. The trace
    // names the state in a failure, since the same lines serve all four states.
    auto check = [this](const char* state, Expected e) {
        SCOPED_TRACE(state);
        main_frame().commands().update();
        EXPECT_EQ(command(DocumentCommands::record_movie_id).isEnabled(), e.record);
        EXPECT_EQ(command(DocumentCommands::edit_movie_id).isEnabled(), e.edit);
        EXPECT_EQ(command(DocumentCommands::play_movie_id).isEnabled(), e.play);
        EXPECT_EQ(command(DocumentCommands::stop_movie_id).isEnabled(), e.stop);
        EXPECT_EQ(command(DocumentCommands::undo_id).isEnabled(), e.undo);
        EXPECT_EQ(main_frame().save_action()->isEnabled(), e.save);
        EXPECT_EQ(main_frame().save_as_action()->isEnabled(), e.save);
    };
    check("no movie", {true, false, false, false, true, true});
    document().record_movie();
    check("recording", {false, true, false, true, false, false});
    document().record_event(ui::message_mouse_move, 0, 0, ui::widget_id(*view().viewport()));
    document().stop_recording();
    check("recorded", {true, true, true, false, true, true});
    document().play_movie();
    ASSERT_TRUE(document().playing_movie);
    // Unlike recording, playback leaves Save enabled; Undo is disabled during both. No event loop
    // round has run since play_movie, so the movie is still playing here.
    check("playing", {false, true, false, true, false, true});

    QAction& size = command(DocumentCommands::movie_size_id);
    EXPECT_TRUE(size.isCheckable());
    EXPECT_TRUE(size.isChecked());
    // Unchecking the command sets movie_layout to 0, the value other tests set directly.
    size.trigger();
    EXPECT_EQ(document().options.movie_layout, 0);
    EXPECT_FALSE(size.isChecked());
    EXPECT_EQ(command(DocumentCommands::record_movie_id).text(), "Record &Movie");
    EXPECT_EQ(command(DocumentCommands::record_movie_id).shortcut(), QKeySequence(QStringLiteral("Ctrl+R")));
    EXPECT_EQ(command(DocumentCommands::edit_movie_id).text(), "&Edit Movie...");
    EXPECT_EQ(command(DocumentCommands::edit_movie_id).shortcut(), QKeySequence(QStringLiteral("Ctrl+E")));
    EXPECT_EQ(command(DocumentCommands::play_movie_id).text(), "&Play Movie");
    EXPECT_EQ(command(DocumentCommands::stop_movie_id).text(), "&Stop Movie");
    EXPECT_EQ(command(DocumentCommands::stop_movie_id).shortcut(), QKeySequence(QStringLiteral("Esc")));
    EXPECT_EQ(size.text(), "Rese&t Movie Size");
}

TEST_F(MoviePlayback, AnEventWhoseWidgetIsGoneIsSkipped)
{
    auto* gone = new QWidget(&main_frame());
    gone->setObjectName(QStringLiteral("gone"));
    gone->show();
    // The id has to be taken while the widget is alive; find_widget turns it back into the widget
    // and gives null after the deletion.
    const std::uint32_t gone_id = ui::widget_id(*gone);
    ASSERT_EQ(ui::find_widget(gone_id), gone);
    delete gone;
    EXPECT_EQ(ui::find_widget(gone_id), nullptr);

    // The empty recording supplies the start snapshot that playback needs. The events are then
    // added by hand.
    document().record_movie();
    document().stop_recording();
    ui::MovieList& movie = document().movie;
    const QPoint at = view().viewport()->mapTo(&main_frame(), QPoint(200, 150));
    // y goes in the upper 16 bits and x in the lower: 200, 150 would be 0x009600C8. The point is
    // in main window coordinates and must not be negative, or x would spill into y.
    const std::uint32_t point = (static_cast<std::uint32_t>(at.y()) << 16) | static_cast<std::uint32_t>(at.x());
    movie.append_event(ui::message_left_down, point, Qt::LeftButton, 0, gone_id);
    movie.append_event(ui::message_mouse_move, point, 0, 0, ui::widget_id(*view().viewport()));
    // The point was worked out for the window as it stands, so the movie size option is switched
    // off.
    document().options.movie_layout = 0;
    document().play_movie();
    ASSERT_TRUE(document().playing_movie);
    // Both are due at once: the timer plays them on the event loop's next
    // round.
    QApplication::processEvents();
    EXPECT_FALSE(document().playing_movie);
    // The move after the skipped press still arrived. The view sees it in its own coordinates,
    // while the pointer's tip below stays in those of the main window.
    EXPECT_EQ(view().cursor_position(), (kernel::Point2D{200, 150}));
    EXPECT_EQ(document().movie_hook().fake_pointer()->tip(), at);
}

TEST_F(MoviePlayback, CtrlEStopsThePlaybackAndTheEditorOpensOnceTheKeyIsHandled)
{
    int opened = 0;
    int pause_seen = -1;
    // Stands in for the editor and returns at once with the result that asks for a new recording,
    // which the last expectation looks for.
    ui::movie_windows().run_editor = [&](ui::MovieEditorHost&, QWidget*) {
        ++opened;
        pause_seen = document().flags().pause_mask & kernel::pause_user;
        return ui::MovieEditorHost::record_result;
    };
    document().record_movie();
    document().record_event(ui::message_mouse_move, 0, 0, ui::widget_id(*view().viewport()));
    document().stop_recording();
    document().play_movie();
    ASSERT_TRUE(document().playing_movie);
    QTest::keyClick(view().viewport(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_FALSE(document().playing_movie);
    // The key only stops the movie and leaves a request. The editor opens from the event loop,
    // when the key's handler has returned.
    EXPECT_EQ(opened, 0);
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    // The user pause is set while the editor is open and lifted again after it.
    EXPECT_NE(pause_seen, 0);
    EXPECT_EQ(document().flags().pause_mask & kernel::pause_user, 0);
    EXPECT_TRUE(document().recording_movie);
}

TEST_F(MoviePlayback, ARecordingTakesKeysOnlyWhileTheMainWindowIsActiveAndNothingOfAFileChooser)
{
    document().record_movie();
    const ui::MovieList& movie = document().movie;
    // Makes the main window active, without which the keys would not be recorded.
    QApplication::setActiveWindow(&main_frame());
    QTest::keyClick(view().viewport(), Qt::Key_A);
    // One key click is two messages, the press and the release.
    ASSERT_EQ(movie.size(), 2u);
    const auto& down = static_cast<const ui::CEventMsg&>(*movie.messages[0]);
    EXPECT_EQ(down.message, ui::message_key_down);
    EXPECT_EQ(down.param_l, static_cast<std::uint32_t>(Qt::Key_A));
    EXPECT_EQ(down.window, ui::widget_id(*view().viewport()));
    EXPECT_EQ(static_cast<const ui::CEventMsg&>(*movie.messages[1]).message, ui::message_key_up);

    // The press goes on from the time pane, which takes no press, to the
    // status bar: one event.
    QTest::mousePress(&main_frame().readout_bar().time_pane(), Qt::LeftButton);
    ASSERT_EQ(movie.size(), 3u);
    EXPECT_EQ(static_cast<const ui::CEventMsg&>(*movie.messages[2]).message, ui::message_left_down);

    QFileDialog chooser(&main_frame());
    // A native chooser would not be a Qt widget that QTest can send events to.
    chooser.setOption(QFileDialog::DontUseNativeDialog);
    chooser.show();
    QApplication::setActiveWindow(&chooser);
    QTest::keyClick(&chooser, Qt::Key_B);
    QTest::mouseClick(&chooser, Qt::LeftButton, {}, QPoint(20, 20));
    EXPECT_EQ(movie.size(), 3u);
    chooser.hide();
    // QTest sends the key straight to the view even with no active window, so the activity check
    // alone keeps it out of the movie.
    QApplication::setActiveWindow(nullptr);
    QTest::keyClick(view().viewport(), Qt::Key_C);
    EXPECT_EQ(movie.size(), 3u);
}

TEST_F(MoviePlayback, AnnotationsOnTheWayShowAtTheirPlaceOrHideTheWindow)
{
    std::vector<std::string> shown;
    ui::movie_windows().show_annotation = [&](QWidget* at, const QString& text, int x, int y) {
        EXPECT_EQ(at, &main_frame());
        shown.push_back(text.toStdString() + " " + std::to_string(x) + "," + std::to_string(y));
    };
    ui::movie_windows().hide_annotation = [&](QWidget*) { shown.emplace_back("hidden"); };
    document().record_movie();
    const std::uint32_t lab = ui::widget_id(*view().viewport());
    document().record_event(ui::message_mouse_move, 0, 0, lab);
    // The last argument is 1 for an annotation to show and 0, below, for one that hides the
    // window. The negative x must arrive unchanged.
    document().movie.append_annotation("Watch the beaker", -5, 10, 1);
    document().record_event(ui::message_mouse_move, 0, 0, lab);
    document().movie.append_annotation("", 0, 0, 0);
    document().record_event(ui::message_mouse_move, 0, 0, lab);
    document().stop_recording();
    document().options.movie_layout = 0;
    document().play_movie();
    play_steps(10);
    EXPECT_FALSE(document().playing_movie);
    // The first hiding comes from the empty annotation, the second from the end of the playback.
    EXPECT_EQ(shown, (std::vector<std::string>{"Watch the beaker -5,10", "hidden", "hidden"}));
}

TEST_F(MoviePlayback, TheAnnotationWindowStandsAtItsPlaceInTheMainWindowWhileTheMoviePlaysOn)
{
    document().record_movie();
    const std::uint32_t lab = ui::widget_id(*view().viewport());
    document().record_event(ui::message_mouse_move, 0, 0, lab);
    document().movie.append_annotation("Watch the beaker", 120, 80, 1);
    document().record_event(ui::message_mouse_move, 0, 0, lab);
    // Puts the last event a second later. play_due then plays what comes before it and leaves the
    // movie running with the annotation in view.
    clock.advance(1000);
    document().record_event(ui::message_mouse_move, 0, 0, lab);
    document().stop_recording();
    document().options.movie_layout = 0;
    // Away from the screen's corner, so that a place taken in screen coordinates would differ from
    // one in the main window.
    main_frame().move(300, 200);
    document().play_movie();
    document().movie_hook().play_due();
    ASSERT_TRUE(document().playing_movie);
    const auto* window = dynamic_cast<const ui::AnnotationWindow*>(
        main_frame().findChild<QWidget*>(QStringLiteral("annotation_window"), Qt::FindDirectChildrenOnly));
    // Covers both a missing child and one of another type, since dynamic_cast gives null for
    // either.
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->pos(), QPoint(120, 80));
    EXPECT_EQ(window->edit().toPlainText(), "Watch the beaker");
    play_steps(40);
    EXPECT_FALSE(document().playing_movie);
    // The same pointer is used after the end, so the window has to be hidden and not deleted.
    EXPECT_FALSE(window->isVisible());
}

TEST_F(MoviePlayback, DeletingTheContentsStopsTheRecordingAndForgetsTheMessages)
{
    document().record_movie();
    document().record_event(ui::message_mouse_move, 0, 0, ui::widget_id(*view().viewport()));
    // Called with the recording still on; it has to end the recording itself.
    document().DeleteContents();
    EXPECT_FALSE(document().recording_movie);
    EXPECT_EQ(document().movie.size(), 0u);
    EXPECT_EQ(document().movie_hook().mode(), ui::MovieHook::Mode::none);
}

}  // namespace
