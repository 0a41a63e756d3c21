// Reactions of every kind run to their end in a beaker: whatever they do,
// every element and the charge are conserved to 1e-9 of what there is.

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/mixture/retired_stuff.h"
#include "element_tally.h"
#include "lab_fixture.h"
#include "small_lab_fixture.h"

namespace {

using Conservation = LabTest;

struct ReactionRun {
    const char* name;
    std::vector<std::pair<const char*, double>> solutes;
    double h;
    double oh;
    // A product the reaction must have made, and how much at least (mol).
    const char* product;
    double least;
};

TEST_F(Conservation, EveryElementAndTheChargeSurviveEachKindOfReaction)
{
    const ReactionRun runs[] = {
        {"neutralisation", {{"Na+[aq]", 0.01}, {"Cl-[aq]", 0.012}}, 0.12, 0.1, "H2O[l]", 0.0},
        {"precipitation", {{"Ag+[aq]", 0.005}, {"NO3-[aq]", 0.005}, {"Na+[aq]", 0.005}, {"Cl-[aq]", 0.005}},
         1e-7, 1e-7, "AgCl[su]", 0.0049},
        {"hydroxide precipitation", {{"Cu++[aq]", 0.005}, {"SO4--[aq]", 0.005}, {"Na+[aq]", 0.012}},
         1e-13, 0.12, "Cu(OH)2[su]", 0.0049},
        {"weak acid in a buffer", {{"CH3COOH[aq]", 0.01}, {"Na+[aq]", 0.01}, {"CH3COO-[aq]", 0.001}}, 1e-7, 0.09,
         "CH3COO-[aq]", 0.005},
        {"displacement", {{"Zn[s]", 0.01}, {"Cu++[aq]", 0.005}, {"SO4--[aq]", 0.005}}, 1e-7, 1e-7, "Cu[s]",
         0.001},
        {"gas from a metal and acid", {{"Mg[s]", 0.002}, {"Cl-[aq]", 0.01}}, 0.1, 1e-13, "H2[g]", 0.0001},
        {"redox in acid", {{"SO2[aq]", 0.05}, {"K+[aq]", 0.02}, {"MnO4-[aq]", 0.02}, {"SO4--[aq]", 0.01}}, 0.2,
         5e-14, "MnO2[su]", 0.001},
        {"redox in acid between ions", {{"Fe+++[aq]", 0.01}, {"I-[aq]", 0.01}, {"Cl-[aq]", 0.03}}, 0.1, 1e-13,
         "Fe++[aq]", 0.001},
        {"redox in alkali", {{"Fe(OH)2[su]", 0.01}, {"K+[aq]", 0.01}, {"MnO4-[aq]", 0.01}, {"Na+[aq]", 0.01}},
         1e-13, 0.1, "MnO2[su]", 0.0005},
        {"dissolving a salt", {{"NaHCO3[su]", 0.002}}, 1e-7, 1e-7, "HCO3-[aq]", 0.001},
    };
    for (const ReactionRun& run : runs) {
        Beaker beaker(water(run.solutes, run.h, run.oh));
        ElementTally before = tally(beaker.stuff());
        // The charge is measured against the ions there are: the water's own
        // ions follow the ion product, a few 1e-13 mol/L that no reaction makes.
        double ions = 0.0;
        for (const chemistry::StuffComponent& entry : beaker.stuff().entries)
            ions += std::abs(entry.species->charge) * entry.mass / entry.species->molar_mass;
        for (int tick = 0; tick < 1500; ++tick) {
            beaker.stuff().process(&beaker.vessel);
            chemistry::free_retired_stuff();
        }
        ElementTally after = tally(beaker.stuff());
        const chemistry::StuffComponent* made = beaker.stuff().find_entry(spec(run.product));
        ASSERT_NE(made, nullptr) << run.name;
        EXPECT_GT(made->mass / made->species->molar_mass, run.least) << run.name;
        for (const auto& [element, n] : before.moles)
            EXPECT_NEAR(after.moles[element], n, 1e-9 * n) << run.name << ": " << element;
        EXPECT_EQ(after.moles.size(), before.moles.size()) << run.name;
        EXPECT_NEAR(after.charge, before.charge, 1e-9 * ions) << run.name;
    }
}

}  // namespace

namespace {

// Two equilibria of a small database that both take one species from the same
// start: what they share and what the water's ions do after them still keeps
// every element.
struct SharedSpeciesRun {
    const char* name;
    const char* database;
    std::vector<std::pair<const char*, double>> solutes;
    double h;
    double oh;
};

TEST(ConservationOfSharedSpecies, TwoEquilibriaDrawingOnOneSpeciesMakeAndLoseNothing)
{
    const SharedSpeciesRun runs[] = {
        // Both reverse forms take hydrogen ions down past the neutral level;
        // the ions the water then forms come out of the water.
        {"hydrogen ions taken by two bases",
         "DSpec Cu++[aq]\nDSpec CuOH+[aq]\nDSpec HSO4-[aq]\n"
         "DReact WAcidD Cu++[aq] + H2O[l] = CuOH+[aq] + H+[aq]. 1 1.0e-8\n"
         "DReact WAcidD HSO4-[aq] = SO4--[aq] + H+[aq]. 1 1.02e-2\n",
         {{"Cu++[aq]", 0.004}, {"CuOH+[aq]", 0.001}, {"SO4--[aq]", 0.005}},
         1e-4,
         1e-10},
        // Both take the last of the copper ions, too little for what each
        // wants; none is left as a trace to be dropped.
        {"copper ions taken by a precipitate and a hydroxo ion",
         "DSpec Cu++[aq]\nDSpec CuOH+[aq]\nDSpec Cu(OH)2[su]\n"
         "DReact WAlkaliD CuOH+[aq] = Cu++[aq] + OH-[aq]. 1 1.0e-6\n"
         "DReact SaltSol Cu(OH)2[su] = Cu++[aq] + 2OH-[aq].  1  1  2.2e-20  0\n",
         {{"Cu++[aq]", 0.005}, {"SO4--[aq]", 0.005}, {"Na+[aq]", 0.012}},
         1e-13,
         0.12},
    };
    for (const SharedSpeciesRun& run : runs) {
        SmallLab lab(std::string("DSpec Na+[aq]\n") + run.database);
        Beaker beaker(water(run.solutes, run.h, run.oh));
        ElementTally before = tally(beaker.stuff());
        for (int tick = 0; tick < 20; ++tick) {
            beaker.stuff().process(&beaker.vessel);
            chemistry::free_retired_stuff();
        }
        ElementTally after = tally(beaker.stuff());
        for (const auto& [element, n] : before.moles)
            EXPECT_NEAR(after.moles[element], n, 1e-9 * n) << run.name << ": " << element;
    }
}

}  // namespace
