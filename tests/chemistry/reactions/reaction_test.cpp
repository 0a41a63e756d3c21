// The equation parser, the equilibrium and electrode kinds with their reverse
// forms, redox pairs, the water reactions and the DReact readers.

#include <cmath>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chemistry/database/chemical_database.h"
#include "chemistry/reactions/electrode_reaction.h"
#include "chemistry/reactions/equilibrium_reaction.h"
#include "chemistry/reactions/redox_reaction.h"
#include "chemistry/reactions/simple_reaction.h"
#include "reaction_fixture.h"
#include "support/fatal_message.h"

namespace {

using namespace chemistry;
using testing::ElementsAre;

std::vector<std::string> formulas(const SpeciesSet& side)
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < side.count(); ++i)
        out.push_back(std::to_string(side.coefficients()[i]) + side.species()[i]->formula +
                      std::string(phase_suffix(side.species()[i]->phase)));
    return out;
}

// The reader registered for a type, put back as it was.
ReactionReader registered_reader(ReactionType type)
{
    ReactionReader reader = register_reaction_reader(type, nullptr);
    register_reaction_reader(type, reader);
    return reader;
}

TEST_F(ReactionTest, AWeakAcidLineGivesItsConstantAndAReverseWithTheInverse)
{
    auto acid = read<WAcidD>("CH3COOH[aq]  = CH3COO-[aq] + H+[aq].  2  0.0000174");
    ASSERT_TRUE(acid->valid);
    EXPECT_EQ(acid->kind, ReactionKind::weak_acid);
    EXPECT_EQ(acid->rate, 2.0);
    for (double t : {273.0, 298.0, 373.0})
        EXPECT_DOUBLE_EQ(acid->equilibrium_constant(t), 1.74e-5);
    EXPECT_FALSE(acid->is_phase_or_half_reaction());
    EXPECT_NEAR(acid->enthalpy_change, -486010.0 - -485760.0, 1e-6);
    EXPECT_NEAR(acid->entropy_change, 86.6 - 178.7, 1e-9);

    WAcidA reverse(*acid);
    EXPECT_EQ(reverse.kind, ReactionKind::weak_acid_reverse);
    EXPECT_THAT(formulas(*reverse.reactants), ElementsAre("1H+[aq]", "1CH3COO-[aq]"));
    EXPECT_THAT(formulas(*reverse.products), ElementsAre("1CH3COOH[aq]"));
    EXPECT_DOUBLE_EQ(reverse.equilibrium_constant(350.0), 1.0 / 1.74e-5);
    EXPECT_EQ(reverse.rate, 2.0);
    EXPECT_DOUBLE_EQ(reverse.enthalpy_change, -acid->enthalpy_change);
    EXPECT_DOUBLE_EQ(reverse.entropy_change, -acid->entropy_change);
}

TEST_F(ReactionTest, AWeakConstantOfZeroCannotBeInverted)
{
    auto acid = read<WAcidD>("CH3COOH[aq] = CH3COO-[aq] + H+[aq]. 1 0");
    EXPECT_EQ(test_support::fatal_message([&] { WAcidA reverse(*acid); }), "K=0in WAcidA constructor");
    auto alkali = read<WAlkaliD>("NH3[aq] + H2O[l] = NH4+[aq] + OH-[aq]. 1 0");
    EXPECT_EQ(test_support::fatal_message([&] { WAlkaliA reverse(*alkali); }), "K=0 in WAlkaliA constructor");
}

TEST_F(ReactionTest, MeltingAndBoilingTakeTheTransitionAndLatentHeatOfTheLine)
{
    auto boil = read<MeltBoil>("H2O[l]=H2O[g]. 1  100  40700");
    ASSERT_TRUE(boil->valid);
    EXPECT_EQ(boil->kind, ReactionKind::melt_boil);
    EXPECT_EQ(boil->transition_temperature, 373.0);
    EXPECT_EQ(boil->enthalpy_change, 40700.0);
    EXPECT_NEAR(boil->molar_mass, 18.015, 0.01);
    EXPECT_TRUE(boil->is_phase_or_half_reaction());
    EXPECT_TRUE(boil->has_gas_product);
    EXPECT_FALSE(boil->has_gas_reactant);
    EXPECT_EQ(boil->equilibrium_constant(400.0), 1e-10);

    MeltBoilA condense(*boil);
    EXPECT_EQ(condense.kind, ReactionKind::melt_boil_reverse);
    EXPECT_EQ(condense.transition_temperature, 373.0);
    EXPECT_EQ(condense.enthalpy_change, -40700.0);
    EXPECT_TRUE(condense.has_gas_reactant);
    EXPECT_FALSE(condense.has_gas_product);
    EXPECT_TRUE(condense.is_phase_or_half_reaction());
    EXPECT_EQ(condense.equilibrium_constant(200.0), 1.0);
}

TEST_F(ReactionTest, TermsTakeTheirCoefficientAndIgnoreBlanks)
{
    auto salt = read<SaltSolution>("Al(OH)3[su] + OH - [aq] = 2 Al(OH)4-[aq] . 1 1 1e-3 0");
    ASSERT_TRUE(salt->valid);
    EXPECT_THAT(formulas(*salt->reactants), ElementsAre("1OH-[aq]", "1Al(OH)3[su]"));
    EXPECT_THAT(formulas(*salt->products), ElementsAre("2Al(OH)4-[aq]"));
    EXPECT_FALSE(salt->has_solid_reactant) << "[su] is not a bulk solid";

    auto electrode = read<EAinAcid>("Cl2[g]+Pt[s] = 2Cl-[aq]+Pt[s].  0.15  2  1.358 -0.72");
    ASSERT_TRUE(electrode->valid);
    EXPECT_TRUE(electrode->has_gas_reactant);
    EXPECT_TRUE(electrode->has_solid_reactant);
    EXPECT_TRUE(electrode->has_solid_product);
    EXPECT_TRUE(electrode->has_mixed_reactants);
    EXPECT_EQ(electrode->least_temperature, 0.0);
    EXPECT_EQ(electrode->least_concentration, 0.0);

    // What a reduction needs to run follows its slope.
    auto hot = read<EAinAcid>("Cl2[g]+Pt[s] = 2Cl-[aq]+Pt[s].  0.15  2  1.358 -0.72  Tmin 100  Cmin 5");
    ASSERT_TRUE(hot->valid);
    EXPECT_DOUBLE_EQ(hot->least_temperature, 373.0);
    EXPECT_DOUBLE_EQ(hot->least_concentration, 5.0);
    std::vector<std::string> log;
    EXPECT_FALSE(read<EAinAcid>("Cl2[g]+Pt[s] = 2Cl-[aq]+Pt[s].  0.15  2  1.358 -0.72  Hot", &log)->valid);
    EXPECT_EQ(log.size(), 1u);
}

TEST_F(ReactionTest, ATermMayHoldTwentyEightCharacters)
{
    const std::string reactant28 = std::string(21, '0') + "1H2O[l]";
    const std::string product28 = std::string(21, '0') + "2H2O[g]";
    ASSERT_EQ(reactant28.size(), 28u);
    auto fits = read<MeltBoil>(reactant28 + " = " + product28 + ". 1 100 40700");
    EXPECT_TRUE(fits->valid);
    EXPECT_THAT(formulas(*fits->reactants), ElementsAre("1H2O[l]"));
    EXPECT_THAT(formulas(*fits->products), ElementsAre("2H2O[g]"));
}

struct BadLine {
    const char* line;
    const char* message;
};

TEST_F(ReactionTest, EveryFaultOfAnEquationIsReportedAndInvalidatesTheReaction)
{
    const std::string term29 = std::string(22, '0') + "1H2O[l]";
    const std::string reactant29 = term29 + " = H2O[g]. 1 100 1";
    const std::string product29 = "H2O[g] = " + term29 + ". 1 100 1";
    const BadLine cases[] = {
        {reactant29.c_str(), "A Reactant species is too long to be handled"},
        {product29.c_str(), "A product species is too long to be handled"},
        {"H2O[l] = . 1 100 1", "Could not find closing ] of formulas phase .11001"},
        {"H2O[l] =", "No formula and phase to read"},
        {"H2O[l", "Could not find closing ] of formulas phase H2O[l"},
        {"H2[g] + O2[g] + Cl2[g] + NH3[g] = H2O[l]. 1 100 1", "Too many reactants in reaction"},
        {"H2O[l] = H+[aq] + H+[aq] + H+[aq] + H+[aq] + H+[aq] + OH-[aq]. 1 100 1",
         "Too many products in this reaction"},
        {"Xy[aq] = H2O[g]. 1 100 1", "Could not find species Xy[aq]"},
        {"2H2O[s] = H2O[g]. 1 100 1", "Could not find species H2O[s]"},
        {"H2O[l] - H2O[g]. 1 100 1", "Unexpected character - found. Wanted either + or ="},
        {"H2O[l] = H2O[g] 1 100 1", "Unexpected character 1 found. Wanted either + or ."},
        {"H2O[l] = H2O[g]", "Unexpected character  found. Wanted either + or ."},
        {"H2O[l] = H2O[g]. fast 100 1", "Could not read float"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::vector<std::string> log;
        auto boil = read<MeltBoil>(c.line, &log);
        EXPECT_FALSE(boil->valid);
        EXPECT_THAT(log, ElementsAre(testing::EndsWith(std::string(": ") + c.message)));
    }
}

TEST_F(ReactionTest, SolubilitiesAtTwoTemperaturesGiveAStraightLineOfProducts)
{
    auto lead = read<SaltSolution>("PbCl2[su] = Pb++[aq] + 2Cl-[aq]. 0.1 2 20 0.5 100 2");
    ASSERT_TRUE(lead->valid);
    const double m = spec("PbCl2[su]")->molar_mass;
    ASSERT_NEAR(m, 278.1, 0.05);
    auto k = [&](double s) {
        double molarity = s / m * 10.0;
        return molarity * std::pow(2.0 * molarity, 2.0);
    };
    EXPECT_FALSE(lead->fixed_k);
    EXPECT_DOUBLE_EQ(lead->k_slope, (k(2) - k(0.5)) / 80.0);
    EXPECT_DOUBLE_EQ(lead->equilibrium_constant(298.0), k(0.5) + (k(2) - k(0.5)) * 5.0 / 80.0);
    EXPECT_NEAR(lead->equilibrium_constant(373.0), k(2), 1e-12);
    // Colder than the colder point the line is not run on down to nothing.
    for (double cold : {293.0, 280.0, 250.0})
        EXPECT_NEAR(lead->equilibrium_constant(cold), k(0.5), 1e-12) << cold;

    SaltSolutionA precipitate(*lead);
    EXPECT_EQ(precipitate.kind, ReactionKind::salt_solution_reverse);
    EXPECT_EQ(precipitate.rate, 1.0);
    EXPECT_NEAR(precipitate.equilibrium_constant(373.0), 1.0 / k(2), 1e-6);
    EXPECT_NEAR(precipitate.equilibrium_constant(270.0), 1.0 / k(0.5), 1e-6);

    auto zinc = read<SaltSolution>("ZnSO4(H2O)7[su] = Zn++[aq] + SO4--[aq] + 7H2O[l]. 1 2 20 50 100 80");
    const double mz = spec("ZnSO4(H2O)7[su]")->molar_mass;
    EXPECT_DOUBLE_EQ(zinc->solubility_to_k(50.0), std::pow(50.0 / mz * 10.0, 2.0)) << "water takes no part";
}

TEST_F(ReactionTest, AGivenSolubilityProductHoldsAtEveryTemperature)
{
    auto lead = read<SaltSolution>("PbCl2[su] = Pb++[aq] + 2Cl-[aq]. 0.1 1 1.7e-5 1");
    ASSERT_TRUE(lead->valid);
    EXPECT_TRUE(lead->fixed_k);
    EXPECT_TRUE(lead->blocked_by_chloride);
    EXPECT_DOUBLE_EQ(lead->equilibrium_constant(350.0), 1.7e-5);
    SaltSolutionA precipitate(*lead);
    EXPECT_TRUE(precipitate.blocked_by_chloride);
    EXPECT_FALSE(precipitate.fixed_k);
    EXPECT_DOUBLE_EQ(precipitate.equilibrium_constant(350.0), 1.0 / 1.7e-5);

    auto tiny = read<SaltSolution>("PbCl2[su] = Pb++[aq] + 2Cl-[aq]. 0.1 1 1e-20 0");
    EXPECT_EQ(tiny->equilibrium_constant(298.0), 1e-10);
}

TEST_F(ReactionTest, OnlyReactionsReadWithoutAnErrorEnterTheIndexWithTheirReverse)
{
    struct Case {
        ReactionType type;
        const char* line;
        const char* message;  // null for a good line
    };
    const Case cases[] = {
        {ReactionType::weak_acid, "CH3COOH[aq] = CH3COO-[aq] + H+[aq]. 1 1.74e-5", nullptr},
        {ReactionType::salt_solution, "PbCl2[su] = Pb++[aq] + 2Cl-[aq]. 1 2 20 0.5 20 2",
         "Bad temperature coefficients"},
        {ReactionType::salt_solution, "PbCl2[su] = Pb++[aq] + 2Cl-[aq]. 1 3 20", "Bad code in SaltSolution"},
        {ReactionType::salt_solution, "PbCl2[su] = Pb++[aq] + 2Cl-[aq]. 1 1 lots 0", "Could not read float"},
        {ReactionType::melt_boil, "H2O[l] = H2O[g]. 1 100", "Reached end of line before starting to read float"},
        {ReactionType::electrode_in_acid, "Zn++[aq] = Zn[s]. 1 0 -0.76 0", "Number of electrons must be at least 1"},
        {ReactionType::simple, "H2O[l] = H2O[g]. 1 End . Fizz", "Bad reaction descriptor"},
        {ReactionType::simple, "H2O[l] = H2O[g]. 1 End . Flame purple", "Could not read flame colour"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        reaction_index.clear();
        std::filesystem::remove("errors.txt");
        DataFile in(DataSource::in_memory("chems.kmf", std::string("DReact ") + c.line + "\n"),
                    DataFile::Mode::logging);
        in.read_identifier();
        registered_reader(c.type)(in);
        auto log = TempWorkingFolder::error_log();
        if (c.message) {
            EXPECT_THAT(log, testing::Contains(testing::EndsWith(std::string(": ") + c.message)));
            EXPECT_EQ(reaction_index.count(), 0);
        } else {
            EXPECT_TRUE(log.empty());
            EXPECT_EQ(reaction_index.count(), 2);
        }
    }
}

TEST_F(ReactionTest, HalfReactionsCombineOverTheLeastCommonMultipleOfTheirElectrons)
{
    auto zinc = read<EAinAcid>("Zn++[aq] = Zn[s]. 0.5 2 -0.762 0.12");
    auto aluminium = read<EAinAcid>("Al+++[aq] = Al[s]. 4 3 -1.662 0.5");
    EAinAcidA zinc_oxidation(*zinc);
    EXPECT_EQ(zinc_oxidation.kind, ReactionKind::electrode_in_acid_reverse);
    EXPECT_EQ(zinc_oxidation.electrons, 2);
    EXPECT_DOUBLE_EQ(zinc_oxidation.standard_potential, 0.762);
    EXPECT_DOUBLE_EQ(zinc_oxidation.potential(308.0), 0.762 - 0.0012);

    RedoxReaction pair(zinc_oxidation, *aluminium);
    EXPECT_EQ(pair.kind, ReactionKind::redox);
    EXPECT_EQ(pair.electrons, 6);
    EXPECT_THAT(formulas(*pair.reactants), ElementsAre("3Zn[s]", "2Al+++[aq]"));
    EXPECT_THAT(formulas(*pair.products), ElementsAre("3Zn++[aq]", "2Al[s]"));
    EXPECT_DOUBLE_EQ(pair.potential, 0.762 - 1.662);
    EXPECT_DOUBLE_EQ(pair.potential_slope, -0.12 + 0.5);
    EXPECT_DOUBLE_EQ(pair.rate, 2.0);
    EXPECT_TRUE(pair.has_solid_reactant);
    EXPECT_TRUE(pair.has_solid_product);
    EXPECT_FALSE(pair.has_gas_reactant);

    RedoxReaction copy(pair);
    EXPECT_NE(copy.reactants.get(), pair.reactants.get());
    EXPECT_EQ(copy.reactants->compare(*pair.reactants), 0);
    EXPECT_EQ(copy.electrons, 6);
    EXPECT_DOUBLE_EQ(copy.potential_at(298.0), pair.potential);
}

TEST_F(ReactionTest, ADisplacementGivesOutTheHeatOfItsSides)
{
    auto zinc = read<EAinAcid>("Zn++[aq] = Zn[s]. 1 2 -0.762 0.12");
    auto copper = read<EAinAcid>("Cu++[aq] = Cu[s]. 1 2 0.342 0.01");
    EAinAcidA zinc_oxidation(*zinc);
    RedoxReaction displacement(zinc_oxidation, *copper);
    EXPECT_THAT(formulas(*displacement.reactants), ElementsAre("1Zn[s]", "1Cu++[aq]"));
    EXPECT_NEAR(displacement.enthalpy_change, -153890.0 - 64770.0, 1e-6);
    EXPECT_NEAR(displacement.entropy_change, (-112.1 + 33.15) - (41.63 - 99.6), 1e-9);
}

TEST_F(ReactionTest, TheWaterReactionsJoinAndSplitTheIons)
{
    water_liquid = spec("H2O[l]");
    hydrogen_ion = spec("H+[aq]");
    hydroxide_ion = spec("OH-[aq]");
    build_water_reactions();
    ASSERT_NE(neutralisation_reaction, nullptr);
    EXPECT_THAT(formulas(*neutralisation_reaction->reactants), ElementsAre("1H+[aq]", "1OH-[aq]"));
    EXPECT_THAT(formulas(*neutralisation_reaction->products), ElementsAre("1H2O[l]"));
    EXPECT_THAT(formulas(*water_ionisation_reaction->reactants), ElementsAre("1H2O[l]"));
    EXPECT_THAT(formulas(*water_ionisation_reaction->products), ElementsAre("1H+[aq]", "1OH-[aq]"));
    EXPECT_EQ(water_ionisation_reaction->kind, ReactionKind::none);
    EXPECT_TRUE(water_ionisation_reaction->valid);
    free_water_reactions();
    EXPECT_EQ(neutralisation_reaction, nullptr);
}

}  // namespace
