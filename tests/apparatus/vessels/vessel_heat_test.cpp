// A vessel and everything in it as one thermal body.

#include <cmath>

#include "apparatus_fixture.h"

namespace apparatus::test {

class VesselHeat : public ApparatusLab {};

TEST_F(VesselHeat, ContentsJoinAtTheCommonTemperatureWithNoPassingExtreme)
{
    const struct {
        int celsius;
        double cm3;
    } cases[] = {{25, 100.0}, {80, 100.0}, {5, 20.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.celsius);
        Vessel& beaker = place("beaker_100");
        const double glass = beaker.heat_capacity();
        const double glass_temperature = beaker.temperature_now();
        const std::unique_ptr<chemistry::Stuff> poured = water(c.cm3, c.celsius);
        const double liquid = poured->heat_capacity;
        const double t = poured->temperature();
        fill(beaker, *poured);
        const double expected = (glass * glass_temperature + liquid * t) / (glass + liquid);
        EXPECT_NEAR(beaker.heat_capacity(), glass + liquid, 1e-9);
        EXPECT_NEAR(beaker.temperature_now(), expected, 1e-9);
        // Glass and mixture were given the common temperature, not a passing one.
        EXPECT_NEAR(beaker.temperature, expected, 1e-9);
        EXPECT_NEAR(beaker.incomp_contents()->give_stuff()->own_temperature, expected, 1e-9);
    }
}

TEST_F(VesselHeat, TheTotalFollowsAChangedMixtureAndTheTemperatureStays)
{
    Vessel& beaker = place("beaker_250");
    fill(beaker, *water(100, 40));
    chemistry::Stuff& stuff = *beaker.incomp_contents()->give_stuff();
    stuff.recalculate();
    beaker.follow_heat_capacity();
    const double t = beaker.temperature_now();
    stuff.heat_capacity += 11.0;
    beaker.follow_heat_capacity();
    EXPECT_NEAR(beaker.heat_capacity(), beaker.own_heat_capacity() + stuff.heat_capacity, 1e-9);
    EXPECT_NEAR(beaker.temperature_now(), t, 1e-9);
    // Heat then flows into the new total.
    beaker.add_heat(beaker.heat_capacity());
    EXPECT_NEAR(beaker.temperature_now(), t + 1.0, 1e-9);
}

TEST_F(VesselHeat, NoHeatCapacityAtAllKeepsTheTemperature)
{
    Vessel& beaker = place("beaker_100");
    const double t = beaker.temperature;
    beaker.add_heat_capacity(-beaker.heat_capacity());
    beaker.add_heat(500.0);
    EXPECT_EQ(beaker.temperature, t);
    EXPECT_TRUE(std::isfinite(beaker.temperature_now()));
}

TEST_F(VesselHeat, EmptiedContentsLeaveTheGlassAtItsTemperature)
{
    Vessel& beaker = place("beaker_100");
    fill(beaker, *water(50, 60));
    const double t = beaker.temperature_now();
    beaker.incomp_contents()->remove_all();
    EXPECT_EQ(beaker.incomp_contents(), nullptr);
    EXPECT_FALSE(beaker.flags & kernel::body_has_contents);
    EXPECT_NEAR(beaker.heat_capacity(), beaker.own_heat_capacity(), 1e-9);
    EXPECT_NEAR(beaker.temperature_now(), t, 1e-9);
    EXPECT_EQ(session->scene().stuff_count(), 0);
}

}  // namespace apparatus::test
