#include <QStatusBar>
#include <QWidget>

#include "app_fixture.h"

#include "ui/app/main_frame.h"

namespace {

using PauseUnitsMarking = test_support::AppFixture;
using test_support::place;

TEST_F(PauseUnitsMarking, ResumingShowsItsMessageOnce)
{
    ASSERT_TRUE(app->InitInstance({}));
    QStatusBar& status = *app->main_frame()->statusBar();

    EXPECT_EQ(document().set_user_pause(1), 0);
    EXPECT_EQ(status.currentMessage(), QStringLiteral("Simulation paused."));
    status.clearMessage();
    EXPECT_EQ(document().set_user_pause(0), 1);
    EXPECT_EQ(status.currentMessage(), QStringLiteral("Simulation restarted."));
    status.clearMessage();
    EXPECT_EQ(document().set_user_pause(0), 0);
    EXPECT_EQ(status.currentMessage(), QString());
}

TEST_F(PauseUnitsMarking, SchedulerRunsOnlyWhileNoReasonToPauseIsLeft)
{
    app->OnFileNew();
    ui::CEzoDoc& doc = document();
    doc.set_user_pause(1);
    doc.set_window_active(false);
    EXPECT_EQ(doc.flags().pause_mask, kernel::pause_user | kernel::pause_child_inactive);
    doc.set_window_active(true);
    EXPECT_EQ(doc.scheduler()->running, 0);
    doc.set_dialog_pause(1);
    doc.set_user_pause(0);
    EXPECT_EQ(doc.scheduler()->running, 0);
    doc.set_dialog_pause(0);
    EXPECT_EQ(doc.scheduler()->running, 1);
    EXPECT_TRUE(doc.scene()->give_sound_player()->is_enabled());
}

TEST_F(PauseUnitsMarking, ValuesShowInTheChosenUnits)
{
    app->OnFileNew();
    ui::CEzoDoc& doc = document();
    const struct {
        int index;
        int unit;
        double value;
        double shown;
        const char* label;
    } cases[] = {
        {0, 0, 300.0, 300.0, "K"},      {0, 1, 300.0, 26.85, "°C"},  {0, 2, 300.0, 80.33, "°F"},
        {4, 0, 250.0, 250.0, "cm³"},    {4, 1, 250.0, 0.25, "dm³"}, {4, 2, 250.0, 0.25, "l"},
        {1, 0, 7.0, 7.0, " "},          {3, 0, 0.5, 0.5, "Sm-1"},   {9, 0, 0.1, 0.1, "Mol/dm³"},
        {0, 3, 300.0, 300.0, ""},       {4, 7, 250.0, 250.0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        doc.set_unit(c.index, c.unit);
        EXPECT_NEAR(doc.to_display_unit(c.index, c.value), c.shown, 1e-9);
        EXPECT_EQ(doc.unit_label(c.index), c.label);
    }
    EXPECT_EQ(doc.scene()->full_redraw, 1);
    EXPECT_EQ(ui::CEzoDoc::quantity_name(0), "Temperature");
    EXPECT_EQ(ui::CEzoDoc::quantity_name(7), "% Volume");
    for (const int bad : {-1, 10}) {
        EXPECT_EQ(doc.unit_label(bad), "");
        EXPECT_EQ(ui::CEzoDoc::quantity_name(bad), "");
    }
}

TEST_F(PauseUnitsMarking, MarkingMovesTheMarkAndAsksForTheFrame)
{
    app->OnFileNew();
    ui::CEzoDoc& doc = document();
    kernel::RigidBody& first = place(doc, "block", 300, 400);
    kernel::RigidBody& second = place(doc, "board", 600, 400);
    kernel::DocumentFlags& f = doc.flags();

    doc.mark_vessel(&first);
    EXPECT_EQ(f.marked_vessel, &first);
    EXPECT_EQ(doc.options.vessel_marked, 1);
    f.marked_frame_stale = 0;
    f.show_equations_request = 0;
    doc.mark_vessel(&first);
    EXPECT_EQ(f.marked_frame_stale, 0);
    EXPECT_EQ(f.show_equations_request, 0);

    doc.mark_vessel(&second);
    EXPECT_EQ(f.marked_vessel, &second);
    EXPECT_EQ(f.marked_frame_stale, 1);
    EXPECT_EQ(f.show_equations_request, 1);
    doc.unmark_vessel();
    EXPECT_EQ(f.marked_vessel, nullptr);
}

}  // namespace
