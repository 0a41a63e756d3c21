// The gas jar: full and upright under its flat plate with no gas in it; turned
// over in a trough it stands in the trough's water (one jar a trough) and
// shows its scale, which goes when it is lifted out.

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/overlays/scale_views.h"
#include "apparatus/vessels/gas_collector.h"
#include "apparatus_fixture.h"
#include "chemistry/species/species.h"
#include "kernel/connections/bus_ends.h"
#include "support/fatal_message.h"

namespace apparatus::test {

class GasCollectorTest : public ApparatusLab {
protected:
    // A jar full of water, placed with its template origin at (x, y), upright
    // or turned over.
    GasCollector& jar(int x, int y, bool turned_over)
    {
        auto* made = dynamic_cast<GasCollector*>(session->place("gas_collector", x, y, turned_over ? 2880 : 0));
        EXPECT_NE(made, nullptr);
        session->fill(*made, water(160));
        return *made;
    }
    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            session->tick(50);
    }
    static bool holds_gas(const GasCollector& collector)
    {
        const Gas* space = collector.give_gas_space();
        return space && space->give_stuff();
    }
};

TEST_F(GasCollectorTest, AFullUprightJarShowsItsPlateAndHoldsNoGasUntilSomeIsPouredOut)
{
    GasCollector& full = jar(300, 119, false);
    run(3);
    EXPECT_TRUE(full.plate_shown());
    EXPECT_FALSE(holds_gas(full));
    EXPECT_FALSE(full.is_open());
    EXPECT_FALSE(full.can_fill());

    full.incomp_contents()->remove(30.0);
    run(2);
    EXPECT_FALSE(full.plate_shown());
    EXPECT_TRUE(full.is_open());
    EXPECT_TRUE(full.can_fill());
}

TEST_F(GasCollectorTest, TurnedOverInATroughItStandsThereAloneAndShowsItsScale)
{
    Vessel& trough = place("trough", 500, 119);
    fill(trough, *water(1200));
    GasCollector& first = jar(700, 196, true);
    GasCollector& second = jar(620, 196, true);
    run(20);
    EXPECT_EQ(first.give_standing_in(), trough.incomp_contents());
    EXPECT_EQ(second.give_standing_in(), nullptr);
    EXPECT_FALSE(first.can_fill());
    EXPECT_FALSE(first.is_open());
    EXPECT_NEAR(first.incomp_contents()->give_stuff()->volume, 160.0, 0.01);
    ASSERT_NE(first.give_view(), nullptr);
    EXPECT_EQ(first.view_pos, (kernel::Point2D{(first.bounds.min_x + first.bounds.max_x) / 2, first.bounds.max_y + 50}));
    EXPECT_EQ(second.give_view(), nullptr);
    // Its mouth is the lower corner.
    const auto& ends = dynamic_cast<const kernel::BusEnds&>(*first.bus_ends);
    EXPECT_EQ(first.give_mouth_point().y, std::min(ends.ends[0].position.y, ends.ends[1].position.y));

    // Lifted out, it stands in nothing and its view goes.
    first.set_position(700, 700, kernel::Angle(2880));
    first.update_business_ends();
    first.process();
    EXPECT_EQ(first.give_standing_in(), nullptr);
    EXPECT_EQ(first.give_view(), nullptr);
    EXPECT_FALSE(trough.incomp_contents()->has_gas_collector());
}

TEST_F(GasCollectorTest, AsTheToolboxMakesItItHoldsNoGasAndWhatRisesIntoItPushesItsWaterOut)
{
    Vessel& trough = place("trough", 500, 119);
    fill(trough, *water(1200));
    auto* jar = dynamic_cast<GasCollector*>(session->place("gas_collector", 700, 196, 0));
    ASSERT_NE(jar, nullptr);
    session->add_gas_space(*jar);
    jar->fill_and_turn_over();
    EXPECT_FALSE(holds_gas(*jar));
    run(20);
    ASSERT_EQ(jar->give_standing_in(), trough.incomp_contents());
    EXPECT_FALSE(holds_gas(*jar));
    EXPECT_NEAR(jar->incomp_contents()->give_stuff()->volume, GasCollector::toolbox_water, 0.01);

    // 50 cm3 of hydrogen let go in the trough's water: none of it reaches
    // the room, and the jar's water falls by its volume.
    trough.incomp_contents()->give_stuff()->add(*mixture("SChem\n=Temp 25\n=Spec H2[g] 1\nEChem\n", 50.0), -1.0);
    run(60);
    ASSERT_TRUE(holds_gas(*jar));
    const chemistry::Stuff& gas = *jar->give_gas_space()->give_stuff();
    const double level = jar->incomp_contents()->give_stuff()->volume;
    EXPECT_NEAR(gas.volume, 50.0, 1.5);
    EXPECT_NEAR(GasCollector::toolbox_water - level, gas.volume, 0.03 * gas.volume);
}

// A student lifts the jar of gas out to carry it to the bench: turned over,
// its water at its mouth, it shows its plate and keeps its gas and water.
TEST_F(GasCollectorTest, LiftedOutOfTheTroughAndCarriedItKeepsItsGasUnderItsPlate)
{
    Vessel& trough = place("trough", 500, 119);
    fill(trough, *water(1200));
    auto* jar = dynamic_cast<GasCollector*>(session->place("gas_collector", 700, 196, 0));
    ASSERT_NE(jar, nullptr);
    session->add_gas_space(*jar);
    jar->fill_and_turn_over();
    run(20);
    trough.incomp_contents()->give_stuff()->add(*mixture("SChem\n=Temp 25\n=Spec H2[g] 1\nEChem\n", 30.0), -1.0);
    run(60);
    ASSERT_TRUE(holds_gas(*jar));
    const auto hydrogen = [jar] {
        const chemistry::Stuff* gas = jar->give_gas_space() ? jar->give_gas_space()->give_stuff() : nullptr;
        const chemistry::StuffComponent* h2 = gas ? gas->find_entry(chemistry::find_spec("H2[g]", false)) : nullptr;
        return h2 ? h2->mass : 0.0;
    };
    const double collected = hydrogen();
    const double water_left = jar->incomp_contents()->give_stuff()->volume;
    ASSERT_GT(collected, 0.001);  // grams of hydrogen, about 0.0025

    const kernel::Point2D grip = jar->bounds.give_centre();
    ASSERT_EQ(session->pick(*jar, grip), "");
    ASSERT_EQ(session->move(*jar, {grip.x, grip.y + 150}), "");
    ASSERT_EQ(session->move(*jar, {grip.x + 200, grip.y + 150}), "");
    run(100);
    EXPECT_EQ(jar->give_standing_in(), nullptr);
    EXPECT_EQ(jar->give_view(), nullptr);
    EXPECT_TRUE(jar->plate_shown());
    EXPECT_FALSE(jar->is_open());
    EXPECT_NEAR(hydrogen(), collected, 0.01 * collected);
    EXPECT_NEAR(jar->incomp_contents()->give_stuff()->volume, water_left, 0.01);
}

TEST_F(GasCollectorTest, ItForgetsATroughWhoseWaterGoesAndLeavesItWhenDeleted)
{
    Vessel& trough = place("trough", 500, 119);
    fill(trough, *water(1200));
    GasCollector& standing = jar(700, 196, true);
    run(5);
    ASSERT_NE(standing.give_standing_in(), nullptr);
    trough.discard_incomp();
    EXPECT_EQ(standing.give_standing_in(), nullptr);

    fill(trough, *water(1200));
    run(5);
    ASSERT_TRUE(trough.incomp_contents()->has_gas_collector());
    standing.remove_from_lab();
    EXPECT_FALSE(trough.incomp_contents()->has_gas_collector());
}

TEST_F(GasCollectorTest, AJarNeedsTwoBusinessEnds)
{
    const std::string message = test_support::fatal_message([] {
        chemistry::DataFile in(chemistry::DataSource::in_memory(
                                   "g", "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 20 9 20\n=Pnl 0 20 0 20\n"
                                        "=Pat NULL\n=Col black\n=Mass 1\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 1\n"
                                        "=Slider 0\n=HCL 0.01\n=Cap 10\n=Backscale 0\nNOpn 0\nNBEnds 1\n=BEnd 1 19\n"
                                        "=FlatPlate\nEFile\n"),
                               chemistry::DataFile::Mode::strict);
        GasCollector one_end(in);
    });
    EXPECT_NE(message.find("GasCollector must include two business ends"), std::string::npos) << message;
}

}  // namespace apparatus::test
