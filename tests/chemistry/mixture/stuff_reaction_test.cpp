#include <algorithm>
// One reaction bound to a mixture: its quotient and limits, its planned step,
// the sharing of a scarce reactant, and what applying the step does.

#include <gtest/gtest.h>

#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/reactions/reaction_failure.h"
#include "lab_fixture.h"

namespace {

using chemistry::ReactionKind;
using chemistry::StuffReaction;

using StuffReactionTest = LabTest;

// A record of the indexed reaction bound to the beaker's mixture.
StuffReaction bound(Beaker& beaker, chemistry::Reaction* reaction)
{
    StuffReaction record = StuffReaction::blank(reaction);
    EXPECT_TRUE(record.bind_entries(beaker.stuff()));
    beaker.stuff().recalculate();
    return record;
}

TEST_F(StuffReactionTest, QuotientCountsSolutesOnlyAndAVanishedReactantAsTiny)
{
    Beaker beaker(water({{"CH3COOH[aq]", 0.01}, {"CH3COO-[aq]", 0.002}}));
    StuffReaction acid = bound(beaker, indexed({"CH3COOH[aq]"}, ReactionKind::weak_acid));
    EXPECT_NEAR(acid.quotient_at(beaker.stuff(), 0.0), 1e-7 * 0.02 / 0.1, 1e-15);
    EXPECT_NEAR(acid.quotient_at(beaker.stuff(), 0.01), (1e-7 + 0.01) * 0.03 / 0.09, 1e-12);
    // At x = c the acid is used up: its factor stands in as 1e-20.
    EXPECT_NEAR(acid.quotient_at(beaker.stuff(), 0.1), (1e-7 + 0.1) * 0.12 / 1e-20, 1e8);
}

TEST_F(StuffReactionTest, LimitingExtentLeavesTheNeutralLevelOfWaterIons)
{
    // Acetate 0.01 mol in 0.1 L; H+ down to the neutral level is never used up.
    // The mixture balances its water ions first, so the limit follows the H+ it
    // actually holds.
    for (double h : {1e-7, 1e-3, 1.0}) {
        Beaker beaker(water({{"CH3COO-[aq]", 0.01}}, h));
        StuffReaction association =
            bound(beaker, indexed({"CH3COO-[aq]", "H+[aq]"}, ReactionKind::weak_acid_reverse));
        double h_now = beaker.stuff().find_entry(chemistry::hydrogen_ion)->concentration;
        double limit = std::clamp(0.1 * (h_now - 1e-7), 0.0, 0.01);
        EXPECT_NEAR(association.limiting_extent(beaker.stuff()), limit, 1e-9 * limit + 1e-15) << h;
    }
}

TEST_F(StuffReactionTest, ANegativeConcentrationSkipsTheReactionAndIsShownOnce)
{
    Beaker beaker(water({{"CH3COOH[aq]", 0.01}}));
    StuffReaction acid = bound(beaker, indexed({"CH3COOH[aq]"}, ReactionKind::weak_acid));
    beaker.stuff().find_entry(spec("CH3COO-[aq]"))->concentration = -1.0;
    for (int tick = 0; tick < 3; ++tick) {
        acid.plan_step(beaker.stuff());
        EXPECT_FALSE(acid.active);
        EXPECT_EQ(acid.step, 0.0);
    }
    EXPECT_EQ(chemistry::reaction_failure_count("Stuff:negative concentration in quotient"), 3);
    ASSERT_EQ(test_support::warnings().size(), 1u);
    EXPECT_NE(test_support::warnings()[0].find("negative concentration"), std::string::npos);
}

TEST_F(StuffReactionTest, TheHeatOfOneStepWarmsTheVesselByAtMostFiveKelvin)
{
    Beaker beaker(water({{"CH3COO-[aq]", 0.01}}, 0.1));
    StuffReaction association = bound(beaker, indexed({"CH3COO-[aq]", "H+[aq]"}, ReactionKind::weak_acid_reverse));
    const double enthalpy = association.reaction->enthalpy_change;
    ASSERT_NE(enthalpy, 0.0);
    const double capacity = beaker.vessel.heat_capacity();
    const double before = beaker.vessel.heat_content();
    association.step = 2.0 * 5.0 * capacity / std::abs(enthalpy);
    bool flame = false;
    double applied = 0.0;
    association.apply(beaker.stuff(), flame, applied);
    EXPECT_NEAR(std::abs(beaker.vessel.heat_content() - before), 5.0 * capacity, 1e-9 * capacity);
    EXPECT_NEAR(applied, 5.0 * capacity / std::abs(enthalpy), 1e-12);
    EXPECT_FALSE(flame);
}

TEST_F(StuffReactionTest, ExplosionsAreUnlimitedSizedByEnergyAndOncePerVessel)
{
    struct Case {
        double step;
        int size;
    };
    chemistry::Reaction* bang = indexed({"H2[g]", "Cl2[g]"}, ReactionKind::simple);
    const double per_mol = std::abs(bang->enthalpy_change);
    const Case cases[] = {{1500.0 / per_mol, 0}, {3000.0 / per_mol, 1}, {6000.0 / per_mol, 2}};
    for (const Case& c : cases) {
        Beaker jar({{"H2[g]", 1.0}, {"Cl2[g]", 1.0}}, 1.0, chemistry::ContentsHost::Kind::gas_space);
        StuffReaction record = bound(jar, bang);
        bool flame = false;
        double applied = 0.0;
        record.step = c.step;
        record.apply(jar.stuff(), flame, applied);
        EXPECT_DOUBLE_EQ(applied, c.step);
        EXPECT_EQ(jar.vessel.explosions, std::vector<int>{c.size});

        record.step = c.step;
        record.apply(jar.stuff(), flame, applied);
        EXPECT_LT(applied, c.step) << "the second is heat-limited";
        EXPECT_EQ(jar.vessel.explosions.size(), 1u);
    }
}

TEST_F(StuffReactionTest, AFlameNeedsAGasMixture)
{
    chemistry::Reaction* burning = nullptr;
    for (chemistry::Reaction* r : all_indexed({"CH4[g]", "O2[g]"}))
        if (r->kind == ReactionKind::simple && r->rate == 1.0 && r->products->contains(spec("CO2[g]")))
            burning = r;
    ASSERT_NE(burning, nullptr);
    for (bool gas : {false, true}) {
        Beaker jar({{"CH4[g]", 0.01}, {"O2[g]", 0.05}}, 400.0, chemistry::ContentsHost::Kind::gas_space);
        jar.stuff().is_gas = gas;
        StuffReaction record = bound(jar, burning);
        record.step = 1e-4;
        bool flame = false;
        double applied = 0.0;
        record.apply(jar.stuff(), flame, applied);
        EXPECT_EQ(flame, gas);
        EXPECT_EQ(jar.vessel.flame_colour != chemistry::Colour(), gas);
    }
}

TEST_F(StuffReactionTest, ASpeciesOnBothSidesIsLeftAlone)
{
    Beaker beaker(water({{"Cu++[aq]", 0.01}, {"SO4--[aq]", 0.01}, {"Pt[s]", 0.01}}));
    StuffReaction plating = bound(beaker, indexed({"Cu++[aq]", "Pt[s]"}, ReactionKind::electrode_in_acid));
    const double platinum = beaker.stuff().mass_of(spec("Pt[s]"));
    const double copper_ion = beaker.stuff().mass_of(spec("Cu++[aq]"));
    plating.step = 0.001;
    bool flame = false;
    double applied = 0.0;
    plating.apply(beaker.stuff(), flame, applied);
    EXPECT_EQ(beaker.stuff().mass_of(spec("Pt[s]")), platinum);
    EXPECT_NEAR(beaker.stuff().mass_of(spec("Cu++[aq]")), copper_ion - 0.001 * spec("Cu++[aq]")->molar_mass, 1e-12);
    EXPECT_NEAR(beaker.stuff().find_entry(spec("Cu[s]"))->step_value, 0.001 * spec("Cu[s]")->molar_mass, 1e-12);
}

TEST_F(StuffReactionTest, ReactionsThatWantMoreThanThereIsShareIt)
{
    struct Case {
        double hydrogen;  // mol
        double step;      // mol, each reaction's share
    };
    // Each alone would burn all of the hydrogen (extent half of it). The share
    // leaves 0.0001 of itself over, unless what it leaves is only a trace.
    const Case cases[] = {{0.02, (0.5 - 0.0001) * 0.01}, {2e-6, 0.5 * 1e-6}};
    for (const Case& c : cases) {
        Beaker jar({{"H2[g]", c.hydrogen}, {"O2[g]", 1.0}}, 400.0, chemistry::ContentsHost::Kind::gas_space);
        chemistry::Stuff& gas = jar.stuff();
        for (chemistry::Reaction* r : all_indexed({"H2[g]", "O2[g]"}))
            if (r->kind == ReactionKind::simple && r->rate >= 1.0)
                gas.reactions.push_back(StuffReaction::blank(r));
        ASSERT_EQ(gas.reactions.size(), 2u);
        for (StuffReaction& r : gas.reactions)
            ASSERT_TRUE(r.bind_entries(gas));
        EXPECT_EQ(gas.plan_reactions(), 1);
        for (const StuffReaction& r : gas.reactions)
            EXPECT_NEAR(r.step, c.step, 1e-6 * c.step) << c.hydrogen;
        EXPECT_EQ(gas.evaporation_factor, 1.0);
    }
}

TEST_F(StuffReactionTest, AMetalTheAcidWantsMoreOfThanThereIsIsUsedUp)
{
    // A bulk metal sets no bound of its own, so the acid and the water ask
    // for far more than the last of it: shared out with the margin, what is
    // left would close in on the margin's part of that for good, the liquid
    // fizzing on, or lie below the least step any reaction takes. A trace of
    // metal, and 0.1 g that runs down to one over some 330 ticks, its slow
    // steps leaving a margin below the least step.
    for (const double magnesium : {1e-6, 0.004}) {
        Beaker beaker(water({{"Mg[s]", magnesium}, {"Cl-[aq]", 0.1}}, 1.0, 1e-14));
        chemistry::Stuff& acid = beaker.stuff();
        for (int tick = 0; tick < 1000; ++tick) {
            acid.process(&beaker.vessel);
            chemistry::free_retired_stuff();
        }
        const chemistry::StuffComponent* metal = acid.find_entry(spec("Mg[s]"));
        EXPECT_LT(metal ? metal->mass : 0.0, 1e-9) << magnesium;
        // Nothing gives off gas any more: the liquid stops fizzing.
        EXPECT_TRUE(std::none_of(acid.reactions.begin(), acid.reactions.end(),
                                 [](const StuffReaction& r) { return r.active && r.reaction->has_gas_product; }))
            << magnesium;
        const chemistry::StuffComponent* ion = acid.find_entry(spec("Mg++[aq]"));
        ASSERT_NE(ion, nullptr);
        EXPECT_NEAR(ion->mass / ion->species->molar_mass, magnesium, 0.01 * magnesium);
    }
}

}  // namespace
