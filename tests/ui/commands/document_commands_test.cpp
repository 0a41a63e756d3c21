#include "ui/commands/document_commands.h"

#include <QAction>
#include <QLabel>
#include <QClipboard>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTest>

#include "apparatus/measuring/probe_manager.h"
#include "dialog_driver.h"
#include "kernel/scene/legend.h"
#include "lab_window_fixture.h"
#include "ui/commands/command_hosts.h"
#include "ui/dialogs/copy_probe_data_dialog.h"
#include "ui/dialogs/edit_text_dlg.h"
#include "ui/dialogs/info_bubbles_dlg.h"
#include "ui/dialogs/units_dlg.h"
#include "ui/document/document_probes.h"
#include "water.h"

namespace {

using test_support::place;
using test_support::tick;
using ui::DocumentCommands;

// Passes for a burette, which the Delete command redraws widely.
class TestBurette final : public kernel::RigidBody {
public:
    TestBurette(kernel::BodyScene* scene, const kernel::RigidBody& prototype) : RigidBody(scene, prototype) {}
    bool is_burette() const override { return true; }
};

// Records what the commands ask of the toolbox.
class TestToolbox final : public ui::ToolboxPanels {
public:
    void show_page(int page, bool default_choice) override { pages.emplace_back(page, default_choice); }
    void open_chemical_panel() override { ++panels; }
    QWidget* panel_parent() override { return nullptr; }
    void redraw() override { ++redraws; }

    std::vector<std::pair<int, bool>> pages;
    int panels = 0;
    int redraws = 0;
};

class Commands : public test_support::LabWindowFixture {
protected:
    Commands()
    {
        beaker = &place(document(), "beaker_100", 300, 400);
        tick(document(), 30);
        main_frame().show();
        main_frame().activateWindow();
        QApplication::setActiveWindow(&main_frame());
    }

    QAction& command(int id) const
    {
        main_frame().commands().update();
        return *main_frame().commands().action(id);
    }
    int body_count() const { return document().scene()->bodies().count() + document().scene()->lifted().count(); }
    kernel::Point2D beaker_cog() const { return beaker_in_scene()->give_cog(); }
    kernel::RigidBody* beaker_in_scene() const
    {
        kernel::BodyArray& bodies = document().scene()->bodies();
        for (int i = 0; i < bodies.count(); ++i)
            if (bodies.get(i)->give_display_name() != "bench")
                return bodies.get(i);
        return nullptr;
    }

    kernel::RigidBody* beaker = nullptr;
};

TEST_F(Commands, CtrlZAndCtrlYRestore)
{
    const kernel::Point2D before = beaker_cog();
    document().checkpoint();
    beaker->set_position(static_cast<int>(before.x) + 150, static_cast<int>(before.y), kernel::Angle(0));
    tick(document(), 3);
    const kernel::Point2D after = beaker_cog();

    main_frame().commands().update();
    QTest::keyClick(&main_frame(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(beaker_cog().x, before.x);
    main_frame().commands().update();
    QTest::keyClick(&main_frame(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(beaker_cog().x, after.x);
}

TEST_F(Commands, UndoAndRedoWaitWhileAMovieRecordsOrPlays)
{
    document().checkpoint();
    document().undo();
    for (int* flag : {&document().recording_movie, &document().playing_movie}) {
        *flag = 1;
        EXPECT_FALSE(command(DocumentCommands::undo_id).isEnabled());
        EXPECT_FALSE(command(DocumentCommands::redo_id).isEnabled());
        EXPECT_EQ(main_frame().save_action()->isEnabled(), flag != &document().recording_movie);
        *flag = 0;
    }
    EXPECT_TRUE(command(DocumentCommands::redo_id).isEnabled());
    EXPECT_TRUE(main_frame().save_as_action()->isEnabled());
}

TEST_F(Commands, DeleteWithNothingHeldOrClampedDoesNothing)
{
    const int bodies = body_count();
    QTest::keyClick(&main_frame(), Qt::Key_Delete);
    EXPECT_TRUE(document().scheduler()->current().empty());
    tick(document(), 2);
    EXPECT_EQ(body_count(), bodies);
    EXPECT_TRUE(document().undo_table.entries().empty());
}

TEST_F(Commands, DeleteThrowsAHeldBodyAwayOnTheNextTick)
{
    const int bodies = body_count();
    document().scene()->set_current_body(beaker);
    command(DocumentCommands::delete_id).trigger();
    EXPECT_TRUE(document().undo_table.entries().empty());
    tick(document(), 1);
    EXPECT_EQ(body_count(), bodies - 1);
}

TEST_F(Commands, DeletingAClampedBuretteRedrawsBesideIt)
{
    auto made = std::make_unique<TestBurette>(document().scene(), test_support::prototype("beaker_100"));
    made->flags |= kernel::body_placed;
    made->set_position(700, 300, kernel::Angle(0));
    kernel::RigidBody& burette = *made;
    document().scene()->bodies().add(made.release());
    burette.clamp(0);
    ASSERT_EQ(document().clamped_bodies.front(), &burette);
    const int bodies = body_count();
    document().scene()->damaged_area.make_empty();

    command(DocumentCommands::delete_id).trigger();
    EXPECT_EQ(document().undo_table.entries().size(), 1u);
    const kernel::BoundingBox redrawn = document().scene()->damaged_area;
    EXPECT_LE(redrawn.min_x, burette.bounds.min_x - DocumentCommands::burette_margin);
    EXPECT_GE(redrawn.max_x, burette.bounds.max_x + DocumentCommands::burette_margin);
    EXPECT_EQ(document().scene()->full_redraw, 1);
    tick(document(), 1);
    EXPECT_EQ(body_count(), bodies - 1);
}

TEST_F(Commands, PauseShowsItsReasons)
{
    const struct {
        int mask;
        bool checked;
        const char* text;
    } cases[] = {{0, false, "Pause simulation"},
                 {kernel::pause_user, true, "Continue simulation"},
                 {kernel::pause_dialog, true, "Pause simulation"},
                 {kernel::pause_child_inactive, false, "Pause simulation"}};
    for (const auto& c : cases) {
        document().flags().pause_mask = c.mask;
        QAction& pause = command(DocumentCommands::pause_id);
        EXPECT_EQ(pause.isChecked(), c.checked) << c.mask;
        EXPECT_EQ(pause.text(), QString::fromUtf8(c.text)) << c.mask;
    }
    document().flags().pause_mask = 0;
    command(DocumentCommands::pause_id).trigger();
    EXPECT_EQ(document().flags().pause_mask, kernel::pause_user);
}

TEST_F(Commands, InformationBubblesPausesOnlyAroundItsDialog)
{
    for (const int user_paused : {0, 1}) {
        document().set_user_pause(user_paused);
        int during = -1;
        test_support::when_shown<ui::CInfoBubblesDlg>([&during, this](ui::CInfoBubblesDlg& dialog) {
            during = document().flags().pause_mask;
            dialog.formulae().setChecked(true);
            dialog.accept();
        });
        command(DocumentCommands::info_bubbles_id).trigger();
        EXPECT_EQ(during, kernel::pause_user) << user_paused;
        EXPECT_EQ(document().flags().pause_mask, user_paused ? kernel::pause_user : 0);
        EXPECT_EQ(document().options.bubbles_formulae, 1);
    }
}

TEST_F(Commands, UnitsDoesNotPause)
{
    int during = -1;
    test_support::when_shown<ui::CUnitsDlg>([&during, this](ui::CUnitsDlg& dialog) {
        during = document().flags().pause_mask;
        dialog.choice_button(2).setChecked(true);
        dialog.accept();
    });
    command(DocumentCommands::units_id).trigger();
    EXPECT_EQ(during, 0);
    EXPECT_EQ(document().options.units[0], 2);
}

TEST_F(Commands, CopyProbeDataPutsTheTextOnTheClipboardUnlessCancelled)
{
    bool ok = true;
    document().document_probes().run_dialog = [&ok](ui::CCopyProbeDataDlg&) { return ok; };
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    command(DocumentCommands::copy_probe_data_id).trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), apparatus::no_probe_data_text);
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    ok = false;
    command(DocumentCommands::copy_probe_data_id).trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

TEST_F(Commands, TextMakesANoteOnlyWhileTextEditingIsOn)
{
    const std::size_t notes = document().scene()->background_objects().size();
    EXPECT_FALSE(command(DocumentCommands::text_id).isEnabled());
    main_frame().commands().OnAddText(document());
    EXPECT_EQ(document().scene()->background_objects().size(), notes);

    command(DocumentCommands::text_editing_id).trigger();
    EXPECT_TRUE(command(DocumentCommands::text_editing_id).isChecked());
    test_support::when_shown<ui::CEditTextDlg>([](ui::CEditTextDlg& dialog) {
        dialog.edit().setPlainText(QStringLiteral("Water"));
        dialog.accept();
    });
    command(DocumentCommands::text_id).trigger();
    ASSERT_EQ(document().scene()->background_objects().size(), notes + 1);
    const auto* note = dynamic_cast<const kernel::Legend*>(document().scene()->background_objects().front().get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->give_edit_text(), "Water");
    const kernel::Legend at_corner(2, 2, "Water", document().scene());
    EXPECT_EQ(note->give_x(), at_corner.give_x());
    EXPECT_EQ(note->give_y(), at_corner.give_y());
    EXPECT_EQ(note->give_bb(), at_corner.give_bb());
    EXPECT_EQ(document().scene()->full_redraw, 1);
}

TEST_F(Commands, MarkSelectedVesselMarksThenUnmarks)
{
    test_support::pour_water(*beaker, 50);
    document().scene()->set_current_body(beaker);
    ASSERT_TRUE(command(DocumentCommands::mark_vessel_id).isEnabled());
    command(DocumentCommands::mark_vessel_id).trigger();
    EXPECT_EQ(document().flags().marked_vessel, beaker);
    command(DocumentCommands::mark_vessel_id).trigger();
    EXPECT_EQ(document().flags().marked_vessel, nullptr);
}

TEST_F(Commands, TapAndDeleteAllTakeACheckpoint)
{
    command(DocumentCommands::tap_id).trigger();
    EXPECT_TRUE(command(DocumentCommands::tap_id).isChecked());
    const int bodies = body_count();
    command(DocumentCommands::delete_all_id).trigger();
    EXPECT_EQ(document().undo_table.entries().size(), 2u);
    EXPECT_LT(body_count(), bodies);
    tick(document(), 2);
    document().undo();
    EXPECT_EQ(body_count(), bodies);
}

TEST_F(Commands, PagesAndPanelsGoToTheToolbox)
{
    TestToolbox toolbox;
    document().toolbox = &toolbox;
    for (int page = 1; page <= 12; ++page)
        command(DocumentCommands::page_ids[static_cast<std::size_t>(page - 1)]).trigger();
    ASSERT_EQ(toolbox.pages.size(), 12u);
    EXPECT_EQ(toolbox.pages.front(), (std::pair{1, false}));
    EXPECT_EQ(toolbox.pages.back(), (std::pair{12, false}));
    command(DocumentCommands::atomic_animation_id).trigger();
    EXPECT_EQ(toolbox.panels, 1);

    toolbox.pages.clear();
    command(DocumentCommands::delete_all_id).trigger();
    EXPECT_EQ(toolbox.pages, (std::vector<std::pair<int, bool>>{{10, true}}));

    for (const int page : {0, 4}) {
        toolbox.pages.clear();
        document().flags().toolbox_page = page;
        test_support::when_shown<ui::CInfoBubblesDlg>([](ui::CInfoBubblesDlg& dialog) { dialog.accept(); });
        command(DocumentCommands::info_bubbles_id).trigger();
        EXPECT_EQ(toolbox.panels, 2);
        EXPECT_EQ(toolbox.pages.size(), page ? 1u : 0u);
    }
    command(DocumentCommands::graph_id).trigger();
    EXPECT_EQ(toolbox.pages.back(), (std::pair{0, false}));
    EXPECT_EQ(toolbox.redraws, 1);
    document().toolbox = nullptr;
}

TEST_F(Commands, InformationWindowStopsTheTimerAroundItsDialog)
{
    view().timer().start(ui::LabView::timer_period_ms);
    bool timer_during = true;
    int mask_during = 0;
    document().flags().show_equations_request = 0;
    test_support::when_shown<QDialog>([&, this](QDialog& dialog) {
        timer_during = view().timer().isActive();
        mask_during = document().flags().pause_mask;
        dialog.reject();
    });
    command(DocumentCommands::info_window_id).trigger();
    EXPECT_FALSE(timer_during);
    EXPECT_EQ(mask_during, kernel::pause_user);
    EXPECT_TRUE(view().timer().isActive());
    EXPECT_EQ(document().flags().pause_mask, 0);
    EXPECT_EQ(document().flags().show_equations_request, 1);
    view().timer().stop();
}

TEST_F(Commands, CreditsNameTheProgramAndItsVersion)
{
    QString shown;
    test_support::when_shown<QDialog>([&shown](QDialog& dialog) {
        for (const QLabel* label : dialog.findChildren<QLabel*>())
            shown += label->text() + QLatin1Char('\n');
        dialog.accept();
    });
    main_frame().commands().update();
    QTest::keyClick(&main_frame(), Qt::Key_E, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(shown, QStringLiteral("Quorvel\nVersion 1.22\n"));
}

}  // namespace
