/*
 * Checks when tool tip bubbles open, change and go as the cursor moves over regions registered on
 * the toolbox pane. Most tests place the real cursor and then call track_cursor by hand, one call
 * standing for one tick, on a manager of the fixture's own. The last test uses the main window's
 * manager and the program's ticks instead, and one test builds cards directly to measure them.
 */
#include <QCursor>

#include "lab_window_fixture.h"

#include "ui/bars/label_fonts.h"
#include "ui/tooltips/tool_tip_manager.h"
#include "ui/tooltips/tool_window.h"

namespace {

class ToolTips : public test_support::LabWindowFixture {
protected:
    // The base fixture is built first, so the main window exists by the time the manager is given
    // it.
    ToolTips() : manager(main_frame(), ui::normal_label_font()) {}

    QWidget& toolbox() const { return *frame().toolbox_pane(); }
    // Left and right are global x positions, as the cursor's are, and together give the extent
    // that track_cursor searches.
    int left() const { return toolbox().mapToGlobal(QPoint(0, 0)).x(); }
    int right() const { return left() + toolbox().width(); }
    // The cursor at a point of the toolbox's client area.
    void point_at(int x, int y) const { QCursor::setPos(toolbox().mapToGlobal(QPoint(x, y))); }
    void track(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            manager.track_cursor(left(), right(), 0);
    }

    ui::ToolTipManager manager;
};

TEST_F(ToolTips, TheBubbleOpensOnTheFourthTickInARegion)
{
    manager.add_region(&toolbox(), 10, 10, 60, 40, "Copper");
    point_at(30, 20);
    // Not every platform lets a program move the cursor; stopping here keeps that from looking
    // like a fault in the timing below.
    ASSERT_EQ(QCursor::pos(), toolbox().mapToGlobal(QPoint(30, 20)));
    track(3);
    EXPECT_EQ(manager.tip(), nullptr);
    track(1);
    ASSERT_NE(manager.tip(), nullptr);
    EXPECT_EQ(manager.tip()->parentWidget(), &main_frame());
    EXPECT_TRUE(manager.tip()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(manager.tip()->isEnabled());
    // The card stands above and to the right of the cursor.
    const QPoint cursor = main_frame().mapFromGlobal(QCursor::pos());
    EXPECT_EQ(manager.tip()->geometry().left(), cursor.x());
    // If the cursor's y is 100, the card's last row of pixels is at 102, so it reaches just under
    // the cursor.
    EXPECT_EQ(manager.tip()->geometry().bottom(), cursor.y() + 2);
}

TEST_F(ToolTips, MovingToAnotherRegionReplacesTheBubbleAtOnce)
{
    manager.add_region(&toolbox(), 10, 10, 60, 40, "Copper");
    const int zinc = manager.add_region(&toolbox(), 10, 50, 60, 80, "Zinc");
    point_at(30, 20);
    track(4);
    const ui::ToolWindow* first = manager.tip();
    ASSERT_NE(first, nullptr);
    point_at(30, 60);
    // One tick is enough here, where a first bubble needs four, because a bubble is already open.
    track(1);
    ASSERT_NE(manager.tip(), nullptr);
    ASSERT_NE(manager.current(), nullptr);
    EXPECT_EQ(manager.current()->id, zinc);
}

TEST_F(ToolTips, OutsideTheToolboxNothingIsFoundAndTheBubbleGoes)
{
    manager.add_region(&toolbox(), 10, 10, 60, 40, "Copper");
    point_at(30, 20);
    track(4);
    ASSERT_NE(manager.tip(), nullptr);
    // The region's window is there, but the toolbox's extent given ends
    // before the cursor.
    manager.track_cursor(left(), left() + 20, 0);
    EXPECT_EQ(manager.tip(), nullptr);
    EXPECT_EQ(manager.current(), nullptr);
    // Five ticks are more than the four that open a bubble, so a region still being counted would
    // show.
    for (int i = 0; i < 5; ++i)
        manager.track_cursor(left(), left() + 20, 0);
    EXPECT_EQ(manager.tip(), nullptr);
}

TEST_F(ToolTips, TheNewestRegionWins)
{
    manager.add_region(&toolbox(), 10, 10, 60, 40, "older");
    const int newer = manager.add_region(&toolbox(), 20, 15, 50, 35, "newer");
    point_at(30, 20);
    // The current region is known from the first tick, before its bubble is due.
    track(1);
    ASSERT_NE(manager.current(), nullptr);
    EXPECT_EQ(manager.current()->id, newer);
}

TEST_F(ToolTips, EachBackslashMakesTheCard14PixelsTaller)
{
    int previous = 0;
    for (const char* text : {"one", "one\\two", "one\\two\\three"}) {
        SCOPED_TRACE(text);
        const ui::ToolWindow card(main_frame(), text, 100, 100, ui::normal_label_font());
        // Zero marks the first pass, which has no shorter card to compare with.
        if (previous) {
            EXPECT_EQ(card.height(), previous + 14);
        }
        EXPECT_GT(card.width(), card.text_width());
        previous = card.height();
    }
}

TEST_F(ToolTips, RemovingTheRegionTheCursorIsInForgetsItAndHidesItsBubble)
{
    const int copper = manager.add_region(&toolbox(), 10, 10, 60, 40, "Copper");
    point_at(30, 20);
    track(4);
    ASSERT_NE(manager.tip(), nullptr);
    manager.remove_region(copper);
    EXPECT_EQ(manager.current(), nullptr);
    EXPECT_EQ(manager.tip(), nullptr);
    EXPECT_EQ(manager.region_count(), 0u);
    // Removing an id that is already gone must do no harm, and the four ticks after it must not
    // bring the bubble back.
    manager.remove_region(copper);
    track(4);
    EXPECT_EQ(manager.tip(), nullptr);
}

TEST_F(ToolTips, TheTickTracksTheCursorOverTheToolbox)
{
    // No page, so that no button's bubble lies under the cursor.
    document().show_toolbox_page(0);
    ui::ToolTipManager& program_tips = main_frame().tool_tips();
    program_tips.add_region(&toolbox(), 10, 10, 60, 40, "Copper");
    point_at(30, 20);
    // Nothing here calls track_cursor, so the bubble can appear only if the program's own tick
    // does the tracking.
    run_ticks(4);
    EXPECT_NE(program_tips.tip(), nullptr);
}

}  // namespace
