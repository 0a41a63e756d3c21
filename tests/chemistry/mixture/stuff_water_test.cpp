// Water ions, evaporation and boiling of a mixture.

#include <memory>

#include <cmath>

#include <gtest/gtest.h>

#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/water_vapour.h"
#include "stuff_fixture.h"

namespace {

using chemistry::ContentsHost;
using chemistry::Stuff;
using chemistry::StandaloneContents;
using chemistry::StandaloneVessel;

class StuffWaterTest : public StuffTest {
protected:
    StuffWaterTest()
    {
        // Heats of formation, J/mol (NBS tables): H+ + OH- → H2O releases 55.84 kJ/mol.
        for (const auto& s : chemistry::species_table()) {
            if (s.get() == chemistry::water_liquid)
                s->heat_of_formation = -285830.0;
            else if (s.get() == chemistry::hydroxide_ion)
                s->heat_of_formation = -229990.0;
        }
    }

    static double concentration(const Stuff& stuff, const char* species)
    {
        const chemistry::StuffComponent* entry = stuff.find_entry(spec(species));
        return entry ? entry->concentration : -1.0;
    }

    // A vessel holding `water` g of water at exactly `kelvin`, about to boil
    // at 373 K.
    struct BoilingBeaker {
        BoilingBeaker(double water, double kelvin,
                      std::initializer_list<std::pair<const chemistry::Species*, double>> others = {})
            : vessel(50.0, 0.0, kelvin), contents(ContentsHost::Kind::liquid, &vessel)
        {
            auto stuff = mixture({{chemistry::water_liquid, water}});
            for (auto [s, m] : others)
                stuff->add_mass(s, m, 0.001);
            stuff->recalculate();
            contents.take(std::move(stuff));
            vessel.add_heat(kelvin * vessel.heat_capacity() - vessel.heat_content());
            Stuff& held = *contents.give_stuff();
            held.change_up_species = chemistry::water_liquid;
            held.change_up_product = chemistry::water_vapour;
            held.change_up_heat = 40700.0;
            held.change_up_temperature = 373.0;
            held.change_up_is_boiling = true;
        }
        Stuff& stuff() { return *contents.give_stuff(); }
        double water() { return stuff().mass_of(chemistry::water_liquid); }

        StandaloneVessel vessel;
        StandaloneContents contents;
    };
};

TEST_F(StuffWaterTest, PureWaterGainsItsOwnIonsOnItsFirstRecalculation)
{
    auto water = mixture({{spec("H2O[l]"), 50.0}});
    EXPECT_DOUBLE_EQ(water->mass_of(spec("H+[aq]")), 50.0 * 1.008e-10);
    EXPECT_DOUBLE_EQ(water->mass_of(spec("OH-[aq]")), 50.0 * 1.7008e-9);
    EXPECT_DOUBLE_EQ(concentration(*water, "H+[aq]"), 1e-7);
    EXPECT_DOUBLE_EQ(concentration(*water, "OH-[aq]"), 1e-7);
    EXPECT_DOUBLE_EQ(water->pending_water_amount, 50.0 * 1.7008e-9);
    EXPECT_DOUBLE_EQ(water->mass, 50.0 + 50.0 * (1.008e-10 + 1.7008e-9));
    EXPECT_TRUE(water->totals_current);
}

TEST_F(StuffWaterTest, IonsAreBalancedToTheIonProductOfWater)
{
    struct Case {
        const char* name;
        double h, o;                  // mol/L before, in one litre of water
        double h_after, o_after;      // mol/L
        double neutralised;           // mol
    };
    // The ions' difference (their charge) stays; their product returns to 1e-14.
    const double near_h = 0.5 * (std::sqrt(1e-20 + 4e-14) - 1e-10);
    const Case cases[] = {
        {"acid excess", 0.1, 1e-7, 0.1 - 1e-7, 1e-14 / (0.1 - 1e-7), 1e-7},
        {"alkaline excess", 1e-7, 0.01, 1e-14 / (0.01 - 1e-7), 0.01 - 1e-7, 1e-7},
        {"acid and alkali in equal amounts", 0.5, 0.5, 1e-7, 1e-7, 0.5},
        {"near balance", 3e-7, 3e-7 + 1e-10, near_h, near_h + 1e-10, 3e-7},
        {"neutral", 1e-7, 1e-7, 1e-7, 1e-7, 0.0},
        {"product exactly 1e-14", 2e-7, 5e-8, 2e-7, 5e-8, 0.0},
    };
    for (const Case& c : cases) {
        const chemistry::Species* h = spec("H+[aq]");
        const chemistry::Species* o = spec("OH-[aq]");
        Stuff stuff;
        stuff.add_mass(spec("H2O[l]"), 1000.0, 0.0);
        stuff.add_mass(h, h->molar_mass * c.h, 0.0);
        stuff.add_mass(o, o->molar_mass * c.o, 0.0);
        double before = 1000.0 + h->molar_mass * c.h + o->molar_mass * c.o;
        stuff.recalculate();
        EXPECT_NEAR(concentration(stuff, "H+[aq]") / c.h_after, 1.0, 1e-9) << c.name;
        EXPECT_NEAR(concentration(stuff, "OH-[aq]") / c.o_after, 1.0, 1e-9) << c.name;
        EXPECT_NEAR(stuff.mass_of(h), h->molar_mass * c.h_after, 1e-12) << c.name;
        // What was neutralised became water: the mixture weighs the same.
        EXPECT_NEAR(stuff.mass, before, 1e-9) << c.name;
        if (c.neutralised > 0.0) {
            EXPECT_NEAR(stuff.pending_water_amount, 18.016 * c.neutralised, 1e-12) << c.name;
        }
    }
}

TEST_F(StuffWaterTest, NeutralisationHeatsTheVesselByTheMolesNeutralised)
{
    StandaloneVessel beaker(100.0, 0.0, 298.0);
    StandaloneContents liquid(ContentsHost::Kind::liquid, &beaker);
    liquid.take(mixture({{spec("H2O[l]"), 100.0}}));
    Stuff& stuff = *liquid.give_stuff();
    stuff.add_mass(spec("H+[aq]"), 0.05 * spec("H+[aq]")->molar_mass, 0.0);
    stuff.add_mass(spec("OH-[aq]"), 0.05 * spec("OH-[aq]")->molar_mass, 0.0);
    double heat = beaker.heat_content();
    stuff.recalculate();
    EXPECT_NEAR(beaker.heat_content() - heat, 2790.0, 27.9);
    // Neutral but for the few 1e-12 mol/L of charge that the water's own ions,
    // supplied by their rounded masses, brought along.
    EXPECT_NEAR(concentration(stuff, "H+[aq]"), 1e-7, 1e-11);
}

TEST_F(StuffWaterTest, MixturesWithoutWaterLoseTheirIons)
{
    Stuff dry;
    dry.add_mass(spec("C2H5OH[l]"), 10.0, 0.0);
    dry.add_mass(spec("H+[aq]"), 0.01, 0.0);
    dry.add_mass(spec("OH-[aq]"), 0.02, 0.0);
    dry.recalculate();
    EXPECT_EQ(dry.mass_of(spec("H+[aq]")), 0.0);
    EXPECT_EQ(dry.mass_of(spec("OH-[aq]")), 0.0);
    EXPECT_EQ(dry.hydrogen_index, -1);
    EXPECT_EQ(dry.hydroxide_index, -1);
}

TEST_F(StuffWaterTest, BoilingHoldsTheBoilingPointAndUsesTheLatentHeat)
{
    BoilingBeaker beaker(100.0, 373.0);
    for (int step = 0; step < 5; ++step) {
        double before = beaker.water();
        beaker.vessel.add_heat(1000.0);
        ASSERT_EQ(beaker.stuff().boil_step(), 1);
        // 1000 J at 2257 J/g.
        EXPECT_NEAR(before - beaker.water(), 0.443, 0.00443) << step;
        // Rebalancing the water ions of the shrinking water warms it by a trace.
        EXPECT_NEAR(beaker.vessel.temperature(), 373.0, 1e-5) << step;
    }
    EXPECT_NEAR(beaker.stuff().mass_of(chemistry::water_vapour), 5 * 0.443, 5 * 0.00443);
    EXPECT_TRUE(beaker.contents.boiling);
    EXPECT_EQ(beaker.contents.fizz_kinds & ContentsHost::fizz_boiling, ContentsHost::fizz_boiling);
    EXPECT_GE(beaker.vessel.repaint_requests, 5);
}

TEST_F(StuffWaterTest, OnlyAnOpenSurfaceEvaporatesBelowTheBoilingPoint)
{
    struct Case {
        const char* name;
        bool sealed;
        bool collector_standing_in;
        bool evaporates;
    };
    const Case cases[] = {
        {"open", false, false, true},
        {"sealed", true, false, false},
        {"gas collector standing in it", false, true, false},
    };
    for (const Case& c : cases) {
        BoilingBeaker beaker(100.0, 350.0);
        beaker.vessel.closed = c.sealed;
        beaker.contents.gas_collector = c.collector_standing_in;
        beaker.contents.surface = 40.0;
        double before = beaker.water();
        ASSERT_EQ(beaker.stuff().boil_step(), 1) << c.name;
        double expected = c.evaporates ? chemistry::water_vapour_pressure(350.0) * 40.0 * 5e-9 : 0.0;
        EXPECT_NEAR(before - beaker.water(), expected, 1e-12) << c.name;
    }

    // Above the boiling point a sealed vessel's water still boils.
    BoilingBeaker sealed(100.0, 373.0);
    sealed.vessel.closed = true;
    sealed.vessel.add_heat(500.0);
    double before = sealed.water();
    sealed.stuff().boil_step();
    EXPECT_GT(before - sealed.water(), 0.2);
}

TEST_F(StuffWaterTest, BoilingDryEmptiesTheContentsUnlessASolidRemains)
{
    BoilingBeaker dry(1.0, 373.0);
    double heat_capacity = dry.vessel.heat_capacity();
    dry.vessel.add_heat(10000.0);
    EXPECT_EQ(dry.stuff().boil_step(), 0);
    EXPECT_EQ(dry.contents.give_stuff(), nullptr);
    EXPECT_DOUBLE_EQ(dry.vessel.heat_capacity(), 50.0);
    // Only the heat that boiled the water left; the rest heats the glass.
    double latent_heat = 1.0 / spec("H2O[l]")->molar_mass * 40700.0;
    EXPECT_NEAR(dry.vessel.temperature(), 373.0 + (10000.0 - latent_heat) / heat_capacity, 1e-3);

    // Less powder than water: a liquid mixture, which boils.
    BoilingBeaker salty(1.0, 373.0, {{spec("NaCl[su]"), 0.5}});
    salty.vessel.add_heat(10000.0);
    EXPECT_EQ(salty.stuff().boil_step(), 1);
    ASSERT_NE(salty.contents.give_stuff(), nullptr);
    EXPECT_DOUBLE_EQ(salty.stuff().mass_of(spec("NaCl[su]")), 0.5);
    EXPECT_FALSE(salty.stuff().contains(spec("H2O[l]")));
    EXPECT_EQ(salty.stuff().mass_of(spec("H+[aq]")), 0.0);
    EXPECT_EQ(salty.stuff().mass_of(spec("OH-[aq]")), 0.0);
}

TEST_F(StuffWaterTest, BoilOffReportsTheHeatItUsedAndRefusesWithoutALatentHeat)
{
    BoilingBeaker beaker(1.0, 373.0, {{spec("NaCl[su]"), 2.0}});
    double heat = 10000.0;
    beaker.stuff().boil_off(heat);
    EXPECT_NEAR(heat, 1.0 / spec("H2O[l]")->molar_mass * 40700.0, 1e-6);

    BoilingBeaker odd(10.0, 373.0);
    odd.stuff().change_up_heat = 0.0;
    double excess = 100.0;
    EXPECT_EQ(odd.stuff().boil_off(excess), 1);
    EXPECT_EQ(test_support::warnings().back(), "Funny in Stuff 795");
    EXPECT_DOUBLE_EQ(odd.water(), 10.0);

    odd.stuff().change_up_species = nullptr;
    EXPECT_EQ(odd.stuff().boil_off(excess), 0);
    EXPECT_EQ(test_support::warnings().back(), "Liquid_to_boil is NULL. Returning");
}

}  // namespace
