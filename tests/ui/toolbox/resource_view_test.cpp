/*
 * Drives the toolbox through synthetic mouse events on its viewport and checks what becomes of its
 * pages, its buttons, the document's options and the bodies in the laboratory. Most tests show a
 * page by number, find a button in the current group, press it and follow the drag into the
 * laboratory view. The fixture supplies the window and the document; its helpers turn view points
 * into toolbox points and work the drop-down and its concentration dialog. Some results appear
 * only after ticks, so run_ticks stands between an action and the checks that depend on it.
 */
#include "ui/toolbox/resource_view.h"

#include <algorithm>
#include <string>
#include <vector>

#include <QPaintEvent>
#include <QTest>

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/labelled_vessel.h"
#include "apparatus/solids/chunk.h"
#include "apparatus/solids/lump.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "dialog_driver.h"
#include "kernel/scene/label.h"
#include "lab_window_fixture.h"
#include "ui/graph/scope_control.h"
#include "ui/numbers/number_edit.h"
#include "ui/toolbox/bottle_button.h"
#include "ui/toolbox/concentration_dialog.h"
#include "ui/toolbox/drop_down_list.h"
#include "ui/toolbox/chemical_panel.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/toolbox/top_button_list.h"
#include "ui/views/lab_view.h"

namespace {

// Pages are numbered from 1, as top_button is: page 2 is names[1], "Acids and Alkalis", in the
// test of the shipped pages, and page 10 is names[9], "Glassware".
constexpr int acids_page = 2;
constexpr int glassware_page = 10;

// Points on the drop-down of a page listed at (4, 4).
const QPoint list_text(50, 10);
const QPoint list_arrow(4 + 178, 10);
// The middle of a row of the open list, rows counting from 0 and lying 16 pixels apart. Row 0
// gives y = 4 + 22 + 1 + 0 + 8 = 35, and row 2 gives 67.
QPoint list_row(int row)
{
    return {50, 4 + 22 + 1 + 16 * row + 8};
}

// The bottle of the group that carries the species.
ui::BottleButton* bottle_with(const ui::ReagentGroup& group, std::string_view species)
{
    // The first match wins, and one matching component is enough for a bottle that holds several.
    // The pointer returned is borrowed from the group, so it is good only while the group keeps
    // its buttons.
    for (const auto& button : group.give_buttons())
        if (auto* bottle = dynamic_cast<ui::BottleButton*>(button.get()))
            for (const auto& component : bottle->give_reagent().components)
                if (component.species->formula == species)
                    return bottle;
    return nullptr;
}

// A chemical panel that records what it is asked to show.
struct RecordingPanel : ui::ChemicalPanel {
    // Assigns and returns true in one step; the parent widget is ignored, as nothing is ever
    // drawn.
    bool open(QWidget*) override { return opened = true; }
    void close() override { opened = false; }
    bool is_open() const override { return opened; }
    // Null is recorded like any other body, which lets a test see that the panel was told of no
    // marked vessel.
    void show_body(const kernel::RigidBody* body) override { shown.push_back(body); }
    bool opened = false;
    std::vector<const kernel::RigidBody*> shown;
};

// The helpers share the acids page's choreography between the tests. Each call asks the frame for
// its toolbox afresh, so no pointer to it is kept in the fixture.
class Toolbox : public test_support::LabWindowFixture {
protected:
    ui::ResourceView& toolbox() const { return *frame().resource_view(); }
    QWidget* pane() const { return toolbox().viewport(); }
    // The toolbox's point over a point of the laboratory view, where a drag
    // pressed in the toolbox passes it.
    QPoint toolbox_point(QPoint in_view) const
    {
        // The result may lie outside the pane's own rectangle. That is intended: the events of a
        // drag keep going to the widget that was pressed, with positions relative to it.
        return pane()->mapFromGlobal(view().viewport()->mapToGlobal(in_view));
    }
    // The press point on the acids page's hydrochloric acid, chosen 0.5 M.
    QPoint on_half_molar_acid()
    {
        // The bottle is looked up after the concentration is chosen, because a choice can bring
        // another group, as row 3 brings "L13" in place of "L12". A caller must check acid before
        // using the point, since a missing bottle gives a plain (0, 0).
        toolbox().show_page(acids_page, false);
        choose_custom("0.5", true);
        acid = bottle_with(*toolbox().give_group(), "Cl-");
        return acid ? QPoint(acid->give_position().x + 10, acid->give_position().y + 10) : QPoint();
    }

    // Null until on_half_molar_acid or a test sets it; it points to a button the group owns.
    const ui::BottleButton* acid = nullptr;

    // Opens the list, moves to the row and lets go there.
    void choose(int row)
    {
        QTest::mousePress(pane(), Qt::LeftButton, {}, list_text);
        QTest::mouseMove(pane(), list_row(row));
        QTest::mouseRelease(pane(), Qt::LeftButton, {}, list_row(row));
    }
    // Chooses the custom entry, typing the text into the dialog and ending it.
    std::string choose_custom(const QString& typed, bool ok)
    {
        // The handler is registered before choose(2), since it is that release which brings the
        // dialog up. The function returns the text the dialog opened with; if no dialog appeared,
        // the string stays empty and a comparison with the expected text fails.
        std::string shown;
        test_support::when_shown<ui::ConcentrationDialog>([&](ui::ConcentrationDialog& dialog) {
            EXPECT_EQ(dialog.windowTitle(), "Concentration");
            // Read before setText, which would overwrite the text the caller wants to compare.
            shown = dialog.edit().text().toStdString();
            dialog.edit().setText(typed);
            ok ? dialog.accept() : dialog.reject();
        });
        choose(2);
        return shown;
    }
    ui::ResourceButton::State state_of(const ui::ResourceButton& button) const
    {
        // Has the button work out its state for the present scene and toolbox, where give_state
        // reads the one it already has. The cast is needed because update_state is not const.
        return const_cast<ui::ResourceButton&>(button).update_state(*document().scene(), toolbox());
    }
};

TEST_F(Toolbox, TheShippedToolboxHasTwelvePagesOfThingsThatExist)
{
    const auto pages = ui::toolbox_pages();
    const char* names[] = {"Metals", "Acids and Alkalis", "Oxides", "Halides and Sulphides", "Miscellaneous salts",
                           "Carbonates and Nitrates", "Miscellaneous", "Indicators", "Gases", "Glassware",
                           "Equipment", "Meters and Probes"};
    // Stops the test on a wrong count, because the loop below indexes names by page and a
    // thirteenth page would read past its end.
    ASSERT_EQ(pages.size(), 12u);
    // The name must exist and also be of the bitmap kind; an entry of another kind under the same
    // name does not count.
    const auto bitmap = [](const std::string& name) {
        const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
        return entry && entry->kind == chemistry::NamedKind::bitmap;
    };
    for (std::size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(pages[i]->top_button, static_cast<int>(i) + 1);
        EXPECT_EQ(pages[i]->button_name, names[i]);
        // A page without a list has its one simple group. A page with a list is checked through
        // the group of every entry, not just the one it would show first.
        std::vector<std::string> groups{pages[i]->simple_group};
        if (pages[i]->has_list()) {
            groups.clear();
            for (const auto& entry : pages[i]->entries)
                groups.push_back(entry.group);
        }
        bool reagents = false;
        for (const std::string& name : groups) {
            const ui::ReagentGroup* group = ui::find_reagent_group(name);
            ASSERT_NE(group, nullptr) << name;
            for (const auto& button : group->give_buttons()) {
                // A picture name is a stem that must exist with both endings, "r" and "p", while
                // the icon name is looked up as it stands.
                EXPECT_TRUE(bitmap(button->give_picture_name() + "r")) << button->give_picture_name();
                EXPECT_TRUE(bitmap(button->give_picture_name() + "p")) << button->give_picture_name();
                EXPECT_TRUE(bitmap(button->give_icon_name())) << button->give_icon_name();
                EXPECT_LE(button->give_position().x + button->give_size().width, ui::ResourceView::widest_page);
                reagents = reagents || dynamic_cast<const ui::BottleButton*>(button.get());
            }
        }
        // Index 8 is page 9, so pages 1 to 8 must each have at least one bottle and pages 9 to 12
        // none.
        EXPECT_EQ(reagents, i < 8);
    }
}

TEST_F(Toolbox, TheAcidsPageChoosesItsConcentration)
{
    toolbox().show_page(acids_page, false);
    ASSERT_NE(toolbox().drop_down(), nullptr);
    EXPECT_EQ(toolbox().drop_down()->selected, toolbox().give_page()->default_entry);
    EXPECT_EQ(toolbox().give_group()->give_internal_name(), "L12");
    const ui::BottleButton* lime = bottle_with(*toolbox().give_group(), "Ca++");
    ASSERT_NE(bottle_with(*toolbox().give_group(), "Cl-"), nullptr);
    ASSERT_NE(lime, nullptr);
    ASSERT_NE(toolbox().amount_box(), nullptr);
    EXPECT_EQ(toolbox().amount_box()->text(), "50");

    EXPECT_DOUBLE_EQ(toolbox().current_concentration(), 0.1);
    // The same lime bottle is disabled at 0.1 and released at 0.02, so its state follows the
    // concentration. The pointer is used again after choose(1), which relies on that choice
    // leaving the group's buttons in place.
    EXPECT_EQ(state_of(*lime), ui::ResourceButton::disabled);
    choose(1);
    EXPECT_DOUBLE_EQ(toolbox().current_concentration(), 0.02);
    // The choice is kept in the document's options, indexed by page number, which is what lets a
    // page find it again.
    EXPECT_EQ(document().options.group_choice[acids_page], 1);
    EXPECT_EQ(state_of(*lime), ui::ResourceButton::released);

    EXPECT_EQ(choose_custom("0.5", true), "1.00");
    EXPECT_DOUBLE_EQ(toolbox().current_concentration(), 0.5);
    // Cancel keeps the concentration the dialog opened with.
    choose(0);
    // The dialog opens with the last custom value, 0.5, although row 0 was chosen in between.
    // Cancelling still leaves the custom entry chosen, so the concentration is 0.5 and not that of
    // row 0.
    EXPECT_EQ(choose_custom("0.7", false), "0.50");
    EXPECT_DOUBLE_EQ(toolbox().current_concentration(), 0.5);
    EXPECT_TRUE(toolbox().has_custom_entry());
    // The page is as wide as its list, and the column shows it whole.
    EXPECT_EQ(toolbox().content_size().width(), 4 + ui::DropDownList::button_width + ui::ResourceView::page_margin);
    EXPECT_GE(pane()->width(), 4 + ui::DropDownList::button_width);
}

TEST_F(Toolbox, EachPageRemembersItsEntryUntilANewDocument)
{
    toolbox().show_page(acids_page, false);
    choose(3);
    EXPECT_EQ(toolbox().give_group()->give_internal_name(), "L13");
    EXPECT_FALSE(toolbox().give_group()->amount_is_volume());
    toolbox().show_page(glassware_page, false);
    EXPECT_EQ(toolbox().drop_down(), nullptr);
    EXPECT_EQ(toolbox().amount_box(), nullptr);
    // A page without a drop-down has -1 as its choice, distinct from 0, which is the first entry
    // of a list.
    EXPECT_EQ(document().options.group_choice[glassware_page], -1);
    toolbox().show_page(acids_page, false);
    EXPECT_EQ(toolbox().drop_down()->selected, 3);
    EXPECT_EQ(toolbox().give_group()->give_internal_name(), "L13");

    app->OnFileNew();
    // The choices belong to the document, so the new one starts the acids page at entry 0 and not
    // at the 3 chosen before.
    frame().resource_view()->show_page(acids_page, false);
    EXPECT_EQ(frame().resource_view()->drop_down()->selected, 0);

    // A choice read from a document that names no entry, and a page number
    // that names no page.
    document().options.group_choice[acids_page] = 7;
    frame().resource_view()->show_page(acids_page, false);
    EXPECT_EQ(frame().resource_view()->drop_down()->selected, 0);
    // The shipped pages end at 12, so 13 is the first number past them. Page and group must both
    // become null, not stay those of the page shown before.
    frame().resource_view()->show_page(13, false);
    EXPECT_EQ(frame().resource_view()->give_page(), nullptr);
    EXPECT_EQ(frame().resource_view()->give_group(), nullptr);
}

TEST_F(Toolbox, TheListsArrowOpensItPressed)
{
    toolbox().show_page(acids_page, false);
    const struct {
        QPoint at;
        const char* picture;
    } cases[] = {{list_arrow, "myDropp_bmp"}, {list_text, "myDrop_bmp"}};
    // Each pass ends with the list closed, so the second case starts as the first did. Releasing
    // at the pressed point leaves the list open, and it takes the second press to close it.
    for (const auto& c : cases) {
        QTest::mousePress(pane(), Qt::LeftButton, {}, c.at);
        EXPECT_TRUE(toolbox().drop_down()->is_open());
        EXPECT_STREQ(toolbox().drop_down()->picture_name(), c.picture);
        // While open the amount box is put away and its bubbles go.
        EXPECT_EQ(toolbox().amount_box(), nullptr);
        EXPECT_FALSE(toolbox().give_group()->is_shown());
        QTest::mouseRelease(pane(), Qt::LeftButton, {}, c.at);
        QTest::mousePress(pane(), Qt::LeftButton, {}, c.at);
        EXPECT_FALSE(toolbox().drop_down()->is_open());
        EXPECT_NE(toolbox().amount_box(), nullptr);
        QTest::mouseRelease(pane(), Qt::LeftButton, {}, c.at);
    }
    // Opening and closing at the list's own button passes over no row, so the entry is unchanged.
    EXPECT_EQ(toolbox().drop_down()->selected, 0);
}

TEST_F(Toolbox, APressedButtonIsTheDraggedButton)
{
    toolbox().show_page(glassware_page, false);
    const ui::ResourceButton& first = *toolbox().give_group()->give_buttons().front();
    const QPoint on_first(first.give_position().x + 10, first.give_position().y + 10);
    QTest::mousePress(pane(), Qt::LeftButton, {}, on_first);
    EXPECT_EQ(toolbox().give_dragged_button(), &first);
    EXPECT_EQ(first.give_state(), ui::ResourceButton::pressed);
    // Released over the toolbox it stays the dragged button.
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, on_first);
    EXPECT_EQ(toolbox().give_dragged_button(), &first);
    // Called by hand because this drag never reaches the laboratory view; until then the button
    // stays both dragged and pressed.
    toolbox().drag_finished();
    EXPECT_EQ(toolbox().give_dragged_button(), nullptr);
    EXPECT_EQ(first.give_state(), ui::ResourceButton::released);
    EXPECT_LE(toolbox().content_size().width(), ui::ResourceView::widest_page);
    // A press must not move the keyboard focus to the toolbox.
    EXPECT_FALSE(toolbox().hasFocus());
}

// The areas of the widget's paints.
struct PaintLog : QObject {
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted.push_back(static_cast<QPaintEvent*>(event)->rect());
        }
        // False lets the event go on to the pane, which still paints itself as usual.
        return false;
    }
    std::vector<QRect> painted;
};

TEST_F(Toolbox, APressDrawsTheButtonsItPressesAndReleasesThereAndThen)
{
    toolbox().show_page(glassware_page, false);
    const auto& buttons = toolbox().give_group()->give_buttons();
    ASSERT_GE(buttons.size(), 2u);
    const ui::ResourceButton& first = *buttons[0];
    const ui::ResourceButton& second = *buttons[1];
    const auto area = [this](const ui::ResourceButton& button) {
        const QPoint at(button.give_position().x, button.give_position().y);
        // Button positions are in page coordinates, while paint areas are in the viewport's, so
        // the scroll offset is taken off. The area is one pixel wider and taller than the button:
        // a size of 44 by 44 would give 45 by 45.
        return QRect(at - toolbox().scroll_position(),
                     QSize(button.give_size().width + 1, button.give_size().height + 1));
    };
    // The window repaints the toolbox whole at its first press: the presses
    // looked at come after one.
    QTest::mousePress(pane(), Qt::LeftButton, {}, area(first).center());
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, area(first).center());
    toolbox().drag_finished();
    // Paints still pending are carried out before the log is installed, or they would be counted
    // among those of the next press.
    QApplication::processEvents();
    PaintLog log;
    pane()->installEventFilter(&log);
    QTest::mousePress(pane(), Qt::LeftButton, {}, area(first).center());
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, area(first).center());
    // Checked without processing events, so the paint must have happened during the press itself.
    // The single entry also shows that the release paints nothing.
    EXPECT_EQ(log.painted, (std::vector<QRect>{area(first)}));
    QTest::mousePress(pane(), Qt::LeftButton, {}, area(second).center());
    EXPECT_EQ(second.give_state(), ui::ResourceButton::pressed);
    EXPECT_EQ(first.give_state(), ui::ResourceButton::released);
    // The first button was still the dragged one, so pressing the second paints the second and
    // then the first as it is released. The order in the list matters to this comparison.
    EXPECT_EQ(log.painted, (std::vector<QRect>{area(first), area(second), area(first)}));
    // Nothing more is painted after.
    QApplication::processEvents();
    EXPECT_EQ(log.painted.size(), 3u);
    pane()->removeEventFilter(&log);
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, area(second).center());
    toolbox().drag_finished();
}

TEST_F(Toolbox, TheMetalsPageDragsARodAndAChunkIntoTheLaboratory)
{
    constexpr int metals_page = 1;
    toolbox().show_page(metals_page, false);
    for (const char* keyword : {"rod", "chunk"}) {
        SCOPED_TRACE(keyword);
        const auto& buttons = toolbox().give_group()->give_buttons();
        const auto button = std::find_if(buttons.begin(), buttons.end(),
                                         [&](const auto& b) { return b->give_prototype_name() == keyword; });
        ASSERT_NE(button, buttons.end());
        const QPoint on_button((*button)->give_position().x + 10, (*button)->give_position().y + 10);
        QTest::mousePress(pane(), Qt::LeftButton, {}, on_button);
        // Stops here if the press did not take, since the calls below go straight to the view and
        // would otherwise drag nothing.
        ASSERT_EQ(toolbox().give_dragged_button(), button->get());
        // Each well clear of the other.
        const int x = view().viewport()->width() * (keyword[0] == 'r' ? 1 : 2) / 3;
        // The view is given a global point. With a viewport 900 pixels wide the rod goes to x =
        // 300 and the chunk to x = 600, so the second does not land on the first.
        const QPoint in_view = view().viewport()->mapToGlobal(QPoint(x, 100));
        view().toolbox_drag_move(toolbox(), in_view, Qt::LeftButton, {});
        run_ticks(1);
        view().toolbox_drag_release(toolbox(), in_view, Qt::NoButton, {});
        // This tick settles the body just let go; without it the laboratory would not take the
        // chunk after the rod.
        run_ticks(1);
    }
    const apparatus::Lump* rod = nullptr;
    const apparatus::Chunk* chunk = nullptr;
    kernel::BodyArray& bodies = document().scene()->bodies();
    // Looks for the bodies by type, so the test does not depend on where in the array they were
    // added.
    for (int i = 0; i < bodies.count(); ++i) {
        if (const auto* found = dynamic_cast<const apparatus::Lump*>(bodies.get(i)))
            rod = found;
        if (const auto* found = dynamic_cast<const apparatus::Chunk*>(bodies.get(i)))
            chunk = found;
    }
    ASSERT_NE(rod, nullptr);
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(rod->give_display_name(), "Zn rod");
    EXPECT_DOUBLE_EQ(rod->mass, 5.0);
    EXPECT_EQ(chunk->chunk_species, chemistry::find_spec("Mg[s]", true));
    EXPECT_EQ(toolbox().give_dragged_button(), nullptr);
}

TEST_F(Toolbox, APanelTakesThePagesPlaceUntilAPageIsShown)
{
    toolbox().show_graph_settings();
    EXPECT_TRUE(document().graph_settings().is_open());
    // While a panel is up there is no page and therefore no group.
    EXPECT_EQ(toolbox().give_group(), nullptr);
    EXPECT_EQ(toolbox().content_size(), QSize(toolbox().viewport()->width(), ui::ResourceView::panel_height));
    toolbox().show_page(glassware_page, false);
    EXPECT_FALSE(document().graph_settings().is_open());

    RecordingPanel chemicals;
    toolbox().chemical_panel = &chemicals;
    kernel::RigidBody& beaker = test_support::place(document(), "beaker_100", 300, 200);
    document().flags().marked_vessel = &beaker;
    toolbox().show_chemical_panel();
    EXPECT_TRUE(chemicals.is_open());
    // Page 0 in the document's flags stands for no page being shown.
    EXPECT_EQ(document().flags().toolbox_page, 0);
    EXPECT_EQ(toolbox().content_size().width(), ui::ResourceView::chemical_panel_width);
    EXPECT_EQ(chemicals.shown, std::vector<const kernel::RigidBody*>{&beaker});
    document().flags().marked_vessel = nullptr;
    // The refresh passes on whatever vessel is marked at that moment, here none, so the panel
    // receives null.
    toolbox().refresh_chemical_panel();
    EXPECT_EQ(chemicals.shown.back(), nullptr);
    toolbox().show_page(glassware_page, false);
    EXPECT_FALSE(chemicals.is_open());
    // The panel is a local object, so the toolbox must let go of it before the test returns. The
    // page is shown first because closing the panel goes through this pointer.
    toolbox().chemical_panel = nullptr;
}

TEST_F(Toolbox, ABottleDraggedIntoTheLaboratoryFollowsThePointerFromItsFirstMoveThere)
{
    const QPoint on_acid = on_half_molar_acid();
    ASSERT_NE(acid, nullptr);
    kernel::BodyArray& bodies = document().scene()->bodies();
    const int before = bodies.count();
    QTest::mousePress(pane(), Qt::LeftButton, {}, on_acid);
    // A small move that stays over the toolbox must not create a body yet.
    QTest::mouseMove(pane(), on_acid + QPoint(4, 0));
    EXPECT_EQ(bodies.count(), before);

    QTest::mouseMove(pane(), toolbox_point({300, 200}));
    ASSERT_EQ(bodies.count(), before + 1);
    // A new body is added at the end of the array, so the last index is the bottle.
    auto* bottle = dynamic_cast<apparatus::LabelledVessel*>(bodies.get(bodies.count() - 1));
    ASSERT_NE(bottle, nullptr);
    ASSERT_NE(bottle->give_label(), nullptr);
    EXPECT_EQ(bottle->give_label()->upper_line().text, "HCl");
    // The strength is written with two decimals, so 0.5 becomes "0.50M".
    EXPECT_EQ(bottle->give_label()->lower_line().text, "0.50M");
    ASSERT_NE(bottle->incomp_contents(), nullptr);
    EXPECT_NEAR(bottle->incomp_contents()->give_stuff()->volume, 50.0, 0.01);
    // From its first move inside the view the laboratory carries the body
    // with the pointer, and the button is released.
    EXPECT_NE(bottle->flags & kernel::body_carried, 0u);
    EXPECT_EQ(acid->give_state(), ui::ResourceButton::released);
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, toolbox_point({300, 200}));
    EXPECT_EQ(toolbox().give_dragged_button(), nullptr);
    EXPECT_EQ(bodies.count(), before + 1);
}

TEST_F(Toolbox, ABottleDraggedInFollowsThePointerWhileHeldAndIsPutDownWhereItIsLetGo)
{
    const QPoint on_acid = on_half_molar_acid();
    ASSERT_NE(acid, nullptr);
    kernel::BodyArray& bodies = document().scene()->bodies();
    QTest::mousePress(pane(), Qt::LeftButton, {}, on_acid);
    QTest::mouseMove(pane(), on_acid + QPoint(4, 0));
    QTest::mouseMove(pane(), toolbox_point({300, 200}));
    kernel::RigidBody* bottle = bodies.get(bodies.count() - 1);
    QTest::mouseMove(pane(), toolbox_point({350, 200}));
    // Bounds are read after ticks have carried the body to the pointer. From here the pointer goes
    // from 350 to 450, and the body's left edge must move by the same 100 pixels.
    run_ticks(2);
    const int held_at = bottle->bounds.min_x;
    QTest::mouseMove(pane(), toolbox_point({450, 200}));
    run_ticks(2);
    EXPECT_EQ(bottle->bounds.min_x - held_at, 100);
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, toolbox_point({450, 200}));
    run_ticks(2);
    EXPECT_EQ(bottle->flags & kernel::body_carried, 0u);
    // Sent to the view and not to the toolbox, as the drag is over. The body must stay where it
    // was put down, still 100 from held_at.
    QTest::mouseMove(view().viewport(), {550, 200});
    run_ticks(2);
    EXPECT_EQ(bottle->bounds.min_x - held_at, 100);
}

TEST_F(Toolbox, AnAcidChosenAtNoStrengthIsPureWaterAndItsLaboratoryOpensAgain)
{
    toolbox().show_page(acids_page, false);
    choose_custom("0", true);
    // Found again after the choice, as in on_half_molar_acid, but for a strength of zero.
    acid = bottle_with(*toolbox().give_group(), "Cl-");
    ASSERT_NE(acid, nullptr);
    const QPoint on_acid(acid->give_position().x + 10, acid->give_position().y + 10);
    QTest::mousePress(pane(), Qt::LeftButton, {}, on_acid);
    QTest::mouseMove(pane(), on_acid + QPoint(4, 0));
    QTest::mouseMove(pane(), toolbox_point({300, 200}));
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, toolbox_point({300, 200}));
    run_ticks(4);
    kernel::BodyArray& bodies = document().scene()->bodies();
    auto* bottle = dynamic_cast<apparatus::LabelledVessel*>(bodies.get(bodies.count() - 1));
    ASSERT_NE(bottle, nullptr);
    ASSERT_NE(bottle->incomp_contents(), nullptr);
    const chemistry::Stuff& water = *bottle->incomp_contents()->give_stuff();
    EXPECT_NEAR(water.volume, 50.0, 0.01);
    // 50 volume units of water should weigh about 50; the tolerance of 0.5 leaves room for a
    // density a little under 1.
    EXPECT_NEAR(water.mass, 50.0, 0.5);
    EXPECT_NEAR(water.ph, 7.0, 0.01);

    ASSERT_TRUE(document().OnSaveDocument(file("pure.qvs"))) << (messages.empty() ? "" : messages[0]);
    // Set before opening the file, so that a question about saving the present laboratory is
    // answered with no.
    answer = ui::SaveAnswer::no;
    EXPECT_NE(app->OpenDocumentFile(file("pure.qvs")), nullptr) << (messages.empty() ? "" : messages[0]);
}

TEST_F(Toolbox, ASecondBottleDraggedInAfterTheFirstIsPutDownIsBuiltToo)
{
    // One press point serves both drags, which holds because dragging a bottle out leaves the page
    // and its buttons where they were.
    const QPoint on_acid = on_half_molar_acid();
    ASSERT_NE(acid, nullptr);
    kernel::BodyArray& bodies = document().scene()->bodies();
    const int before = bodies.count();
    for (const int x : {300, 600}) {
        SCOPED_TRACE(x);
        QTest::mousePress(pane(), Qt::LeftButton, {}, on_acid);
        QTest::mouseMove(pane(), on_acid + QPoint(4, 0));
        QTest::mouseMove(pane(), toolbox_point({x, 200}));
        QTest::mouseRelease(pane(), Qt::LeftButton, {}, toolbox_point({x, 200}));
        // Lets the laboratory settle the bottle before the next press; a second one dragged in
        // sooner would not be taken.
        run_ticks(2);
    }
    EXPECT_EQ(bodies.count(), before + 2);
}

// The page number, counted from 1, and the prototype name by which the button is found on it.
struct ApparatusDrag {
    int page;
    const char* prototype;
};

// One drag in a fresh window each: the body let go is settled by the view's
// next tick, before which the laboratory takes no other.
class ApparatusPage : public Toolbox, public ::testing::WithParamInterface<ApparatusDrag> {};

TEST_P(ApparatusPage, AnApparatusDraggedIntoTheLaboratoryIsACloneOfItsButtonsPrototype)
{
    const ApparatusDrag& c = GetParam();
    kernel::BodyArray& bodies = document().scene()->bodies();
    toolbox().show_page(c.page, false);
    const auto& buttons = toolbox().give_group()->give_buttons();
    const auto button = std::find_if(buttons.begin(), buttons.end(),
                                     [&](const auto& b) { return b->give_prototype_name() == c.prototype; });
    ASSERT_NE(button, buttons.end());
    const QPoint on_button((*button)->give_position().x + 22, (*button)->give_position().y + 22);
    const int before = bodies.count();
    QTest::mousePress(pane(), Qt::LeftButton, {}, on_button);
    QTest::mouseMove(pane(), on_button + QPoint(4, 0));
    QTest::mouseMove(pane(), toolbox_point({300, 250}));
    // The body must exist already during the move, before the button is let go; the checks below
    // look at it while it is still carried.
    ASSERT_EQ(bodies.count(), before + 1);
    const kernel::RigidBody* body = bodies.get(bodies.count() - 1);
    EXPECT_EQ(body->name, c.prototype);
    EXPECT_NE(body->flags & kernel::body_carried, 0u);
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, toolbox_point({300, 250}));
    EXPECT_EQ(toolbox().give_dragged_button(), nullptr);
}

// Covers pages 9 to 12, the ones without bottles.
INSTANTIATE_TEST_SUITE_P(EachPage, ApparatusPage,
                         ::testing::Values(ApparatusDrag{9, "cylinder"}, ApparatusDrag{10, "trough"},
                                           ApparatusDrag{11, "spigot$LS"}, ApparatusDrag{11, "tap2"},
                                           ApparatusDrag{11, "avery"}, ApparatusDrag{12, "battery"},
                                           ApparatusDrag{12, "bulb"}));

}  // namespace
