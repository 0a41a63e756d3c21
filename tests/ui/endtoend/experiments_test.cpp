// Three experiments built in the real main window as a user builds them: each
// piece of apparatus pressed on its toolbox button, dragged into the
// laboratory and let go there, then run on the window's own tick. The
// measures poured, the sliders set and the wires laid go through the
// document's objects, as the mouse would leave them.

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include <QTest>

#include "apparatus/cells/meter.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/measuring/dropper.h"
#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/probe_log.h"
#include "apparatus/measuring/probe_manager.h"
#include "apparatus/measuring/thermometer.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/solids/lump.h"
#include "apparatus/vessels/neck_vessel.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/hosts.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/connections/connection.h"
#include "toolbox_drag_fixture.h"
#include "ui/graph/scope.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/toolbox/resource_button.h"
#include "ui/toolbox/resource_view.h"

namespace {

constexpr int indicators_page = 8;
constexpr int glassware_page = 10;
constexpr int equipment_page = 11;
constexpr int meters_page = 12;

std::unique_ptr<chemistry::Stuff> mixture(const std::string& species)
{
    chemistry::DataFile in(
        chemistry::DataSource::in_memory("experiment", "SChem\n=Temp 25\n" + species + "EChem\nEnd\n"),
        chemistry::DataFile::Mode::strict);
    in.read_identifier();
    return std::make_unique<chemistry::Stuff>(in, 0.0);
}

class Experiments : public test_support::ToolboxDragFixture {
protected:
    static constexpr kernel::Point2D free_spot{150, 420};

    // A piece of an experiment: its page's button dragged into a free part of
    // the laboratory (the toolbox lifts a body built over another), then stood
    // at (x, y) upright, where the user would carry it.
    kernel::RigidBody& drag_in(int page, std::string_view prototype, int x, int y)
    {
        choose_page(page);
        ui::ResourceButton* found = nullptr;
        for (ui::ResourceButton* button : shown_buttons())
            if (button->give_prototype_name() == prototype)
                found = button;
        EXPECT_NE(found, nullptr) << prototype;
        kernel::RigidBody* built = found ? drag(*found, free_spot) : nullptr;
        EXPECT_NE(built, nullptr) << prototype;
        if (!built)
            throw std::runtime_error(std::string(prototype));
        run_ticks(1);
        built->set_position(x, y, kernel::Angle(0));
        return *built;
    }

    // Stood on the bench top, a body is at rest there from its first ticks.
    static void expect_rests_on_bench(const kernel::RigidBody& body)
    {
        EXPECT_EQ(body.flags & kernel::body_unsettled, 0u) << body.name;
        EXPECT_EQ(body.give_transform().ty, 119) << body.name;
    }

    static apparatus::Vessel& vessel(kernel::RigidBody& body) { return dynamic_cast<apparatus::Vessel&>(body); }
    static void fill(kernel::RigidBody& body, const std::string& species)
    {
        vessel(body).add_stuff(mixture(species), 0);
    }
    static const chemistry::Stuff& liquid(const kernel::RigidBody& body)
    {
        const chemistry::Stuff* held = dynamic_cast<const apparatus::Vessel&>(body).give_liquid_stuff();
        EXPECT_NE(held, nullptr);
        return *held;
    }
    void wire(kernel::Stub& from, kernel::Stub& to)
    {
        kernel::Connection* laid = new kernel::Wire(from, scene());
        laid->place_free_end(from.position);
        laid->drag_free_end(to.position);
        laid->attach_end(to);
    }
    ui::CScope& graph() const { return dynamic_cast<ui::CScope&>(*frame().graph_pane()); }
};

TEST_F(Experiments, ATitrationTurnsThePhenolphthaleinePinkAtTheEndPointAsTheProbeAndGraphShow)
{
    kernel::RigidBody& flask = drag_in(glassware_page, "conical_flask", 600, 119);
    kernel::RigidBody& burette = drag_in(glassware_page, "burette", 608, 240);
    burette.clamp(kernel::silent_clamp);
    auto& probe = dynamic_cast<apparatus::Probe&>(drag_in(meters_page, "probe", 628, 124));
    probe.clamp(kernel::silent_clamp);
    ASSERT_EQ(document().probe_manager()->find_channel('R')->body, &probe);
    fill(flask, "=Spec H2O[l] 25\n=Spec H+[aq] 0.10\n=Spec Cl-[aq] 0.10\n=Ind \"Phenolphthaleine\"\n");
    fill(burette, "=Spec H2O[l] 50\n=Spec Na+[aq] 0.10\n=Spec OH-[aq] 0.10\n");
    frame().show_graph_pane();
    run_ticks(60);
    expect_rests_on_bench(flask);
    const double acid_ph = liquid(flask).ph;
    EXPECT_NEAR(acid_ph, 1.0, 0.1);
    const chemistry::Colour acid_colour = liquid(flask).colour();
    EXPECT_EQ(acid_colour.green, acid_colour.red);

    // The tap opened wide runs about 0.2 cm3 a tick; some 40 cm3 go in.
    burette.slider_value = 0.9;
    run_ticks(200);
    burette.slider_value = 0.0;
    run_ticks(20);

    const chemistry::Stuff& mixed = liquid(flask);
    EXPECT_GT(mixed.volume, 25.0 + 30.0);
    EXPECT_GT(mixed.ph, 11.0);
    const chemistry::Colour pink = mixed.colour();
    EXPECT_GT(pink.red, pink.green);

    // The red probe logged the acid's pH at the start and the alkali's now.
    const apparatus::ProbeManager& probes = *document().probe_manager();
    const apparatus::ProbeLog* log = probes.find_log('R');
    ASSERT_NE(log, nullptr);
    EXPECT_GT(probes.held_samples, 20);
    constexpr int ph = 1;
    EXPECT_NEAR(log->give_value(ph, 30), acid_ph, 0.2);
    EXPECT_NEAR(log->value_at_slot(ph, probes.next_slot() - 1), mixed.ph, 0.3);

    // The graph drew the red probe's curve across its plot.
    const QImage& picture = graph().picture();
    const QRect plot = graph().plot_rect();
    int left = plot.right();
    int right = plot.left();
    for (int y = plot.top(); y <= plot.bottom(); ++y)
        for (int x = plot.left(); x <= plot.right(); ++x)
            if (picture.pixelColor(x, y) == QColor(255, 0, 0)) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    EXPECT_LE(left, plot.left() + 2);
    EXPECT_GT(right, left + 10);
}

// Every button of the Indicators page gives a dropper; the one dragged in
// is the page's last, the starch solution.
TEST_F(Experiments, TheIndicatorsComeFromTheToolboxInDroppers)
{
    auto* dropper = dynamic_cast<apparatus::Dropper*>(&drag_in(indicators_page, "dropper$bigger", 600, 300));
    ASSERT_NE(dropper, nullptr);
    const chemistry::Stuff& held = liquid(*dropper);
    EXPECT_TRUE(held.starch);
    EXPECT_NEAR(held.volume, 10.0, 0.01);
    EXPECT_LE(held.volume, dropper->capacity);
    int droppers = 0;
    for (const auto& button : toolbox().give_group()->give_buttons())
        droppers += button->give_prototype_name() == "dropper$bigger" ? 1 : 0;
    EXPECT_EQ(droppers, 6);
}

TEST_F(Experiments, WaterOnABurnerClimbsToAHundredDegreesAndBoils)
{
    drag_in(equipment_page, "tripod", 560, 120);
    kernel::RigidBody& burner = drag_in(equipment_page, "bunsen", 586, 120);
    kernel::RigidBody& beaker = drag_in(glassware_page, "beaker_250", 582, 262);
    run_ticks(20);
    fill(beaker, "=Spec H2O[l] 40\n");
    // The bulb low in the water, as a thermometer stands in a beaker.
    const int x = static_cast<int>(beaker.give_transform().tx) + 19;
    const int y = static_cast<int>(beaker.give_transform().ty) + 3;
    auto& thermometer = dynamic_cast<apparatus::Thermometer&>(drag_in(meters_page, "thermometer", x, y));
    thermometer.clamp(kernel::silent_clamp);
    burner.slider_value = burner.slider_max;

    int ticks = 0;
    while (vessel(beaker).temperature_now() < 372.0 && ticks < 6000) {
        run_ticks(100);
        ticks += 100;
    }
    const double before_boiling = liquid(beaker).volume;
    run_ticks(400);
    EXPECT_NEAR(vessel(beaker).temperature_now(), 373.15, 2.0);
    EXPECT_NEAR(apparatus::Thermometer::reading(vessel(beaker)), 373.15, 2.0);
    EXPECT_NEAR(thermometer.column, 373.15 - apparatus::Thermometer::column_zero_K, 3);
    EXPECT_LT(liquid(beaker).volume, before_boiling - 0.1);
    const apparatus::Incomp* contents = vessel(beaker).incomp_contents();
    ASSERT_NE(contents, nullptr);
    EXPECT_NE(contents->fizz_kinds & chemistry::ContentsHost::fizz_boiling, 0);
}

TEST_F(Experiments, ADaniellCellReadsOneVoltTenOnTheVoltmeter)
{
    kernel::RigidBody& zinc_beaker = drag_in(glassware_page, "beaker_100", 300, 119);
    kernel::RigidBody& copper_beaker = drag_in(glassware_page, "beaker_100", 400, 119);
    fill(zinc_beaker, "=Spec H2O[l] 100\n=Spec Zn++[aq] 1.0\n=Spec SO4--[aq] 1.0\n");
    fill(copper_beaker, "=Spec H2O[l] 100\n=Spec Cu++[aq] 1.0\n=Spec SO4--[aq] 1.0\n");
    // The toolbox offers no copper rod: both rods are laid in by hand.
    auto& zinc = dynamic_cast<apparatus::Lump&>(test_support::place(document(), "rod", 310, 160));
    zinc.set_species(chemistry::find_spec("Zn[s]", false));
    zinc.mass = 5;
    auto& copper = dynamic_cast<apparatus::Lump&>(test_support::place(document(), "rod", 420, 160));
    copper.set_species(chemistry::find_spec("Cu[s]", false));
    copper.mass = 5;
    drag_in(equipment_page, "salt_bridge", 318, 140);
    auto& voltmeter = dynamic_cast<apparatus::Meter&>(drag_in(meters_page, "voltmeter", 600, 119));
    run_ticks(2);
    wire(voltmeter.give_stub(0), copper.give_stub(0));
    wire(voltmeter.give_stub(1), zinc.give_stub(0));
    run_ticks(40);
    for (const kernel::RigidBody* body : {&zinc_beaker, &copper_beaker, static_cast<kernel::RigidBody*>(&voltmeter)})
        expect_rests_on_bench(*body);

    double volts = 0.0;
    ASSERT_TRUE(voltmeter.value(volts)) << voltmeter.reading();
    EXPECT_NEAR(volts, 1.10, 0.02);
}

// The test tube's stopper pressed on its button and carried out of the
// toolbox over a clamped test tube of 15 cm3 of water, then let go with its
// cork over the neck: it snaps in and seals the tube, taking 3 cm3 of it.
TEST_F(Experiments, ATestTubeOfWaterTakesTheTestTubeStopperFromTheToolbox)
{
    auto& tube = dynamic_cast<apparatus::NeckVessel&>(drag_in(glassware_page, "test_tube", 300, 200));
    tube.clamp(kernel::silent_clamp);
    fill(tube, "=Spec H2O[l] 15\n");
    run_ticks(3);
    choose_page(equipment_page);
    ui::ResourceButton* button = nullptr;
    for (ui::ResourceButton* shown : shown_buttons())
        if (shown->give_bubble() == "Test tube stopper with a short tube")
            button = shown;
    ASSERT_NE(button, nullptr);
    ASSERT_EQ(button->give_prototype_name(), "spigot$T");

    // The pointer moved as a hand moves it: its carried body follows it.
    const auto move_to = [this](kernel::Point2D lab) {
        QCursor::setPos(pane()->mapToGlobal(toolbox_point(lab)));
        QTest::mouseMove(pane(), toolbox_point(lab));
        run_ticks(2);
    };
    const QPoint on_button = press_point(*button);
    QCursor::setPos(pane()->mapToGlobal(on_button));
    QTest::mousePress(pane(), Qt::LeftButton, {}, on_button);
    QTest::mouseMove(pane(), on_button + QPoint(4, 0));
    run_ticks(1);
    move_to({300, 400});
    const kernel::Point2D held{310, 390};
    move_to(held);
    auto* stopper = dynamic_cast<apparatus::Spigot*>(scene().bodies().get(scene().bodies().count() - 1));
    ASSERT_NE(stopper, nullptr);
    ASSERT_NE(stopper->flags & kernel::body_carried, 0u);
    // The hand brings the cork down to a few pixels over the neck.
    const kernel::Point2D neck = tube.give_neck();
    const kernel::Point2D over{held.x + neck.x - stopper->plug_point.x, held.y + neck.y + 6 - stopper->plug_point.y};
    move_to(over);
    ASSERT_EQ(stopper->plug_point, (kernel::Point2D{neck.x, neck.y + 6}));
    QTest::mouseRelease(pane(), Qt::LeftButton, {}, toolbox_point(over));
    run_ticks(2);

    ASSERT_EQ(stopper->plugged(), &tube);
    EXPECT_EQ(stopper->plug_point, neck);
    EXPECT_TRUE(tube.is_sealed());
    EXPECT_NEAR(tube.capacity, 17.0, 1e-9);
    EXPECT_NEAR(liquid(tube).volume, 15.0, 0.01);
}

}  // namespace
