// Every button of the shipped toolbox, dragged with the mouse out of the
// toolbox of the real main window into its laboratory: what arrives is what
// the button shows.

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <QApplication>
#include <QRadioButton>
#include <QStatusBar>

#include "apparatus/solids/chunk.h"
#include "apparatus/solids/lump.h"
#include "apparatus/vessels/labelled_vessel.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/indicator.h"
#include "chemistry/species/species.h"
#include "chemistry/species/well_known_species.h"
#include "dialog_driver.h"
#include "platform/resources.h"
#include "support/bitmap_file.h"
#include "kernel/image/indexed_image.h"
#include "kernel/scene/label.h"
#include "toolbox_drag_fixture.h"
#include "ui/dialogs/info_bubbles_dlg.h"
#include "ui/numbers/number_edit.h"
#include "ui/toolbox/bottle_button.h"
#include "ui/toolbox/drop_down_list.h"
#include "ui/toolbox/species_buttons.h"
#include "ui/tooltips/tool_tip_manager.h"

namespace {

constexpr int last_reagent_page = 8;
constexpr int glassware_page = 10;
constexpr int equipment_page = 11;
constexpr int page_count = 12;

// A picture of the burner's scale, which the laboratory itself does not ship.
const std::vector<unsigned char> burner_scale = test_support::bitmap_file(7, 3);
const platform::ResourceEntry scale_pictures[] = {
    {"KMFDIB", "bunsen_scalebmp.bmp", burner_scale.data(), burner_scale.data() + burner_scale.size()},
};
const platform::ResourceSetRegistration scale_picture_set{scale_pictures};

// The entries of the page, the custom concentration left out (it asks for a
// number first and shows the group of another entry); -1 for a page without
// a list.
std::vector<int> page_entries(const ui::TopButtonList& page)
{
    std::vector<int> entries;
    for (std::size_t i = 0; i < page.entries.size(); ++i)
        if (page.entries[i].concentration != ui::TopButtonList::custom_concentration)
            entries.push_back(static_cast<int>(i));
    if (entries.empty())
        entries.push_back(-1);
    return entries;
}

// A label line's text without its markup.
std::string plain(const std::string& marked)
{
    kernel::LabelText line;
    line.set_text(marked);
    return line.text;
}

class ToolboxButtons : public test_support::ToolboxDragFixture {
protected:
    // Each page's entries in turn, each button they show dragged in once, at
    // the first entry that lets it be pressed, checked by the callback, and
    // the laboratory cleared after it. Every button of every page is reached.
    template <typename Check>
    void drag_every_button(int first_page, int last_page, Check check)
    {
        std::set<const ui::ResourceButton*> dragged;
        for (int page = first_page; page <= last_page; ++page) {
            choose_page(page);
            std::vector<const ui::ResourceButton*> shown;
            for (int entry : page_entries(*toolbox().give_page())) {
                if (entry >= 0)
                    choose_entry(entry);
                paint_toolbox();
                for (ui::ResourceButton* button : shown_buttons()) {
                    shown.push_back(button);
                    if (dragged.contains(button) || button->give_state() == ui::ResourceButton::disabled)
                        continue;
                    SCOPED_TRACE(std::to_string(page) + "/" + std::to_string(entry) + " " + button->give_bubble());
                    run_ticks(1);
                    empty_laboratory = *scene().give_screen();
                    kernel::RigidBody* body = drag(*button);
                    dragged.insert(button);
                    check(*button, body);
                    clear_laboratory(page);
                    if (entry >= 0)
                        choose_entry(entry);
                    paint_toolbox();
                }
            }
            for (const ui::ResourceButton* button : shown)
                EXPECT_TRUE(dragged.contains(button)) << button->give_bubble() << " was never enabled";
        }
    }
    // The pixels of the screen within the box that are not as they were in
    // the empty laboratory.
    int changed_pixels(const kernel::BoundingBox& box) const
    {
        const kernel::IndexedImage& screen = *scene().give_screen();
        int changed = 0;
        for (int y = std::max(box.min_y, 0); y <= std::min(box.max_y, screen.height() - 1); ++y)
            for (int x = std::max(box.min_x, 0); x <= std::min(box.max_x, screen.width() - 1); ++x) {
                const int row = screen.height() - 1 - y;
                changed += screen.get_pixel(x, row) != empty_laboratory.get_pixel(x, row) ? 1 : 0;
            }
        return changed;
    }

    // The button of the shown group with that bubble.
    ui::ResourceButton* button_with(std::string_view bubble) const
    {
        for (ui::ResourceButton* button : shown_buttons())
            if (button->give_bubble() == bubble)
                return button;
        ADD_FAILURE() << "no button " << bubble;
        return nullptr;
    }
    // The bubble's text once the pointer has rested on the button four ticks.
    std::string bubble_over(const ui::ResourceButton& button)
    {
        QCursor::setPos(pane()->mapToGlobal(press_point(button)));
        run_ticks(4);
        const ui::ToolTipRegion* region = main_frame().tool_tips().current();
        return region ? region->text : std::string();
    }
    // Types the amount into the page's amount box.
    void type_amount(const QString& text) const
    {
        ui::NumberEdit* box = toolbox().amount_box();
        ASSERT_NE(box, nullptr);
        box->selectAll();
        QTest::keyClicks(box, text);
    }

    kernel::IndexedImage empty_laboratory{1, 1, 0, false};
};

// The atoms of each element in a formula: "Ca(OH)2" gives Ca 1, O 2, H 2;
// charges and a hydrate's dot end it.
std::map<std::string, int> atoms_of(std::string_view formula)
{
    std::map<std::string, int> atoms;
    std::vector<std::map<std::string, int>> open;
    std::size_t i = 0;
    const auto count = [&] {
        int n = 0;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])))
            n = n * 10 + (formula[i++] - '0');
        return n ? n : 1;
    };
    while (i < formula.size() && formula[i] != '+' && formula[i] != '-' && formula[i] != '.') {
        if (formula[i] == '(') {
            open.push_back(std::exchange(atoms, {}));
            ++i;
        } else if (formula[i] == ')' && !open.empty()) {
            ++i;
            const int n = count();
            std::map<std::string, int> inner = std::exchange(atoms, open.back());
            open.pop_back();
            for (const auto& [element, k] : inner)
                atoms[element] += k * n;
        } else if (std::isupper(static_cast<unsigned char>(formula[i]))) {
            std::size_t n = 1;
            while (i + n < formula.size() && std::islower(static_cast<unsigned char>(formula[i + n])))
                ++n;
            const std::string element(formula.substr(i, n));
            i += n;
            atoms[element] += count();
        } else {
            ++i;
        }
    }
    return atoms;
}

// mol of the element's atoms in the mixture, water's own left out.
double element_amount(const chemistry::Stuff& held, const std::string& element)
{
    double amount = 0.0;
    for (const auto& entry : held.entries)
        if (entry.species != chemistry::water_liquid)
            if (const auto atoms = atoms_of(entry.species->formula); atoms.contains(element))
                amount += entry.mass / entry.species->molar_mass * atoms.at(element);
    return amount;
}

// What a bottle's label says against what the bottle holds: the label's
// formula, each of its elements in the contents, the amount the toolbox asked
// for, and a solution's concentration written on the label and held.
void expect_bottle_as_labelled(const ui::BottleButton& button, const apparatus::LabelledVessel& bottle,
                               const ui::ResourceView& toolbox)
{
    const kernel::Label* label = bottle.give_label();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->upper_line().text, plain(button.give_label_formula()));
    const chemistry::Stuff* held = bottle.give_liquid_stuff();
    ASSERT_NE(held, nullptr) << "arrived empty, labelled " << label->give_text();
    const chemistry::BottleReagent& reagent = button.give_reagent();
    if (reagent.indicator) {
        if (*reagent.indicator == "Starch")
            EXPECT_TRUE(held->starch);
        else
            EXPECT_TRUE(held->has_indicator && held->indicator && held->indicator->name() == *reagent.indicator);
    } else {
        for (const auto& [element, atoms] : atoms_of(label->upper_line().text))
            EXPECT_GT(element_amount(*held, element), 0.0) << element << " of the label is not in the bottle";
    }
    // A salt that takes water as its ions settle (a sulphide) leaves a
    // little less than was poured in.
    const double asked = toolbox.chosen_amount().value_or(0.0);
    if (toolbox.amount_is_mass())
        EXPECT_NEAR(held->mass, asked, 1e-3 * asked);
    else
        EXPECT_NEAR(held->volume, asked, 5e-3 * asked);
    const double c = toolbox.chosen_concentration();
    if (!button.has_solubility() || c <= 0.0)
        return;
    char written[16];
    std::snprintf(written, sizeof written, "%4.2fM", c);
    EXPECT_EQ(label->lower_line().text, written);
    // Each solute's own elements (not those of water) at the concentration
    // written, whatever the ions have made of each other since.
    const double water = held->entries[static_cast<std::size_t>(held->water_index)].mass;
    for (const auto& component : reagent.components)
        for (const auto& [element, atoms] : atoms_of(component.species->formula))
            if (element != "H" && element != "O" && component.species != chemistry::water_liquid) {
                EXPECT_NEAR(element_amount(*held, element), component.amount * c * water * 0.001 * atoms,
                            0.01 * component.amount * c * water * 0.001 * atoms)
                    << element << " of " << component.species->formula;
            }
}

TEST_F(ToolboxButtons, EveryReagentArrivesAsItsLabelSays)
{
    drag_every_button(1, last_reagent_page, [this](const ui::ResourceButton& button, kernel::RigidBody* body) {
        ASSERT_NE(body, nullptr);
        if (const auto* bottle_button = dynamic_cast<const ui::BottleButton*>(&button)) {
            const auto* bottle = dynamic_cast<const apparatus::LabelledVessel*>(body);
            ASSERT_NE(bottle, nullptr);
            expect_bottle_as_labelled(*bottle_button, *bottle, toolbox());
        } else if (const auto* chunk_button = dynamic_cast<const ui::ChunkButton*>(&button)) {
            const auto* chunk = dynamic_cast<const apparatus::Chunk*>(body);
            ASSERT_NE(chunk, nullptr);
            EXPECT_EQ(chunk->chunk_species, chunk_button->give_species());
        } else if (const auto* lump_button = dynamic_cast<const ui::LumpButton*>(&button)) {
            const auto* rod = dynamic_cast<const apparatus::Lump*>(body);
            ASSERT_NE(rod, nullptr);
            EXPECT_EQ(rod->lump_species, lump_button->give_species());
            EXPECT_DOUBLE_EQ(rod->mass, lump_button->give_number());
        } else {
            ADD_FAILURE() << "a reagent page holds a button of no reagent";
        }
    });
}

TEST_F(ToolboxButtons, EveryButtonOfEveryPageBuildsItsBodyWithItsPicture)
{
    drag_every_button(1, page_count, [this](const ui::ResourceButton& button, kernel::RigidBody* body) {
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->name, button.give_prototype_name());
        // A cylinder is named by both lines of its label.
        if (const auto* gas = dynamic_cast<const ui::GasButton*>(&button)) {
            std::string name = plain(gas->give_label_upper());
            if (const std::string lower = plain(gas->give_label_lower()); !lower.empty())
                name += " " + lower;
            EXPECT_EQ(body->give_display_name(), name);
        }
        run_ticks(1);
        EXPECT_GT(changed_pixels(body->bounds), 20) << "nothing of it is drawn";
    });
}

TEST_F(ToolboxButtons, ABubbleShowsTheReagentsNameOrItsFormulaWhateverParenthesesTheNameHolds)
{
    const struct {
        int page;
        const char* bubble;
        const char* words;
        const char* formula;
    } cases[] = {
        {3, "Copper(II) oxide (CuO)", "Copper(II) oxide ", "CuO"},
        {3, "Magnesium oxide (MgO)", "Magnesium oxide ", "MgO"},
        {6, "Lead(II) nitrate (Pb(NO_3)_2)", "Lead(II) nitrate ", "Pb(NO_3)_2"},
        {5, "Potassium manganate(VII) (KMnO_4)", "Potassium manganate(VII) ", "KMnO_4"},
    };
    for (const bool formulae : {false, true}) {
        if (formulae) {
            test_support::when_shown<ui::CInfoBubblesDlg>([](ui::CInfoBubblesDlg& dialog) {
                dialog.formulae().setChecked(true);
                dialog.accept();
            });
            trigger(ui::DocumentCommands::info_bubbles_id);
        }
        for (const auto& c : cases) {
            SCOPED_TRACE(c.bubble);
            choose_page(c.page);
            const ui::ResourceButton* button = button_with(c.bubble);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(bubble_over(*button), formulae ? c.formula : c.words);
        }
    }
}

TEST_F(ToolboxButtons, EachPagesListIsInSightArrowAndAll)
{
    for (int page = 1; page <= page_count; ++page) {
        choose_page(page);
        const ui::DropDownList* list = toolbox().drop_down();
        if (!list)
            continue;
        SCOPED_TRACE(toolbox().give_page()->button_name);
        const QRect shown = list->button_area().translated(-toolbox().scroll_position());
        EXPECT_LE(shown.right(), pane()->width());
        const QPoint arrow(shown.right() - ui::DropDownList::arrow_zone / 2, shown.center().y());
        QTest::mousePress(pane(), Qt::LeftButton, {}, arrow);
        EXPECT_TRUE(list->is_open());
        EXPECT_STREQ(list->picture_name(), ui::DropDownList::arrow_pressed_picture);
        QTest::mousePress(pane(), Qt::LeftButton, {}, arrow);
        EXPECT_FALSE(list->is_open());
    }
}

TEST_F(ToolboxButtons, AnAmountBeyondWhatTheBottleHoldsFillsItToTheTopAndSaysSo)
{
    const struct {
        int page;
        const char* bubble;
        const char* typed;
    } cases[] = {
        {2, "Hydrochloric acid (HCl)", "150"},
        {2, "Hydrochloric acid (HCl)", "250"},
        {1, "Magnesium (Mg)", "250"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.bubble) + " " + c.typed);
        choose_page(c.page);
        type_amount(c.typed);
        const ui::ResourceButton* button = button_with(c.bubble);
        ASSERT_NE(button, nullptr);
        main_frame().statusBar()->clearMessage();
        auto* bottle = dynamic_cast<apparatus::LabelledVessel*>(drag(*button));
        ASSERT_NE(bottle, nullptr);
        const chemistry::Stuff* held = bottle->give_liquid_stuff();
        ASSERT_NE(held, nullptr);
        const double capacity = bottle->give_capacity();
        if (toolbox().amount_is_mass())
            EXPECT_NEAR(held->mass, capacity * chemistry::find_spec("Mg[s]", true)->density(298.15), 0.01);
        else
            EXPECT_NEAR(held->volume, capacity, 0.5);
        EXPECT_TRUE(main_frame().statusBar()->currentMessage().contains("filled to the top"))
            << main_frame().statusBar()->currentMessage().toStdString();
        run_ticks(20);
        // A jar of powder is full to the top as a bottle of acid is.
        EXPECT_NEAR(held->volume, capacity, 0.5) << "it overflowed";
        clear_laboratory(c.page);
    }
    // The groups outlive the window: the next one starts with their defaults.
    toolbox().reset_amounts();
}

TEST_F(ToolboxButtons, APressBeforeTheDocumentsFirstTickStillBuildsItsBody)
{
    // No tick has run in the new window: the first one puts back the
    // toolbox page while the button is held.
    ui::ResourceButton* beaker = shown_buttons().front();
    ASSERT_EQ(beaker->give_prototype_name(), "beaker_100");
    const kernel::RigidBody* body = drag(*beaker);
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(document().undo_table.entries().size(), 1u);
}

TEST_F(ToolboxButtons, ADragThatBuildsNothingTakesNoCheckpoint)
{
    run_ticks(1);
    choose_page(equipment_page);
    const ui::ResourceButton* bridge = button_with("Salt bridge between two beakers");
    ASSERT_NE(bridge, nullptr);
    ASSERT_NE(drag(*bridge), nullptr);
    run_ticks(5);
    const std::size_t checkpoints = document().undo_table.entries().size();
    // The laboratory has room for one salt bridge.
    EXPECT_EQ(drag(*bridge, {700, 400}), nullptr);
    EXPECT_EQ(document().undo_table.entries().size(), checkpoints);
}

TEST_F(ToolboxButtons, AfterADocumentSavedWithTheToolboxScrolledIsOpenedEachBubbleNamesItsButton)
{
    main_frame().resize(640, 400);
    QApplication::processEvents();
    settle();
    run_ticks(1);
    toolbox().verticalScrollBar()->setValue(toolbox().verticalScrollBar()->maximum());
    ASSERT_GT(toolbox().scroll_position().y(), 0);
    const std::filesystem::path saved = folder.path() / "scrolled.qvs";
    ASSERT_TRUE(document().OnSaveDocument(saved));
    ASSERT_NE(app->OpenDocumentFile(saved), nullptr);
    settle();
    run_ticks(1);
    for (const ui::ResourceButton* button : shown_buttons())
        EXPECT_EQ(bubble_over(*button), button->give_bubble());
}

TEST_F(ToolboxButtons, ABodyBroughtInTakesThePictureOfItsScaleWhenTheLaboratoryHasOne)
{
    run_ticks(1);
    choose_page(equipment_page);
    const ui::ResourceButton* burner_button = button_with("Bunsen burner");
    const ui::ResourceButton* tripod_button = button_with("Tripod");
    ASSERT_NE(burner_button, nullptr);
    ASSERT_NE(tripod_button, nullptr);
    const kernel::RigidBody* burner = drag(*burner_button);
    ASSERT_NE(burner, nullptr);
    ASSERT_NE(burner->scale_picture, nullptr);
    EXPECT_EQ(burner->scale_picture->width(), 7);
    EXPECT_EQ(burner->scale_picture->height(), 3);
    // The tripod has none, and comes all the same.
    const kernel::RigidBody* tripod = drag(*tripod_button, {700, 400});
    ASSERT_NE(tripod, nullptr);
    EXPECT_EQ(tripod->scale_picture, nullptr);
}

TEST_F(ToolboxButtons, TheBurnerBroughtInIsTheScenesBurnerUntilItIsThrownAway)
{
    run_ticks(1);
    choose_page(equipment_page);
    const ui::ResourceButton* burner_button = button_with("Bunsen burner");
    ASSERT_NE(burner_button, nullptr);
    const kernel::RigidBody* burner = drag(*burner_button);
    ASSERT_NE(burner, nullptr);
    EXPECT_EQ(scene().bunsen, burner);
    run_ticks(2);
    trigger(ui::DocumentCommands::delete_all_id);
    run_ticks(1);
    EXPECT_EQ(scene().bunsen, nullptr);
    for (int i = 0; i < scene().bodies().count(); ++i) {
        const kernel::RigidBody* body = scene().bodies().get(i);
        EXPECT_TRUE(!body || body->name != "bunsen");
    }
}

TEST_F(ToolboxButtons, ABodyBroughtInAndLetGoAtOnceStaysUnderThePointer)
{
    // The pointer last stood outside the laboratory at the tick before the
    // body was built: the body still comes under the pointer, and stays there
    // when the button is let go before the next tick.
    run_ticks(1);
    ui::ResourceButton* beaker = shown_buttons().front();
    const QPoint on_button = press_point(*beaker);
    const QPoint in_view = toolbox_point(drop_point);
    QTest::mousePress(pane(), Qt::LeftButton, {}, on_button);
    QTest::mouseMove(pane(), in_view);
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, in_view);
    const kernel::RigidBody* body = scene().current;
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->name, "beaker_100");
    const auto under_pointer = [&] {
        EXPECT_LE(body->bounds.min_x, drop_point.x);
        EXPECT_GE(body->bounds.max_x, drop_point.x);
        EXPECT_LE(body->bounds.min_y, drop_point.y);
        EXPECT_GE(body->bounds.max_y, drop_point.y);
    };
    under_pointer();
    run_ticks(40);
    // Let go, it stays framed where it was put.
    EXPECT_EQ(body->flags & kernel::body_carried, 0u);
    EXPECT_EQ(scene().framed_body, body);
    under_pointer();
}

TEST_F(ToolboxButtons, TheBuretteButtonComesBackOnceTheBuretteHasGone)
{
    run_ticks(1);
    choose_page(glassware_page);
    ui::ResourceButton* burette_button = button_with("50 cm3 burette");
    ASSERT_NE(burette_button, nullptr);
    ASSERT_NE(drag(*burette_button), nullptr);
    run_ticks(2);
    paint_toolbox();
    EXPECT_EQ(burette_button->give_state(), ui::ResourceButton::disabled);
    clear_laboratory(glassware_page);
    run_ticks(1);
    paint_toolbox();
    EXPECT_NE(burette_button->give_state(), ui::ResourceButton::disabled);
    EXPECT_NE(drag(*burette_button, {700, 400}), nullptr);
}

}  // namespace
