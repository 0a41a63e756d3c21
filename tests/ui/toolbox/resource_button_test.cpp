#include "ui/toolbox/resource_button.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include <QImage>
#include <QPainter>

#include "app_fixture.h"
#include "apparatus/cells/meter.h"
#include "apparatus/cells/salt_bridge.h"
#include "fake_toolbox.h"
#include "apparatus/measuring/dropper.h"
#include "apparatus/solids/chunk.h"
#include "apparatus/solids/lump.h"
#include "apparatus/vessels/labelled_vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "chemistry/species/well_known_species.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/label.h"
#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/thermometer.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/action.h"
#include "kernel/scheduler/scheduler.h"
#include "support/fatal_message.h"
#include "ui/toolbox/bottle_button.h"
#include "ui/toolbox/plain_buttons.h"
#include "ui/toolbox/species_buttons.h"
#include "ui/toolbox/toolbox_host.h"

namespace {

const std::string head = "=BPos 0 0 \"s44w044\"\n=Name \"Null\"\n=IPos 2 2 \"bottle\"\n"
                         "=Bubble \"Hydrochloric acid (HCl)\"\n=Group \"acids\"\n=ReagentType \"aqueous\"\n";

std::unique_ptr<ui::ResourceButton> read_button(const std::string& keyword, const std::string& text)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("buttons", text + "EFile\n"),
                           chemistry::DataFile::Mode::strict);
    return ui::read_resource_button(keyword, in);
}

std::unique_ptr<ui::BottleButton> bottle(const std::string& contents)
{
    auto button = read_button("=Bottle", head + contents);
    return std::unique_ptr<ui::BottleButton>(static_cast<ui::BottleButton*>(button.release()));
}

// Amounts in a bottle with a solubility are concentrations per litre of its
// water.
const std::string hydrochloric = "=Solubility 72\nSChem reagent_bottle \"HCl\" \"\"\n=Spec H2O[l] 1000\n"
                                 "=Spec H+[aq] 1\n=Spec Cl-[aq] 1\nEChem\n";
const std::string limewater =
    "=Solubility 0.173\nSChem reagent_bottle \"Ca(OH)_2\" \"\"\n=Spec Ca++[aq] 1\n=Spec OH-[aq] 2\nEChem\n";

class ResourceButtons : public test_support::AppFixture {
protected:
    void SetUp() override
    {
        app->OnFileNew();
        ASSERT_NE(document().scene(), nullptr);
    }
    kernel::VariableThings& scene() { return *document().scene(); }
    test_support::FakeToolbox toolbox;
};

TEST(ButtonSize, ComesFromThePictureName)
{
    EXPECT_EQ(ui::button_size("s22w180"), (ui::ButtonSize{22, 180}));
    EXPECT_EQ(ui::button_size("s44w044"), (ui::ButtonSize{44, 44}));
    for (const char* bad : {"s22x180", "s2xw180", "s22w18", "", "s00w100"})
        EXPECT_FALSE(ui::button_size(bad)) << bad;
}

TEST_F(ResourceButtons, NamesTheReaderRefusesAreDataFileErrors)
{
    const struct {
        std::string keyword;
        std::string text;
        const char* message;
    } cases[] = {
        {"=Dummy", "=BPos 0 0 \"s22w1800\"\n", "Button picture name s22w1800 is too long"},
        {"=Dummy", "=BPos 0 0 \"big\"\n", "Button picture name big gives no size"},
        {"=Dummy", "=BPos 0 0 \"s22w180\"\n=Name \"\"\n=IPos 0 0 \"an_icon_name_too_long\"\n",
         "Button icon name an_icon_name_too_long is too long"},
        {"=Vessel", head + "=Proto no_such_flask\n", "No prototype no_such_flask for a toolbox button"},
        {"=Bottle", head + "SChem reagent_bottle \"X\" \"\"\n=Ind \"Nothing\"\nEChem\n", "Unknown indicator Nothing"},
        {"=Bottle", head + "SChem reagent_bottle \"X\" \"\"\n=Spec Xx[aq] 1\nEChem\n",
         "Unknown substance Xx[aq] in Stuff"},
        {"=Bottle", head + "SChem reagent_bottle \"X\" \"\"\n=Spec ABCDEFGHIJKLMNOPQRS[aq] 1\nEChem\n",
         "Species ABCDEFGHIJKLMNOPQRS is too long"},
        {"=Bottle", head + "SChem reagent_bottle \"X\" \"\"\n=Spec H+[aq] -1\nEChem\n", "Bad amount of H+[aq] in Stuff"},
        {"=Bottle", head + "SChem powder_jar \"Mg\" \"\"\n=Spec Mg[s] 10 -3 0\nEChem\n",
         "Bad grain size of Mg[s] in Stuff"},
        {"=Bottle", head + "SChem powder_jar \"S\" \"\"\n=Spec S[su] 10 nan 0\nEChem\n",
         "Bad grain size of S[su] in Stuff"},
        {"=Gas", head + "SChem beaker_100 \"O_2\" \"\"\n=Pat steel\n=Spec Xx[g]\nEChem\n", "Unknown substance Xx[g] in Gas"},
        {"=Gas", head + "SChem beaker_100 \"O_2\" \"\"\n=Pat nothing\n=Spec O2[g]\nEChem\n",
         "Could not find named object nothing"},
        {"=Lump", head + "SChem beaker_100\n=Spec Yy[s] 2\nEChem\n", "Unknown substance Yy[s] in Rod"},
        {"=Chunk", head + "SChem beaker_100\n=Spec Yy[s] 2\nEChem\n", "Unknown substance Yy[s] in Chunk"},
        {"=Bottle", head + "SChem reagent_bottle \"X\" \"\"\n=Temp -300\nEChem\n", "Bad temperature in a bottle"},
        {"=Bottle", head + "SChem reagent_bottle \"X\" \"\"\n=Temp 1e9\nEChem\n", "Bad temperature in a bottle"},
        {"=Bottle", head + "=Solubility -5\nSChem reagent_bottle \"X\" \"\"\nEChem\n", "Bad solubility of a bottle"},
        {"=Bottle", head + "SChem beaker_100 \"X\" \"\"\nEChem\n",
         "The prototype beaker_100 of a bottle is not a labelled vessel"},
        {"=Dummy", "=BPos 0 0 \"s22w180\"\n=Name \"\"\n=IPos 0 0 \"icon\"\n=Bubble \"50% (%x)\"\n",
         "Bad code in Editor macro"},
        {"=Probe", head + "=Proto beaker_100\n", "The prototype beaker_100 is not a probe"},
        {"=Condenser", head + "=Proto beaker_100\n", "The prototype beaker_100 is not a condenser"},
        {"=Syringe", head + "=Proto beaker_100\n", "The prototype beaker_100 is not a syringe"},
    };
    for (const auto& c : cases) {
        const std::string message = test_support::fatal_message([&] { read_button(c.keyword, c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST_F(ResourceButtons, LimewaterHoldsWhatDissolvesAndIsDisabledBeyondIt)
{
    auto lime = bottle(limewater);
    EXPECT_NEAR(lime->give_maximum_concentration(), 0.0233, 0.00005);
    toolbox.concentration = 0.1;
    EXPECT_EQ(lime->update_state(scene(), toolbox), ui::ResourceButton::disabled);
    EXPECT_FALSE(lime->contains({10, 10}));
    toolbox.concentration = 0.02;
    EXPECT_EQ(lime->update_state(scene(), toolbox), ui::ResourceButton::released);
    EXPECT_TRUE(lime->contains({10, 10}));

    toolbox.concentration = 0.1;
    auto* built = dynamic_cast<apparatus::LabelledVessel*>(lime->create_body(scene(), 400, 300, toolbox));
    ASSERT_NE(built, nullptr);
    ASSERT_NE(built->give_label(), nullptr);
    EXPECT_EQ(built->give_label()->lower_line().text, "0.02M");
}

TEST_F(ResourceButtons, NoAmountWithoutAnIndicatorIsAnEmptyBottle)
{
    toolbox.amount = 0.0;
    auto* built = dynamic_cast<apparatus::LabelledVessel*>(bottle(hydrochloric)->create_body(scene(), 400, 300, toolbox));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->give_label()->upper_line().text, "Empty");
    EXPECT_EQ(built->give_label()->lower_line().text, "bottle");
    EXPECT_EQ(built->give_liquid_stuff(), nullptr);
}

TEST_F(ResourceButtons, AMetalPowderJarHoldsItsGramsOfItsGrainSize)
{
    toolbox.mass = true;
    toolbox.amount = 10.0;
    auto jar = bottle("SChem powder_jar \"Mg\" \"\"\n=Spec Mg[s] 10 0.0001 0\nEChem\n");
    auto* built = dynamic_cast<apparatus::LabelledVessel*>(jar->create_body(scene(), 400, 300, toolbox));
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->give_label()->upper_line().text, "Mg");
    const chemistry::Stuff* held = built->give_liquid_stuff();
    ASSERT_NE(held, nullptr);
    ASSERT_EQ(held->entries.size(), 1u);
    EXPECT_EQ(held->entries[0].species, chemistry::find_spec("Mg[s]", true));
    EXPECT_NEAR(held->entries[0].mass, 10.0, 1e-9);
    EXPECT_DOUBLE_EQ(held->entries[0].particle_size, 0.0001);
    EXPECT_TRUE(toolbox.statuses.empty());
}

TEST_F(ResourceButtons, AnAcidBottleIsCentredLabelledAndFilled)
{
    auto* built = dynamic_cast<apparatus::LabelledVessel*>(bottle(hydrochloric)->create_body(scene(), 400, 300, toolbox));
    ASSERT_NE(built, nullptr);
    const kernel::BoundingBox& box = built->bounds;
    // The bounds carry a margin of their own.
    EXPECT_NEAR((box.min_x + box.max_x) / 2.0, 400.0, 2.0);
    EXPECT_NEAR((box.min_y + box.max_y) / 2.0, 300.0, 2.0);
    EXPECT_EQ(built->give_display_name(), "HCl");
    EXPECT_EQ(built->give_label()->lower_line().text, "0.10M");
    EXPECT_EQ(scene().current_body(), built);
    EXPECT_TRUE(built->flags & kernel::body_placed);
    // The next tick brings its contents up to date.
    test_support::tick(document(), 1);
    const chemistry::Stuff* liquid = built->give_liquid_stuff();
    ASSERT_NE(liquid, nullptr);
    EXPECT_NEAR(liquid->volume, 50.0, 0.05);
    const auto acid = std::find_if(liquid->entries.begin(), liquid->entries.end(),
                                   [](const auto& entry) { return entry.species == chemistry::hydrogen_ion; });
    ASSERT_NE(acid, liquid->entries.end());
    EXPECT_NEAR(-std::log10(acid->concentration), 1.0, 0.005);
}

TEST_F(ResourceButtons, ABottleArrivingOverAnotherBodyIsLiftedWithThePointer)
{
    auto acid = bottle(hydrochloric);
    ASSERT_NE(acid->create_body(scene(), 400, 300, toolbox), nullptr);
    kernel::RigidBody* second = acid->create_body(scene(), 400, 300, toolbox);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(second->flags & kernel::body_placed);
}

TEST_F(ResourceButtons, ARodWeighsTheButtonsGramsAndEverySecondStandsAside)
{
    auto zinc = read_button("=Lump", head + "SChem rod\n=Spec Zn[s] 5\nEChem\n");
    auto* first = dynamic_cast<apparatus::Lump*>(zinc->create_body(scene(), 300, 300, toolbox));
    auto* second = dynamic_cast<apparatus::Lump*>(zinc->create_body(scene(), 500, 300, toolbox));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    for (const apparatus::Lump* rod : {first, second}) {
        EXPECT_EQ(rod->lump_species, chemistry::find_spec("Zn[s]", true));
        EXPECT_DOUBLE_EQ(rod->mass, 5.0);
        EXPECT_DOUBLE_EQ(rod->clean_layer.layer_area, rod->lump_area);
        EXPECT_EQ(rod->give_display_name(), "Zn rod");
    }
    // The prototype's centre of gravity is 3 across; standing aside moves it to 5.
    EXPECT_NE(first->cog_template.x == 5, second->cog_template.x == 5);
}

TEST_F(ResourceButtons, AChunkKeepsItsPrototypesMassAndSteps)
{
    auto magnesium = read_button("=Chunk", head + "SChem chunk\n=Spec Mg[s] 1\nEChem\n");
    auto* chunk = dynamic_cast<apparatus::Chunk*>(magnesium->create_body(scene(), 400, 300, toolbox));
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(chunk->chunk_species, chemistry::find_spec("Mg[s]", true));
    EXPECT_DOUBLE_EQ(chunk->mass, 100.0);
    EXPECT_EQ(scene().current_body(), chunk);
    EXPECT_NE(chunk->pending_process, nullptr);
}

TEST_F(ResourceButtons, AFullPaletteBuildsNothingAndSaysSo)
{
    std::vector<int> taken;
    while (kernel::palette_manager.count_free_slots() >= ui::ResourceButton::least_free_slots)
        taken.push_back(kernel::palette_manager.allocate_slot());
    EXPECT_EQ(bottle(hydrochloric)->create_body(scene(), 400, 300, toolbox), nullptr);
    ASSERT_EQ(toolbox.messages.size(), 1u);
    EXPECT_EQ(toolbox.messages[0], "Too many objects. You must delete at least ten before you bring on any more.");
    for (int slot : taken)
        kernel::palette_manager.free_slot(slot);
}

TEST_F(ResourceButtons, TheBubbleShowsWordsOrTheFormula)
{
    auto acid = bottle(hydrochloric);
    acid->set_tool_tip(true, 0, 0, toolbox, false);
    acid->set_tool_tip(true, 0, 0, toolbox, true);
    toolbox.words = false;
    acid->set_tool_tip(true, 0, 0, toolbox, true);
    EXPECT_EQ(toolbox.tips, (std::vector<std::string>{"Hydrochloric acid (HCl)", "Hydrochloric acid ", "HCl"}));
    acid->set_tool_tip(false, 0, 0, toolbox, true);
    EXPECT_EQ(toolbox.removed, (std::vector<int>{3}));
    EXPECT_EQ(acid->give_tool_tip_id(), 0);
}

TEST_F(ResourceButtons, GasAndLumpButtonsKeepTheirSpecies)
{
    auto gas = read_button("=Gas", head + "SChem beaker_100 \"O_2\" \"\"\n=Pat steel\n=Spec O2[g]\nEChem\n");
    EXPECT_EQ(static_cast<ui::GasButton&>(*gas).give_gas().species, chemistry::find_spec("O2[g]", false));
    auto lump = read_button("=Lump", head + "SChem beaker_100\n=Spec Mg[s] 2.5\nEChem\n");
    EXPECT_EQ(static_cast<ui::LumpButton&>(*lump).give_number(), 2.5);
    EXPECT_EQ(lump->create_body(scene(), 400, 300, toolbox), nullptr);
}

TEST_F(ResourceButtons, DrawsItsPictureForItsStateInTheButtonFace)
{
    auto flask = read_button("=NeckVessel", "=BPos 10 20 \"s22w180\"\n=Name \"Null\"\n=IPos 2 2 \"none\"\n"
                                            "=Bubble \"\"\n=Group \"\"\n=ReagentType \"\"\n=Proto conical_flask\n");
    const QColor face = QColor::fromRgb(0xFF000000u | kernel::palette_manager.rgb_of(242));
    const auto drawn = [&](bool pressed, QRect clip) {
        flask->set_pressed(pressed, toolbox);
        QImage window(220, 60, QImage::Format_RGB32);
        window.fill(Qt::white);
        QPainter painter(&window);
        flask->draw(painter, QPoint(5, 5), clip, QFont(), scene(), toolbox);
        painter.end();
        return window;
    };
    const QImage released = drawn(false, QRect());
    const QImage pressed = drawn(true, QRect());
    // The button stands at (10, 20) less the scroll (5, 5): raised it is lit
    // at the top left, pressed its shadow lies there.
    EXPECT_EQ(released.pixelColor(5, 4), QColor(Qt::white));
    EXPECT_EQ(released.pixelColor(5, 15), QColor(Qt::white));
    EXPECT_EQ(released.pixelColor(10, 25), face);
    EXPECT_EQ(released.pixelColor(184, 36), QColor(Qt::black));
    EXPECT_EQ(released.pixelColor(185, 36), QColor(Qt::white));
    EXPECT_EQ(pressed.pixelColor(5, 15), QColor(Qt::black));
    EXPECT_EQ(pressed.pixelColor(10, 25), face);
    EXPECT_EQ(pressed.pixelColor(184, 36), QColor(Qt::white));
    EXPECT_EQ(drawn(false, QRect(0, 0, 4, 4)).pixelColor(10, 25), QColor(Qt::white));
}

TEST_F(ResourceButtons, TheCondenserButtonIsDisabledWhileACondenserIsPlaced)
{
    auto condenser = read_button("=Condenser", head + "=Proto condenser\n");
    EXPECT_EQ(condenser->update_state(scene(), toolbox), ui::ResourceButton::released);
    kernel::RigidBody& placed = test_support::place(document(), "condenser", 400, 300);
    EXPECT_EQ(condenser->update_state(scene(), toolbox), ui::ResourceButton::disabled);
    // The suite shares one scene: the condenser stops counting for the tests after.
    placed.flags &= ~static_cast<std::uint32_t>(kernel::body_condenser);
}

TEST_F(ResourceButtons, ADummyBuildsNothingAFlaskStandsLeftOfThePointer)
{
    auto dummy = read_button("=Dummy", head);
    EXPECT_EQ(dummy->update_state(scene(), toolbox), ui::ResourceButton::disabled);
    EXPECT_EQ(dummy->create_body(scene(), 400, 300, toolbox), nullptr);
    auto flask = read_button("=NeckVessel", head + "=Proto conical_flask\n");
    // An older document's "p" prototype is not in the laboratory: the flask's own serves.
    toolbox.option_c = 0;
    kernel::RigidBody* built = flask->create_body(scene(), 400, 300, toolbox);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(built->name, "conical_flask");
    EXPECT_EQ(built->give_transform().tx, 390.0);
}

TEST_F(ResourceButtons, TheInstrumentsAndTheSaltBridgeBuildAtThePointer)
{
    for (const auto& [keyword, proto] :
         {std::pair{"=Meter", "ammeter"}, std::pair{"=Meter", "voltmeter"}, std::pair{"=Coulomb", "coulomb"},
          std::pair{"=Battery", "battery"}, std::pair{"=Bulb", "bulb"}}) {
        SCOPED_TRACE(proto);
        auto button = read_button(keyword, head + "=Proto " + proto + "\n");
        auto* built = dynamic_cast<apparatus::Meter*>(button->create_body(scene(), 400, 300, toolbox));
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->name, proto);
        EXPECT_NE(built->cell, nullptr);
        EXPECT_NE(built->pending_process, nullptr) << "it steps from the next tick";
        built->remove_from_lab();
    }
    auto bridge = read_button("=SaltBridge", head + "=Proto salt_bridge\n");
    kernel::RigidBody* first = bridge->create_body(scene(), 400, 300, toolbox);
    ASSERT_NE(dynamic_cast<apparatus::SaltBridge*>(first), nullptr);
    EXPECT_NE(first->pending_process, nullptr);
    // One bridge at a time; once it is gone the button builds again.
    EXPECT_EQ(bridge->create_body(scene(), 400, 300, toolbox), nullptr);
    first->remove_from_lab();
    kernel::RigidBody* again = bridge->create_body(scene(), 400, 300, toolbox);
    ASSERT_NE(again, nullptr);
    again->remove_from_lab();
    // Built over a beaker, the bridge is lifted until it is clear: still the
    // laboratory's one bridge.
    test_support::place(document(), "beaker_100", 400, 300);
    ASSERT_NE(bridge->create_body(scene(), 400, 300, toolbox), nullptr);
    ASSERT_EQ(scene().lifted().count(), 1);
    EXPECT_EQ(bridge->create_body(scene(), 600, 300, toolbox), nullptr);
}

TEST_F(ResourceButtons, ProbesTakeTheFourColoursAndAFifthIsRefused)
{
    auto button = read_button("=Probe", head + "=Proto probe\n");
    std::string colours;
    for (int i = 0; i < 4; ++i) {
        kernel::RigidBody* built = button->create_body(scene(), 100 + 60 * i, 400, toolbox);
        ASSERT_NE(built, nullptr);
        colours += static_cast<char>(dynamic_cast<apparatus::Probe&>(*built).colour);
        EXPECT_EQ(scene().body_index(*built) >= 0, true);
        EXPECT_EQ(built->give_transform().tx, 98.0 + 60 * i);
    }
    EXPECT_EQ(colours, "RAVG");
    EXPECT_EQ(button->create_body(scene(), 400, 400, toolbox), nullptr);
    ASSERT_EQ(toolbox.messages.size(), 1u);
    EXPECT_EQ(toolbox.messages[0], "You are only allowed 4 probes at a time.");
}

TEST_F(ResourceButtons, AThermometerStepsFromTheNextTick)
{
    auto button = read_button("=Thermometer", head + "=Proto thermometer\n");
    kernel::RigidBody* built = button->create_body(scene(), 300, 400, toolbox);
    ASSERT_NE(built, nullptr);
    EXPECT_NE(built->pending_process, nullptr);
    test_support::tick(document(), 2);
    EXPECT_EQ(dynamic_cast<apparatus::Thermometer&>(*built).column, 1);
}

TEST_F(ResourceButtons, APipetteAndABuretteStepAtOnceAndTheBuretteIsTheScenesOnly)
{
    auto pipette = read_button("=pipette", head + "=Proto 20cc_pipette\n");
    kernel::RigidBody* drawn = pipette->create_body(scene(), 200, 500, toolbox);
    ASSERT_NE(drawn, nullptr);
    EXPECT_TRUE(drawn->is_pipette());
    auto burette = read_button("=burette", head + "=Proto burette\n");
    EXPECT_EQ(burette->update_state(scene(), toolbox), ui::ResourceButton::released);
    kernel::RigidBody* tall = burette->create_body(scene(), 700, 500, toolbox);
    ASSERT_NE(tall, nullptr);
    EXPECT_EQ(scene().burette, tall);
    EXPECT_EQ(burette->update_state(scene(), toolbox), ui::ResourceButton::disabled);
    // Each has its first step queued on the current tick.
    const auto& queue = document().scheduler()->current();
    for (const kernel::RigidBody* body : {drawn, tall})
        EXPECT_TRUE(std::any_of(queue.begin(), queue.end(), [body](const auto& action) { return action->refers_to(*body); }))
            << body->name;
    // The suite shares one scene: the burette stops counting for the tests after.
    tall->remove_from_lab();
    drawn->remove_from_lab();
}

TEST_F(ResourceButtons, ABottleOnADropperPrototypeIsADropper)
{
    auto indicator = bottle("SChem dropper \"Phenolphthaleine\" \"indicator\"\n=Ind \"Phenolphthaleine\"\n"
                            "=Spec H2O[l] 100\nEChem\n");
    kernel::RigidBody* built = indicator->create_body(scene(), 900, 500, toolbox);
    ASSERT_NE(dynamic_cast<apparatus::Dropper*>(built), nullptr);
    EXPECT_TRUE(built->flags & kernel::body_dropper);
    EXPECT_FALSE(built->flags & kernel::body_rotatable);
    built->remove_from_lab();
}

}  // namespace
