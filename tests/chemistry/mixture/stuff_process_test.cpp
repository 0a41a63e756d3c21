// The mixture step: heat exchange, pH, evaporation and drying out.

#include <gtest/gtest.h>

#include "chemistry/constants.h"
#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "stuff_fixture.h"

namespace {

using chemistry::StandaloneContents;
using chemistry::StandaloneVessel;

class StuffProcessTest : public StuffTest {
protected:
    ~StuffProcessTest() override { chemistry::free_retired_stuff(); }
};

TEST_F(StuffProcessTest, HotVesselLosesToTheRoomAndEverythingAbove723K)
{
    StandaloneVessel vessel(100.0, 2.0, 800.0);
    StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &vessel);
    auto hot = mixture({{spec("H2O[l]"), 10.0}});
    hot->own_temperature = 800.0;
    liquid.take(std::move(hot));
    ASSERT_NEAR(vessel.temperature(), 800.0, 1e-9);
    double capacity = vessel.heat_capacity();
    double before = vessel.heat_content();
    liquid.give_stuff()->exchange_heat();
    EXPECT_NEAR(before - vessel.heat_content(), (800.0 - 298.0) * 2.0 + 77.0 * capacity, 1e-6);
    EXPECT_LE(vessel.temperature(), 723.0);
}

TEST_F(StuffProcessTest, LiftedVesselTakesNoStep)
{
    StandaloneVessel vessel(100.0, 2.0, 350.0);
    StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &vessel);
    liquid.take(mixture({{spec("H2O[l]"), 10.0}}));
    vessel.lifted = true;
    double before = vessel.heat_content();
    liquid.give_stuff()->process(&vessel);
    EXPECT_EQ(vessel.heat_content(), before);
}

TEST_F(StuffProcessTest, PhIsSmoothedButTakenAtOnceWhenItWasUndefined)
{
    auto acid = mixture({{spec("H2O[l]"), 1000.0}, {spec("H+[aq]"), 1.008e-3}, {spec("Cl-[aq]"), 35.45e-3}});
    ASSERT_NEAR(acid->find_entry(spec("H+[aq]"))->concentration, 1e-3, 1e-5);
    acid->find_entry(spec("H+[aq]"))->concentration = 1e-3;
    acid->ph = 7.0;
    acid->update_ph();
    EXPECT_NEAR(acid->ph_now, 3.0, 1e-12);
    EXPECT_NEAR(acid->ph, 6.4, 1e-12);
    acid->update_ph();
    EXPECT_NEAR(acid->ph, 5.89, 1e-12);

    // A dry mixture given acid water shows the acid at once.
    acid->ph = chemistry::undefined_ph;
    acid->update_ph();
    EXPECT_NEAR(acid->ph, 3.0, 1e-12);

    auto dry = mixture({{spec("NaCl[su]"), 1.0}});
    dry->update_ph();
    EXPECT_EQ(dry->ph, chemistry::undefined_ph);
}

TEST_F(StuffProcessTest, EvaporationWithoutWaterIonsRestoresThemInsteadOfStopping)
{
    StandaloneVessel vessel(100.0, 0.0, 298.0);
    StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &vessel);
    liquid.take(mixture({{spec("H2O[l]"), 10.0}}));
    chemistry::Stuff& stuff = *liquid.give_stuff();
    stuff.entries.erase(stuff.entries.begin() + 1, stuff.entries.end());
    stuff.hydrogen_index = stuff.hydroxide_index = -1;
    ASSERT_FALSE(stuff.contains(spec("H+[aq]")));
    EXPECT_EQ(stuff.evaporate_water(1.0), 1);
    EXPECT_TRUE(stuff.contains(spec("H+[aq]")));
    EXPECT_TRUE(stuff.contains(spec("OH-[aq]")));
    EXPECT_NEAR(stuff.mass_of(spec("H2O[l]")), 9.0, 1e-6);
}

TEST_F(StuffProcessTest, EvaporatedAwayMixtureIsRetiredNotFreedDuringItsStep)
{
    StandaloneVessel vessel(100.0, 0.0, 298.0);
    StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &vessel);
    liquid.take(mixture({{spec("H2O[l]"), 0.5}}));
    chemistry::Stuff* stuff = liquid.give_stuff();
    EXPECT_EQ(stuff->evaporate_water(1.0), 0);
    EXPECT_EQ(liquid.give_stuff(), nullptr);
    // Still a live object the step can return through.
    EXPECT_TRUE(stuff->is_live());
    EXPECT_EQ(chemistry::retired_stuff_count(), 1);
    chemistry::free_retired_stuff();
    EXPECT_EQ(chemistry::retired_stuff_count(), 0);
}

TEST_F(StuffProcessTest, DryingOutKeepsOnlyGasesAndSolids)
{
    auto gas_left = mixture({{spec("H2O[l]"), 1.0}, {spec("O2[g]"), 0.1}, {spec("Na+[aq]"), 0.1}});
    EXPECT_EQ(gas_left->dry_out(), 1);
    ASSERT_EQ(gas_left->entries.size(), 1u);
    EXPECT_EQ(gas_left->entries[0].species, spec("O2[g]"));

    auto salt_left = mixture({{spec("H2O[l]"), 1.0}, {spec("NaCl[su]"), 0.5}});
    EXPECT_EQ(salt_left->dry_out(), 0);
    EXPECT_TRUE(salt_left->contains(spec("NaCl[su]")));
    EXPECT_FALSE(salt_left->contains(spec("H2O[l]")));
}

}  // namespace
