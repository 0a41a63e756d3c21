// The reaction search on the real database: equilibria settle in one tick, the
// half-redox search pairs the right halves in its pH window.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "chemistry/reactions/electrode_reaction.h"
#include "chemistry/reactions/redox_reaction.h"
#include "lab_fixture.h"

namespace {

using chemistry::ReactionKind;
using chemistry::RedoxReaction;
using chemistry::StuffReaction;

const StuffReaction* record_of_kind(const chemistry::Stuff& stuff, ReactionKind kind)
{
    auto it = std::find_if(stuff.reactions.begin(), stuff.reactions.end(),
                           [kind](const StuffReaction& r) { return r.reaction->kind == kind; });
    return it == stuff.reactions.end() ? nullptr : &*it;
}

using ReactionSearch = LabTest;

TEST_F(ReactionSearch, AceticAcidSettlesAtItsDissociationInOneTick)
{
    Beaker beaker(water({{"CH3COOH[aq]", 0.01}}));
    beaker.react();
    const double ka = record_of_kind(beaker.stuff(), ReactionKind::weak_acid)->k;
    // x² / (0.1 − x) = Ka
    const double x = (-ka + std::sqrt(ka * ka + 4.0 * ka * 0.1)) / 2.0;
    EXPECT_NEAR(beaker.concentration("CH3COO-[aq]"), x, 1e-3 * x);
    EXPECT_NEAR(beaker.concentration("H+[aq]"), 1.31e-3, 0.01e-3);
    beaker.stuff().update_ph();
    EXPECT_NEAR(beaker.stuff().ph_now, 2.88, 0.01);
    EXPECT_TRUE(test_support::warnings().empty());
}

TEST_F(ReactionSearch, SilverChloridePrecipitatesDownToItsSolubilityProduct)
{
    Beaker beaker(water({{"Ag+[aq]", 0.005}, {"NO3-[aq]", 0.005}, {"Na+[aq]", 0.005}, {"Cl-[aq]", 0.005}}));
    ASSERT_NEAR(beaker.concentration("Ag+[aq]"), 0.05, 1e-9);
    beaker.react();
    EXPECT_NEAR(beaker.concentration("Ag+[aq]"), 1.33e-5, 0.02 * 1.33e-5);
    const double agcl = beaker.stuff().mass_of(spec("AgCl[su]")) / spec("AgCl[su]")->molar_mass;
    EXPECT_NEAR(agcl, 0.005 - 1.33e-5 * 0.1, 1e-8);
}

TEST_F(ReactionSearch, ZincInCopperSulphateFindsTheDisplacementAtOnePointOneVolts)
{
    Beaker beaker(water({{"Zn[s]", 0.05}, {"Cu++[aq]", 0.005}, {"SO4--[aq]", 0.005}}));
    beaker.stuff().find_reactions(true);
    const StuffReaction* redox = record_of_kind(beaker.stuff(), ReactionKind::redox);
    ASSERT_NE(redox, nullptr);
    EXPECT_TRUE(redox->reaction->reactants->contains(spec("Zn[s]")));
    EXPECT_TRUE(redox->reaction->reactants->contains(spec("Cu++[aq]")));
    EXPECT_TRUE(redox->reaction->products->contains(spec("Cu[s]")));
    EXPECT_NEAR(static_cast<const RedoxReaction&>(*redox->reaction).potential_at(298.0), 1.10, 0.01);
    EXPECT_NEAR(beaker.stuff().redox_potential, 1.10, 0.01);
    // The binding made the products' entries.
    EXPECT_TRUE(beaker.stuff().contains(spec("Zn++[aq]")));

    // A copy of the mixture shares the combined reaction, which outlives the
    // original's next search.
    chemistry::Stuff copy;
    copy = beaker.stuff();
    beaker.stuff().find_reactions(true);
    EXPECT_NEAR(static_cast<const RedoxReaction&>(*record_of_kind(copy, ReactionKind::redox)->reaction).potential,
                1.10, 0.01);
}

TEST_F(ReactionSearch, ASpeciesOfBothHalvesStandsOnceByItsNetCoefficient)
{
    using chemistry::ElectrodeReaction;
    auto side = [](const chemistry::SpeciesSet& set) {
        std::map<std::string, int> terms;
        for (std::size_t i = 0; i < set.count(); ++i)
            terms[set.species()[i]->formula] = set.coefficients()[i];
        return terms;
    };
    // 5SO2 + 10H2O + 2MnO4- + 16H+ => 5SO4-- + 20H+ + 2Mn++ + 8H2O nets to
    // 5SO2 + 2H2O + 2MnO4- => 5SO4-- + 4H+ + 2Mn++.
    const auto* sulphur_dioxide = static_cast<const ElectrodeReaction*>(
        indexed({"SO2[aq]", "H2O[l]"}, ReactionKind::electrode_in_acid_reverse));
    const auto* manganate = static_cast<const ElectrodeReaction*>(
        indexed({"MnO4-[aq]", "H+[aq]"}, ReactionKind::electrode_in_acid));
    RedoxReaction decolouring(*sulphur_dioxide, *manganate);
    using Terms = std::map<std::string, int>;
    EXPECT_EQ(side(*decolouring.reactants), (Terms{{"SO2", 5}, {"H2O", 2}, {"MnO4-", 2}}));
    EXPECT_EQ(side(*decolouring.products), (Terms{{"SO4--", 5}, {"H+", 4}, {"Mn++", 2}}));

    // A catalyst stands on both sides with the same coefficient and stays so:
    // 4Fe++ + O2 + 4H+ over platinum.
    const auto* iron = static_cast<const ElectrodeReaction*>(
        indexed({"Fe++[aq]", "Pt[s]"}, ReactionKind::electrode_in_acid_reverse));
    const auto* oxygen = static_cast<const ElectrodeReaction*>(
        indexed({"O2[g]", "H+[aq]", "Pt[s]"}, ReactionKind::electrode_in_acid));
    RedoxReaction rusting(*iron, *oxygen);
    EXPECT_EQ(side(*rusting.reactants), (Terms{{"Fe++", 4}, {"O2", 1}, {"H+", 4}, {"Pt", 5}}));
    EXPECT_EQ(side(*rusting.products), (Terms{{"Fe+++", 4}, {"H2O", 2}, {"Pt", 5}}));
}

TEST_F(ReactionSearch, APairOfTwoSpeciesGoesBeforeASpeciesReactingWithItself)
{
    // Hydrogen peroxide with itself drives 1.08 V, manganate(VII) oxidising it
    // only 0.98 V; the pair of two species is the one combined.
    Beaker beaker(water({{"H2O2[aq]", 0.05}, {"K+[aq]", 0.0002}, {"MnO4-[aq]", 0.0002}, {"SO4--[aq]", 0.05}}, 1.0,
                        1e-14));
    beaker.stuff().ph = 0.0;
    beaker.stuff().find_reactions(true);
    const StuffReaction* redox = record_of_kind(beaker.stuff(), ReactionKind::redox);
    ASSERT_NE(redox, nullptr);
    EXPECT_TRUE(redox->reaction->reactants->contains(spec("MnO4-[aq]")));
    EXPECT_TRUE(redox->reaction->reactants->contains(spec("H2O2[aq]")));
    EXPECT_TRUE(redox->reaction->products->contains(spec("O2[g]")));
    EXPECT_NEAR(beaker.stuff().redox_potential, 1.679 - 0.695, 1e-6);

    // Alone in acid, hydrogen peroxide still gives oxygen: it oxidises the
    // water, which nets to the same 2H2O2 => 2H2O + O2.
    Beaker alone(water({{"H2O2[aq]", 0.05}, {"SO4--[aq]", 0.05}}, 1.0, 1e-14));
    alone.stuff().ph = 0.0;
    alone.stuff().find_reactions(true);
    redox = record_of_kind(alone.stuff(), ReactionKind::redox);
    ASSERT_NE(redox, nullptr);
    EXPECT_TRUE(redox->reaction->reactants->contains(spec("H2O2[aq]")));
    EXPECT_TRUE(redox->reaction->products->contains(spec("O2[g]")));
    EXPECT_FALSE(redox->reaction->reactants->contains(spec("H2O[l]")));
}

TEST_F(ReactionSearch, HalfRedoxSearchesRunInTheirPhWindows)
{
    struct Case {
        double ph;
        bool copper_pair;   // acid search: Zn + Cu++
        bool alkaline_pair; // alkaline search: Zn + OH- with water
    };
    const Case cases[] = {{5.0, true, false}, {7.0, true, false}, {9.0, false, true}};
    for (const Case& c : cases) {
        const double h = std::pow(10.0, -c.ph);
        Beaker beaker(water({{"Zn[s]", 0.05}, {"Cu++[aq]", 0.005}, {"SO4--[aq]", 0.005}}, h, 1e-14 / h));
        beaker.stuff().ph = c.ph;
        beaker.stuff().find_reactions(true);
        EXPECT_NEAR(beaker.stuff().ph, c.ph, 1e-9);
        bool copper = false;
        bool alkaline = false;
        for (const StuffReaction& r : beaker.stuff().reactions) {
            if (r.reaction->kind != ReactionKind::redox)
                continue;
            copper = copper || r.reaction->reactants->contains(spec("Cu++[aq]"));
            alkaline = alkaline || r.reaction->reactants->contains(spec("OH-[aq]"));
        }
        EXPECT_EQ(copper, c.copper_pair) << "pH " << c.ph;
        EXPECT_EQ(alkaline, c.alkaline_pair) << "pH " << c.ph;
    }
}

TEST_F(ReactionSearch, NoCombinedReactionWithoutWaterOrInAGas)
{
    Beaker dry({{"Zn[s]", 0.05}, {"Cu++[aq]", 0.005}, {"SO4--[aq]", 0.005}});
    dry.stuff().find_reactions(true);
    EXPECT_EQ(record_of_kind(dry.stuff(), ReactionKind::redox), nullptr);

    Beaker gas(water({{"Zn[s]", 0.05}, {"Cu++[aq]", 0.005}, {"SO4--[aq]", 0.005}}));
    gas.stuff().kind = chemistry::MixtureKind::gas;
    gas.stuff().find_reactions(true);
    EXPECT_EQ(record_of_kind(gas.stuff(), ReactionKind::redox), nullptr);
}

TEST_F(ReactionSearch, ALockedListAndItsPhStayAsTheyWere)
{
    Beaker beaker(water({{"CH3COOH[aq]", 0.01}}));
    beaker.stuff().find_reactions(true);
    const std::size_t found = beaker.stuff().reactions.size();
    ASSERT_GT(found, 0u);
    beaker.stuff().reactions_locked = true;
    beaker.stuff().ph = 3.0;
    beaker.stuff().add_mass(spec("Cu++[aq]"), 1.0, 0.001);
    beaker.stuff().find_reactions(true);
    EXPECT_EQ(beaker.stuff().reactions.size(), found);
    EXPECT_EQ(beaker.stuff().ph, 3.0);
}

TEST_F(ReactionSearch, OnlyTheDirectionBelowItsConstantRuns)
{
    // Far more acetate and H+ than the constant allows: only the association runs.
    Beaker beaker(water({{"CH3COOH[aq]", 0.01}, {"CH3COO-[aq]", 0.01}}, 0.1));
    beaker.stuff().find_reactions(true);
    EXPECT_EQ(record_of_kind(beaker.stuff(), ReactionKind::weak_acid), nullptr);
    EXPECT_NE(record_of_kind(beaker.stuff(), ReactionKind::weak_acid_reverse), nullptr);
}

TEST_F(ReactionSearch, MissingProductsJoinEmptyAtATenthMolar)
{
    chemistry::Stuff stuff;
    stuff.entries.push_back({.species = spec("Zn[s]"), .mass = 1.0});
    stuff.add_missing_products(*indexed({"Zn[s]"}, ReactionKind::electrode_in_acid_reverse));
    const chemistry::StuffComponent* zinc_ion = stuff.find_entry(spec("Zn++[aq]"));
    ASSERT_NE(zinc_ion, nullptr);
    EXPECT_EQ(zinc_ion->mass, 0.0);
    EXPECT_EQ(zinc_ion->concentration, 0.1);
    EXPECT_EQ(zinc_ion->particle_size, -1.0);
    EXPECT_EQ(stuff.entries.size(), 2u);
}

}  // namespace
