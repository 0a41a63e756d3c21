// The burner: its flame levels and heated area, what it heats and lets into
// the room placed, unplaced and in the fume cupboard, its definition and its
// way through a saved scene.

#include <cmath>
#include <limits>

#include "apparatus/solids/platinum_wire.h"
#include "burner_fixture.h"
#include "chemistry/constants.h"
#include "chemistry/database/laboratory.h"
#include "kernel/scheduler/body_actions.h"
#include "platform/archive.h"
#include "support/fatal_message.h"

namespace apparatus::test {

// Steps a placed burner at chosen slider values and checks the flame, the heated box, the heat
// given to a vessel and the gas added to the room. Slider values become levels during a step, and
// level and flame position together fix the heated box, so vessels are placed relative to the
// flame. Gas and heat are compared as differences around a step. Further tests build burners from
// definition text, send them through a stored document and delete a wire the burner points to.
class BunsenTest : public BurnerLab {};

TEST_F(BunsenTest, TheSliderChoosesTheLevelAndTheLevelTheHeatedHeight)
{
    // The pairs sit on both sides of each boundary: 33.9 is still level 1 and 34.0 is level 2,
    // 67.9 is level 2 and 68.0 is level 3. Each level adds 25 to the height, from 45 to 70 to 95,
    // while the width stays 40.
    const struct {
        double slider;
        int level;
        int height;
    } cases[] = {{0.5, 1, 45}, {33.9, 1, 45}, {34.0, 2, 70}, {67.9, 2, 70}, {68.0, 3, 95}, {100.0, 3, 95}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.slider);
        step(c.slider);
        EXPECT_EQ(burner->flame_level, c.level);
        const kernel::BoundingBox area = burner->heat_rect();
        EXPECT_EQ(area.max_y - area.min_y, c.height);
        EXPECT_EQ(area.max_x - area.min_x, 40);
        EXPECT_EQ(area.min_y, burner->flame_position_lab.y);
        ASSERT_TRUE(burner->lit);
        ASSERT_NE(burner->flame, nullptr);
        EXPECT_EQ(burner->flame->kind, c.level);
    }
    // heat_rect works from flame_level as it stands, without a step between. A level outside 1 to
    // 3 gets the height of level 1.
    burner->flame_level = 7;
    EXPECT_EQ(burner->heat_rect().max_y - burner->heat_rect().min_y, 45);
}

TEST_F(BunsenTest, LitItAddsBurnedGasOffItAddsNothingAndNeverMethane)
{
    // The baseline is read after a tick, so whatever that tick changes in the room is not counted
    // as the burner's.
    session->tick(50);
    const double carbon_dioxide = room_gas("CO2");
    step(0.0);
    EXPECT_FALSE(burner->lit);
    EXPECT_EQ(burner->flame, nullptr);
    EXPECT_DOUBLE_EQ(room_gas("CO2"), carbon_dioxide);
    EXPECT_EQ(room_gas("CH4"), 0.0);
    EXPECT_EQ(room_gas("H2"), 0.0);
    step(50.0);
    // 8.2 % of 20 cm³ is CO2.
    const double added_cm3 = (room_gas("CO2") - carbon_dioxide) / 44.0095 * chemistry::molar_gas_volume(chemistry::room_temperature);
    // The mass gained over 44.0095 gives moles, and the molar gas volume turns them into cm³: 20 ×
    // 0.082 = 1.64.
    EXPECT_NEAR(added_cm3, 1.64, 0.01);
    EXPECT_EQ(room_gas("CH4"), 0.0);
}

TEST_F(BunsenTest, EachHigherLevelGivesAVesselOverTheFlameMoreHeatInAStep)
{
    // The vessel's position is 10 above the flame, within even the lowest heated box of 45, so all
    // three levels reach it.
    Vessel& beaker = place("beaker_250", burner->flame_position_lab.x - 24, burner->flame_position_lab.y + 10);
    double previous = 0.0;
    // The three values fall in levels 1, 2 and 3. As previous starts at zero, the first step must
    // give some heat too, and each later one more than the step before it.
    for (const double slider : {10.0, 50.0, 90.0}) {
        SCOPED_TRACE(slider);
        const double before = beaker.heat_content();
        step(slider);
        const double given = beaker.heat_content() - before;
        EXPECT_GT(given, previous);
        previous = given;
    }
}

TEST_F(BunsenTest, UnplacedItStaysUnlitAndHeatsNothingButStepsOnEvery100Ms)
{
    Vessel& beaker = place("beaker_250", burner->flame_position_lab.x - 24, burner->flame_position_lab.y + 10);
    session->tick(50);
    const double carbon_dioxide = room_gas("CO2");
    burner->flags &= ~std::uint32_t{kernel::body_placed};
    // With the waiting action cancelled, an action found after the step must have been scheduled
    // during that step, although the burner is not placed.
    session->scheduler().cancel_action(burner->pending_process);
    const double before = beaker.heat_content();
    step(100.0);
    EXPECT_FALSE(burner->lit);
    EXPECT_EQ(burner->flame, nullptr);
    EXPECT_DOUBLE_EQ(beaker.heat_content(), before);
    EXPECT_DOUBLE_EQ(room_gas("CO2"), carbon_dioxide);
    ASSERT_NE(burner->pending_process, nullptr);
    const auto& delayed = session->scheduler().delayed();
    ASSERT_FALSE(delayed.empty());
    bool found = false;
    // Comparing addresses with the scheduler's own entries proves that pending_process points to
    // an action still in the queue, not merely that it is not null.
    for (const auto& entry : delayed)
        if (entry->action.get() == burner->pending_process) {
            found = true;
            EXPECT_EQ(entry->due - session->scheduler().time, 100);
        }
    EXPECT_TRUE(found);
}

TEST_F(BunsenTest, InTheFumeCupboardItHeatsButTheVentTakesItsGas)
{
    const kernel::BoundingBox vent = kernel::lab_definition().fume_cupboard->give_vent_box();
    burner->set_position(vent.min_x + 50, vent.min_y + 10, kernel::Angle(0));
    EXPECT_FALSE(burner->vents_to_room());
    // The beaker is placed after the burner has moved, because its position is worked out from the
    // flame's new position in the laboratory.
    Vessel& beaker = place("beaker_250", burner->flame_position_lab.x - 24, burner->flame_position_lab.y + 10);
    session->tick(50);
    const double carbon_dioxide = room_gas("CO2");
    const double before = beaker.heat_content();
    step(100.0);
    EXPECT_GT(beaker.heat_content(), before);
    // The vessel gained heat in this same step, so the burner did burn; the unchanged room gas is
    // due to the vent and not to an unlit flame.
    EXPECT_DOUBLE_EQ(room_gas("CO2"), carbon_dioxide);
}

TEST_F(BunsenTest, HeatValuesMustBeZeroOrGreaterAndZeroKeepsTheDefault)
{
    // Builds a complete definition in which only the three heat values vary, so the refusal and
    // the accepted reading differ in nothing else.
    const auto definition = [](const std::string& heat) {
        return "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 9 9 9\n=Pnl 0 9 0 9\n=Pat NULL\n=Col black\n"
               "=Mass 10\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 5\n=Slider 0\n=FlamePos 5 10\n=Heat " +
               heat + "\n=IgniteBox 0 12 9 30\n=Colours outer_gas nowhere inner_gas\nEFile\n";
    };
    const std::string message = test_support::fatal_message([&] {
        chemistry::DataFile in(chemistry::DataSource::in_memory("b", definition("0 0.2 -1")),
                               chemistry::DataFile::Mode::strict);
        Bunsen bunsen(in);
    });
    EXPECT_NE(message.find("Heat values must be zero or greater"), std::string::npos) << message;

    chemistry::DataFile in(chemistry::DataSource::in_memory("b", definition("0 0.2 0.4")),
                           chemistry::DataFile::Mode::strict);
    Bunsen bunsen(in);
    // The three values land at indices 1 to 3, the numbers of the flame levels. The 0 given for
    // level 1 leaves the default of 300, while 0.2 and 0.4 are taken as written.
    EXPECT_EQ(bunsen.heat[1], 300.0);
    EXPECT_EQ(bunsen.heat[2], 0.2);
    EXPECT_EQ(bunsen.heat[3], 0.4);
    // A colour the laboratory does not name stays black.
    EXPECT_EQ(bunsen.default_flame_colours[1], chemistry::Colour());
    EXPECT_NE(bunsen.default_flame_colours[0], chemistry::Colour());
    EXPECT_FALSE(bunsen.flags & kernel::body_falls);
}

TEST_F(BunsenTest, PaletteSlotsFollowTheColoursAndBlackFreesItsSlot)
{
    for (std::size_t i = 0; i < 3; ++i) {
        ASSERT_NE(burner->palette_slots[i], 0);
        // The mask drops the top byte, leaving red, green and blue from high to low: a colour of
        // 1, 2, 3 would compare as 0x010203.
        EXPECT_EQ(kernel::palette_manager.rgb_of(burner->palette_slots[i]) & 0xFFFFFF,
                  (std::uint32_t{burner->flame_colours[i].red} << 16) | (std::uint32_t{burner->flame_colours[i].green} << 8) |
                      burner->flame_colours[i].blue);
    }
    const int free_before = kernel::palette_manager.count_free_slots();
    // Black takes no slot: the index becomes 0, which stands for none, and the manager has one
    // more free slot than before.
    burner->set_palette_colour(1, chemistry::Colour());
    EXPECT_EQ(burner->palette_slots[1], 0);
    EXPECT_EQ(kernel::palette_manager.count_free_slots(), free_before + 1);
}

TEST_F(BunsenTest, SavedLitItLoadsUnlitWithoutAFlameAndRelightsAtItsFirstStep)
{
    burner->slider_value = 100.0;
    session->tick(100);
    session->tick(100);
    ASSERT_TRUE(burner->lit);
    platform::ArchiveWriter out;
    session->store(out);
    // The one foreground object is the flame. It must be gone after the load, or the relit burner
    // would leave two.
    const int foreground_before = static_cast<int>(session->scene().foreground_objects().size());
    EXPECT_EQ(foreground_before, 1);
    session->load(out.bytes());
    // The burner is looked up again as body 1 after the load, and the fixture's pointer is not
    // used from here on.
    auto* back = dynamic_cast<Bunsen*>(session->body(1));
    ASSERT_NE(back, nullptr);
    EXPECT_FALSE(back->lit);
    EXPECT_EQ(back->flame, nullptr);
    EXPECT_TRUE(session->scene().foreground_objects().empty());
    EXPECT_EQ(back->heat, dynamic_cast<const Bunsen*>(qvlab::SceneSession::prototype("bunsen"))->heat);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NE(back->palette_slots[i], 0);
    session->tick(100);
    session->tick(100);
    EXPECT_TRUE(back->lit);
    ASSERT_NE(back->flame, nullptr);
    EXPECT_EQ(session->scene().foreground_objects().size(), 1u);
}

TEST_F(BunsenTest, ADocumentWithANegativeBrokenOrHugeHeatCoefficientIsRefused)
{
    for (const double bad : {-0.5, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                             1.0e6, 1.0e300}) {
        SCOPED_TRACE(bad);
        // Storing accepts the value and loading refuses it. Even the finite 1.0e6 is too large. A
        // refused load leaves the session's burner in place, so the next round can use the same
        // pointer.
        burner->heat[2] = bad;
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        EXPECT_EQ(session->body(1), burner);
    }
}

using BurnerAndWire = ApparatusLab;

TEST_F(BurnerAndWire, AWireDeletedInTheFlameIsForgottenBeforeTheBurnerSteps)
{
    auto* burner = dynamic_cast<Bunsen*>(session->place("bunsen", 586, 120, 0));
    ASSERT_NE(burner, nullptr);
    kernel::RigidBody* wire = session->place("platinumwire", 900, 119, 0);
    for (int i = 0; i < 40; ++i)
        session->tick(50);
    ASSERT_EQ(session->set_slider(*burner, 100.0), "");
    ASSERT_EQ(session->pick(*wire, kernel::Point2D{940, 121}), "");
    ASSERT_EQ(session->move(*wire, {644, 262}), "");
    // Three ticks make 150 ms, longer than the burner's 100 ms interval, so it steps with the wire
    // in the flame and takes hold of it.
    for (int i = 0; i < 3; ++i)
        session->tick(50);
    ASSERT_EQ(static_cast<kernel::RigidBody*>(burner->wire), wire);
    // No tick runs between the removal and the check, so the removal itself must clear the
    // burner's pointer; a later step would otherwise follow it to a deleted body.
    session->remove(*wire);
    EXPECT_EQ(burner->wire, nullptr);
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    auto* read = dynamic_cast<Bunsen*>(session->body(1));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->wire, nullptr);
}

}  // namespace apparatus::test

namespace apparatus::test {

TEST_F(BunsenTest, ItsFlameMovesWithItAndGoesOutWhenAGroupDragLiftsIt)
{
    step(100.0);
    ASSERT_NE(burner->flame, nullptr);
    EXPECT_EQ(burner->give_flame(), burner->flame);
    const int x = burner->flame->give_x();
    const int y = burner->flame->give_y();
    // The flame must shift by the same 30 and 5 at once, as no step runs between the move and the
    // check.
    burner->move_by(30, 5);
    EXPECT_EQ(burner->flame->give_x(), x + 30);
    EXPECT_EQ(burner->flame->give_y(), y + 5);
    kernel::apparatus_services().extinguish(*burner);
    EXPECT_FALSE(burner->lit);
    EXPECT_EQ(burner->flame, nullptr);
    EXPECT_TRUE(session->scene().foreground_objects().empty());
}

}  // namespace apparatus::test
