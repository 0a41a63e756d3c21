#include <QGuiApplication>

#include "lab_window_fixture.h"

#include "kernel/bodies/sound.h"

namespace {

using ChildFrame = test_support::LabWindowFixture;

TEST_F(ChildFrame, ANewDocumentShowsTheToolboxBesideTheWholeLaboratory)
{
    QSplitter& outer = *frame().outer_splitter();
    QSplitter& inner = *frame().inner_splitter();
    EXPECT_EQ(outer.sizes().value(0), 120);
    EXPECT_EQ(inner.sizes().value(1), 0);
    // Only the splitter's handle lies below the laboratory.
    EXPECT_EQ(view().height(), inner.height() - inner.handleWidth());
    EXPECT_EQ(view().width(), outer.sizes().value(1));
    EXPECT_EQ(document().splitter_frame, &frame());
    EXPECT_EQ(document().lab_view, &view());
    EXPECT_EQ(document().flags().pause_mask & kernel::pause_child_inactive, 0);
}

// The first document is made before the window is shown, and shows with it.
TEST_F(ChildFrame, TheFirstDocumentShowsWithTheWindow)
{
    ASSERT_TRUE(main_frame().isVisible());
    EXPECT_TRUE(frame().isVisible());
    EXPECT_TRUE(view().isVisible());
}

TEST_F(ChildFrame, TheGraphPaneGrowsTo120PixelsOnlyWhenLower)
{
    QSplitter& inner = *frame().inner_splitter();
    const int total = inner.sizes().value(0) + inner.sizes().value(1);
    inner.setSizes({total - 60, 60});
    EXPECT_TRUE(frame().show_graph_pane());
    EXPECT_EQ(inner.sizes().value(1), 120);
    inner.setSizes({total - 150, 150});
    EXPECT_FALSE(frame().show_graph_pane());
    EXPECT_EQ(inner.sizes().value(1), 150);
}

TEST_F(ChildFrame, MinimisingSilencesTheSoundsAndLeavingTheStateRestoresThem)
{
    kernel::SoundPlayer& player = *document().scene()->give_sound_player();
    ASSERT_TRUE(player.is_enabled());
    main_frame().setWindowState(Qt::WindowMinimized);
    EXPECT_FALSE(player.is_enabled());
    main_frame().setWindowState(Qt::WindowNoState);
    EXPECT_TRUE(player.is_enabled());
    main_frame().setWindowState(Qt::WindowMaximized);
    player.enable(0);
    main_frame().setWindowState(Qt::WindowNoState);
    EXPECT_FALSE(player.is_enabled());
}

TEST_F(ChildFrame, AnInactiveApplicationPausesUntilItIsActiveAgain)
{
    ui::CEzoDoc& doc = document();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_EQ(doc.flags().pause_mask, kernel::pause_application_inactive);
    EXPECT_EQ(doc.scheduler()->running, 0);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(doc.flags().pause_mask, 0);
    EXPECT_EQ(doc.scheduler()->running, 1);

    doc.set_user_pause(1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_EQ(doc.flags().pause_mask, kernel::pause_user);
    EXPECT_EQ(doc.scheduler()->running, 0);
}

TEST_F(ChildFrame, AReplacedFrameStandsStillAndANewDocumentGetsItsOwn)
{
    ui::C3WaySplitterFrame* first = &frame();
    first->deactivate();
    EXPECT_EQ(document().flags().pause_mask & kernel::pause_child_inactive, kernel::pause_child_inactive);
    app->OnFileNew();
    EXPECT_NE(main_frame().document_frame(), nullptr);
    EXPECT_EQ(document().splitter_frame, main_frame().document_frame());
    EXPECT_EQ(document().flags().pause_mask, 0);
    EXPECT_TRUE(view().timer().isActive());
}

TEST_F(ChildFrame, ADocumentOpensWithItsToolboxColumnAndTheLaboratoryOverTheWholeRightSide)
{
    // Saved without a graph, and with one.
    for (const bool graph_shown : {false, true}) {
        SCOPED_TRACE(graph_shown);
        frame().set_pane_sizes(150, 300);
        if (!graph_shown)
            frame().set_pane_sizes(150, ui::C3WaySplitterFrame::whole_height);
        save_path = file("panes.qvs").string();
        ASSERT_TRUE(document().DoSave(true));
        EXPECT_EQ(document().panes.resource_view_size.first, 150);
        EXPECT_EQ(document().panes.graph_view_size.second == 0, !graph_shown);
        // Opened in a larger window than it was saved from.
        main_frame().resize(1000, 800);
        app->OnFileNew();
        ASSERT_NE(app->OpenDocumentFile(file("panes.qvs")), nullptr);
        QApplication::processEvents();
        EXPECT_EQ(frame().outer_splitter()->sizes().value(0), 150);
        EXPECT_EQ(frame().inner_splitter()->sizes().value(1), 0);
        EXPECT_EQ(frame().graph_pane()->height(), 0);
        main_frame().resize(900, 700);
        QApplication::processEvents();
    }
}

}  // namespace
