// The tap: its flow from the slider, its jet, its delivery into a vessel, its
// files and what it owns.

#include "apparatus/plumbing/tap.h"

#include <gtest/gtest.h>

#include "apparatus/contents/gas.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/vessels/neck_vessel.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/mixture/toolbox_reagents.h"
#include "chemistry/species/species.h"
#include "kernel/image/pattern.h"
#include "kernel/scene/label.h"
#include "platform/archive.h"
#include "plumbing_fixture.h"
#include "support/fatal_message.h"
#include "support/message_capture.h"

namespace apparatus::test {
namespace {

// Runs taps from slider to delivery: process() turns the slider into a flow, jet() lets it out
// into the room and supply_into() puts it into a vessel's contents. A water tap brings its own
// supply, while a cylinder needs one from set_supply(), which gas_of() or a mixture provides.
// Other tests cover definition errors, which patterns and supplies a clone shares with its
// prototype, and what a store and load must keep. The last one links a pipe into a tap and checks
// that the flow is held with a single warning, before and after loading.
std::unique_ptr<chemistry::Stuff> gas_of(const char* formula)
{
    chemistry::GasReagent button;
    button.species = chemistry::find_spec(formula, false);
    return std::make_unique<chemistry::Stuff>(button);
}

class Taps : public ApparatusLab {
protected:
    Tap& tap(const char* name, int x = 300, int y = 120)
    {
        auto* made = dynamic_cast<Tap*>(session->place(name, x, y, 0));
        EXPECT_NE(made, nullptr);
        return *made;
    }
    kernel::Pattern stripes{"wood_bmp"};
};

TEST_F(Taps, TheSliderSetsTheFlow)
{
    struct Case {
        const char* supply;  // "water" for the water tap, "" for no supply
        double slider;
        double flow;
    };
    // Water fits 8 times the square of the slider: 0.5 gives 2, while 0.1 would give 0.08 and
    // counts as shut. At the same slider of 0.5 the gas gives 8 and the liquid 16. Sliders outside
    // the range act as its ends, so 1e13 flows like 1.0 and -5 like 0.
    const Case cases[] = {
        {"water", 1.0, 8.0}, {"water", 0.5, 2.0}, {"water", 0.1, 0.0}, {"O2[g]", 0.5, 8.0},
        {"liquid", 0.5, 16.0}, {"", 1.0, 0.0},     {"water", 1e13, 8.0}, {"water", -5.0, 0.0},
    };
    for (const Case& c : cases) {
        const std::string supply = c.supply;
        Tap& t = tap(supply == "water" ? "tap2" : "cylinder");
        if (supply == "liquid")
            t.set_supply(nullptr, mixture("SChem\n=Spec C2H5OH[l] 10\nEChem\n"));
        else if (!supply.empty() && supply != "water")
            t.set_supply(nullptr, gas_of(c.supply));
        t.slider_value = c.slider;
        t.process();
        EXPECT_DOUBLE_EQ(supply.empty() ? 0.0 : t.flow, c.flow) << c.supply << " at " << c.slider;
        // Each tap goes before the next is placed on the same spot.
        t.remove_from_lab();
    }
}

TEST_F(Taps, ARunningWaterTapLeavesTheMotionPass)
{
    Tap& t = tap("tap2");
    t.slider_value = 1.0;
    t.process();
    EXPECT_FALSE(t.flags & kernel::body_falls);
    // At 0.1 the water flow is nought, so the tap counts as stopped and gets its falling flag
    // back.
    t.slider_value = 0.1;
    t.process();
    EXPECT_TRUE(t.flags & kernel::body_falls);
}

TEST(JetWidth, HalvingsDownToOne)
{
    // The width is the number of times the flow can be halved before it drops below 2: 9.9 goes to
    // 4.95, 2.475 and 1.2375, which makes 3. Flows below 2 give 0, and so does 0.5.
    const std::pair<double, int> cases[] = {{8.0, 3}, {32.0, 5}, {1.0, 0}, {0.5, 0}, {2.0, 1}, {9.9, 3}};
    for (auto [flow, width] : cases)
        EXPECT_EQ(jet_width(flow), width) << flow;
}

TEST_F(Taps, AGasJetJoinsTheRoomAirUnlessTheVentTakesIt)
{
    Tap& t = tap("cylinder");
    t.set_supply(nullptr, gas_of("O2[g]"));
    // Set directly, without process(), so that the jet's size does not depend on the slider.
    t.flow = 8.0;
    chemistry::Atmosphere& air = *session->scene().room_air();
    // The air's mass is read only after recalculate(), here and after each jet, so that the
    // figures compared are up to date.
    air.recalculate();
    const double before = air.mass;
    t.jet({400, 300});
    air.recalculate();
    const double gained = air.mass - before;
    // 8 cm³ of oxygen near room temperature.
    EXPECT_NEAR(gained, 8.0 * 32.0 / 24500.0, 1e-3);
    // The same jet further to the right goes to the vent: the air's gain stays at that of the
    // first jet, about 0.0104 g.
    t.jet({1000, 300});
    air.recalculate();
    EXPECT_DOUBLE_EQ(air.mass - before, gained);
    EXPECT_NE(t.give_supply(), nullptr);
}

TEST_F(Taps, DeliveryBubblesAGasThroughLiquidAndPoursWaterOntoIt)
{
    Vessel& beaker = place("beaker_250", 500);
    fill(beaker, *water(50));
    session->add_gas_space(beaker);
    Tap& cylinder = tap("cylinder");
    cylinder.set_supply(nullptr, gas_of("O2[g]"));
    Incomp& liquid = *beaker.incomp_contents();
    // This holds the volume of the whole liquid, taken before the gas bubbles through; the check
    // below only asks that bubbling does not shrink it.
    const double o2 = liquid.give_stuff()->volume;
    cylinder.supply_into(liquid, 5.0, {520, 125});
    EXPECT_GT(liquid.bubbling_countdown, 0);
    EXPECT_GT(liquid.give_stuff()->volume, o2 - 1e-9);

    Tap& water_tap = tap("tap2", 100);
    const double volume = liquid.give_stuff()->volume;
    // The water is handed to the gas space, yet the 4 cm³ must turn up in the liquid beneath it.
    water_tap.supply_into(*beaker.gas_space(), 4.0, {520, 170});
    liquid.give_stuff()->recalculate();
    EXPECT_NEAR(liquid.give_stuff()->volume - volume, 4.0, 0.01);
}

TEST_F(Taps, TheDefinitionMessages)
{
    const struct {
        std::string tail;
        // An empty message marks a definition that must be read without complaint, here also with
        // its type in capitals.
        const char* message;
    } cases[] = {
        {"NStubs 0\n=Tap 5 5\n=Type Shelf\n=LabelPos 1 1\n", "Must have one or two pipe stubs on the tap"},
        {"NStubs 3\n=Stub 0 0 0 Pipe\n=Stub 1 0 0 Pipe\n=Stub 2 0 0 Pipe\n=Tap 5 5\n=Type Shelf\n=LabelPos 1 1\n",
         "Must have one or two pipe stubs on the tap"},
        {"NStubs 1\n=Stub 0 0 0 Pipe\n=Tap 200 5\n=Type Shelf\n=LabelPos 1 1\n",
         "Flow position must be inside bounding box"},
        {"NStubs 1\n=Stub 0 0 0 Pipe\n=Tap 60 100\n=Type SHELF\n=LabelPos 1 1\n", ""},
    };
    for (const auto& c : cases) {
        const std::string message = test_support::fatal_message([&] { read_prototype<Tap>(plain_body + c.tail); });
        EXPECT_NE(message.find(c.message), std::string::npos) << c.message << ": " << message;
        // Searching for an empty string succeeds in whatever text there is, so the accepted
        // definition needs this exact comparison as well.
        if (!*c.message) {
            EXPECT_EQ(message, "");
        }
    }
}

TEST_F(Taps, ACloneTakesACopyOfTheWaterAndOwnsOnlyAPatternGivenToIt)
{
    const auto* prototype = dynamic_cast<const Tap*>(qvlab::SceneSession::prototype("tap2"));
    ASSERT_NE(prototype, nullptr);
    Tap& one = tap("tap2");
    ASSERT_NE(one.give_supply(), nullptr);
    EXPECT_NE(one.give_supply(), prototype->give_supply());
    // The pattern is shared with the prototype by pointer while the water is a separate object.
    // Removing a tap must therefore leave the pattern alone, which the last tap placed here
    // checks.
    EXPECT_EQ(one.patterns[0], prototype->patterns[0]);
    one.remove_from_lab();
    Tap& cylinder = tap("cylinder");
    cylinder.set_supply(&stripes, gas_of("CO2[g]"));
    // The cylinder holds its own pattern object, not the fixture's, so removing the cylinder
    // leaves the fixture's stripes untouched.
    EXPECT_NE(cylinder.patterns[0], &stripes);
    cylinder.remove_from_lab();
    // The prototypes are whole: their clones still take from them.
    Tap& again = tap("tap2");
    EXPECT_EQ(again.patterns[0], prototype->patterns[0]);
    EXPECT_NE(again.give_supply(), nullptr);
}

TEST_F(Taps, ARoundTripKeepsSupplyLinksLabelAndOwnPattern)
{
    Tap& cylinder = tap("cylinder");
    cylinder.set_supply(&stripes, gas_of("H2[g]"));
    cylinder.set_label(std::make_unique<kernel::Label>(&session->scene(), &cylinder, "H_2", 0, "gas", 0,
                                                       cylinder.give_label_pos(), 0));
    cylinder.slider_value = 0.5;
    Tap& water_tap = tap("tap2", 100);
    water_tap.flow = 2.0;
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    // The ids follow the order of placing: the bench has 0, then come the cylinder and the water
    // tap.
    Tap* read_cylinder = dynamic_cast<Tap*>(session->body(1));
    Tap* read_tap = dynamic_cast<Tap*>(session->body(2));
    ASSERT_NE(read_cylinder, nullptr);
    ASSERT_NE(read_tap, nullptr);
    ASSERT_NE(read_cylinder->give_supply(), nullptr);
    EXPECT_EQ(read_cylinder->give_supply()->kind, chemistry::MixtureKind::gas);
    ASSERT_NE(read_cylinder->give_label(), nullptr);
    EXPECT_EQ(read_cylinder->give_display_name(), read_cylinder->give_label()->give_text());
    ASSERT_NE(read_cylinder->patterns[0], nullptr);
    EXPECT_EQ(read_cylinder->patterns[0]->width(), stripes.width());
    EXPECT_EQ(read_tap->flow, 2.0);
    EXPECT_EQ(read_tap->is_water_tap, 1);
    // Both step again from the next tick.
    session->tick(50);
    EXPECT_NE(read_cylinder->pending_process, nullptr);
    EXPECT_NE(read_tap->pending_process, nullptr);
}

TEST_F(Taps, ALinkIntoATapBlocksTheFlowWithOneWarning)
{
    auto& flask = dynamic_cast<NeckVessel&>(place("conical_flask", 400));
    session->add_gas_space(flask);
    auto* spigot = dynamic_cast<Spigot*>(session->place("spigot$S", 200, 500, 0));
    spigot->move_by(flask.give_neck().x - spigot->plug_point.x, flask.give_neck().y - spigot->plug_point.y);
    kernel::BoundingBox area = spigot->bounds;
    ASSERT_TRUE(spigot->try_plug(false, false, area));
    Tap& water_tap = tap("tap2", 100);
    // What a hand-made document may say: the flask's pipe leads into the tap.
    spigot->link(0) = kernel::SFD(kernel::sfd_tap_first, &water_tap);
    spigot->flow_mode = 1;
    // The warnings are compared as a whole list, so whatever was captured before must be cleared
    // first.
    test_support::warnings().clear();
    Contents& gas = *flask.gas_space();
    // Three attempts to route gas give one warning in all, but each of them must leave the gas
    // without an outlet.
    for (int i = 0; i < 3; ++i) {
        spigot->route(gas, 0, 5.0);
        EXPECT_EQ(gas.out.kind, link_none);
    }
    EXPECT_EQ(test_support::warnings(), (std::vector<std::string>{"Trying to push material into a tap"}));

    // Saved and read back, the warmed flask runs on with its flow held.
    platform::ArchiveWriter out;
    session->store(out);
    // The link has no way back: the scenes' teardowns must forget it safely.
    session->load(out.bytes());
    // The loaded scene gives its own single warning, so the list is emptied again before the flask
    // is warmed.
    test_support::warnings().clear();
    kernel::RigidBody* read_flask = session->body(1);
    ASSERT_NE(read_flask, nullptr);
    // Warming the sealed flask is what sets its gas moving towards the blocked link during the
    // ticks that follow.
    ASSERT_TRUE(session->heat(*read_flask, 3000.0));
    for (int i = 0; i < 5; ++i)
        session->tick(50);
    EXPECT_EQ(test_support::warnings(), (std::vector<std::string>{"Trying to push material into a tap"}));
    EXPECT_TRUE(dynamic_cast<NeckVessel&>(*read_flask).is_sealed());
}

}  // namespace
}  // namespace apparatus::test
