// Simple reactions: their lines, their condition letters on a mixture and the
// liquid shares those letters test.

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chemistry/reactions/simple_reaction.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "reaction_fixture.h"
#include "support/fatal_message.h"

namespace {

using namespace chemistry;
using testing::ElementsAre;
using testing::EndsWith;

class SimpleReactionTest : public ReactionTest {
protected:
    SimpleReactionTest()
    {
        water_liquid = spec("H2O[l]");
        oxygen_gas = spec("O2[g]");
        ethanol_liquid = spec("C2H5OH[l]");
    }
};

TEST_F(SimpleReactionTest, TheLineGivesLimitsLettersAndEffect)
{
    auto burn = read<SimpleReaction>("S[su]+O2[g]=SO2[g].  12 Tmin  80 Oxygen  0.1  End I A F. flame  ORANGE");
    ASSERT_TRUE(burn->valid);
    EXPECT_EQ(burn->kind, ReactionKind::simple);
    EXPECT_EQ(burn->rate, 12.0);
    EXPECT_EQ(burn->t_min, 353.0);
    EXPECT_EQ(burn->oxygen_min, 0.1);
    EXPECT_EQ(burn->conditions, "IAF.");
    EXPECT_EQ(burn->effect, ReactionEffect::flame);
    EXPECT_EQ(burn->flame_colour, Colour(255, 160, 0));
    EXPECT_EQ(burn->equilibrium_constant(300.0), 0.0);

    auto dissolve = read<SimpleReaction>("Al(OH)3[su]+OH-[aq]=Al(OH)4-[aq].  1 pHmin  12 pHmax 14.5 End H. None");
    EXPECT_EQ(dissolve->ph_min, 12.0);
    EXPECT_EQ(dissolve->ph_max, 14.5);
    EXPECT_EQ(dissolve->t_max, 0.0);
    EXPECT_EQ(dissolve->r21_max, 1000.0);
    EXPECT_EQ(dissolve->effect, ReactionEffect::none);

    auto bang = read<SimpleReaction>("2H2[g]+O2[g]=2H2O[g].  2000 Oxygen  0.1  End BI. Explosion");
    EXPECT_EQ(bang->effect, ReactionEffect::explosion);
    auto plop = read<SimpleReaction>("NH3[g]=NH3[aq]. 1 End . Plop");
    EXPECT_EQ(plop->effect, ReactionEffect::plop);
    EXPECT_EQ(plop->conditions, ".");

    const std::string many(240, 'P');
    auto long_text = read<SimpleReaction>("NH3[g]=NH3[aq]. 1 End " + many + ". None");
    EXPECT_TRUE(long_text->valid);
    EXPECT_EQ(long_text->conditions, many + ".");
}

struct BadLine {
    const char* rest;  // after the equation and rate
    std::vector<const char*> messages;
};

TEST_F(SimpleReactionTest, ALetterWithoutItsLimitOrAFaultyWordInvalidatesTheLine)
{
    const BadLine cases[] = {
        {"End A. None", {"Tmin not set"}},
        {"End S. None", {"Tmax not set"}},
        {"End G. None", {"pHmax not specified"}},
        {"End H. None", {"pHmin not specified"}},
        {"Oxygen 0.001 End I. None", {"oxygen level not specified"}},
        {"End T. None", {"oxygen level not specified"}},
        {"End J. None", {"minimum R21 ratio not specified"}},
        {"R21max 501 End K. None", {"maximum R21 ratio not specified"}},
        {"End L. None", {"minimum R31 ratio not specified"}},
        {"End M. None", {"maximum R31 ratio not specified"}},
        {"End Q. None", {"water fraction not specified"}},
        {"End R. None", {"alcohol fraction not specified"}},
        {"R21min 20 R21max 90 R31min 0.03 End U. None", {"Solubilities not specified"}},
        {"End V. None", {"Solubilities not specified"}},
        {"End W. None", {"Solubilities not specified"}},
        {"End X. None", {"bad condition statement"}},
        {"End p. None", {"bad condition statement"}},
        {"End PF", {"bad condition statement"}},
        {"End . Fizz", {"Constant Fizz is not amongst the list of suitable values", "Bad reaction descriptor"}},
        {"End . Tmin", {"Bad reaction descriptor"}},
        {"End . Flame purple", {"Could not read flame colour"}},
        {"End . Flame Pt[s]", {"Could not read flame colour"}},
        {"Colour 3 End . None", {"Constant Colour is not amongst the list of suitable values"}},
        {"Tmin 20 None . None", {"End expected after the reaction parameters"}},
        {"Tmin warm End . None", {"Could not read float"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rest);
        std::vector<std::string> log;
        auto reaction = read<SimpleReaction>(std::string("NH3[g]=NH3[aq]. 1 ") + c.rest, &log);
        EXPECT_FALSE(reaction->valid);
        std::vector<testing::Matcher<const std::string&>> expected;
        for (const char* m : c.messages)
            expected.push_back(EndsWith(std::string(": ") + m));
        EXPECT_THAT(log, testing::ElementsAreArray(expected));
    }
}

// A mixture in a stand-alone vessel, made to order for one condition.
struct Beaker {
    Beaker() { contents.take(std::make_unique<Stuff>()); }

    Stuff& stuff() { return *contents.give_stuff(); }
    void set_temperature(double t) { vessel.add_heat(t * vessel.heat_capacity() - vessel.heat_content()); }
    // Adds the masses (g) and sets the totals the conditions read, in 100 cm³.
    void add(std::vector<std::pair<const char*, double>> masses)
    {
        for (const auto& [text, grams] : masses)
            stuff().add_mass(chemistry::find_spec(text, true), grams, 0.001);
        stuff().volume = 100.0;
        stuff().mass = 0.0;
        for (const auto& entry : stuff().entries)
            stuff().mass += entry.mass;
    }
    void add_liquid_source(const Species* species, double strength)
    {
        stuff().entries.push_back({.species = species, .source_strength = strength, .is_source = true});
    }

    StandaloneVessel vessel{1000.0, 0.0, 298.0};
    StandaloneContents contents{ContentsHost::Kind::liquid, &vessel};
};

struct ConditionCase {
    const char* what;
    const char* equation;
    const char* rest;
    std::function<void(Beaker&)> setup;
    bool holds;
    double rate_factor;
};

TEST_F(SimpleReactionTest, LettersTestTheMixtureAndScaleTheRateNearTheirLimits)
{
    auto at = [](double t) { return [t](Beaker& b) { b.set_temperature(t); }; };
    auto ph = [](double value) { return [value](Beaker& b) { b.stuff().ph = value; }; };
    auto with = [](std::vector<std::pair<const char*, double>> masses) {
        return [masses](Beaker& b) { b.add(masses); };
    };
    auto dissolved = [](double t, double iodine) {
        return [t, iodine](Beaker& b) {
            b.set_temperature(t);
            b.add({{"I2[aq]", iodine}});
        };
    };
    auto nothing = [](Beaker&) {};
    // A gas space over its water (here the one mixture stands for both) with
    // the amounts (mol) of NH3 and O2 and g of NH3[aq] in its 100 cm³, at 20 °C.
    auto gas_over_water = [](double ammonia, double oxygen, double dissolved) {
        return [=](Beaker& b) {
            b.set_temperature(293.0);
            b.add({{"NH3[g]", ammonia * spec("NH3[g]")->molar_mass},
                   {"O2[g]", oxygen * spec("O2[g]")->molar_mass},
                   {"NH3[aq]", dissolved}});
            b.stuff().kind = MixtureKind::gas;
            b.add_liquid_source(water_liquid, 1.0);
        };
    };
    const char* gas = "NH3[g]=NH3[aq].";
    const char* hydrogen = "H2[g]+O2[g]=H2O[l].";
    const char* three = "H2[g]+O2[g]+Cl2[g]=H2O[l].";
    const char* dissolving = "I2[su]=I2[aq].";
    const char* precipitating = "I2[aq]=I2[su].";
    // Solubility 0.03 g per 100 cm³ at 20 °C, 0.3 at 90 °C: 0.165 at 55 °C.
    const std::string iodine = "R21min 20 R21max 90 R31min 0.03 R31max 0.3 End";
    const std::string u = iodine + " U.";
    const std::string v = iodine + " V.";
    const std::string w = iodine + " W.";
    const ConditionCase cases[] = {
        {"empty text", gas, "End .", nothing, true, 1.0},
        {"A ramps in over 20 K", gas, "Tmin 60 End A.", at(343.0), true, 0.5},
        {"A at its limit", gas, "Tmin 60 End A.", at(333.0), false, 1.0},
        {"A past the ramp", gas, "Tmin 60 End A.", at(353.0), true, 1.0},
        {"S ramps out", gas, "Tmax 40 End S.", at(308.0), true, 0.25},
        {"S above", gas, "Tmax 40 End S.", at(320.0), false, 1.0},
        {"G near its limit", gas, "pHmax 7 End G.", ph(6.0), true, 0.25},
        {"G at its limit", gas, "pHmax 7 End G.", ph(7.0), false, 1.0},
        {"G well below", gas, "pHmax 7 End G.", ph(5.0), true, 1.0},
        {"H near its limit", gas, "pHmin 12 End H.", ph(13.0), true, 0.25},
        {"H below", gas, "pHmin 12 End H.", ph(11.0), false, 1.0},
        {"a repeated letter scales once", gas, "Tmin 60 End AC+A.", at(343.0), true, 0.5},
        {"any alternative", gas, "Tmin 60 End AF+EF+CF+DF.", [](Beaker& b) { b.vessel.touched_flag = true; }, true,
         1.0},
        {"no alternative with water present", gas, "Tmin 60 End AF+EF+CF+DF.",
         [](Beaker& b) {
             b.vessel.touched_flag = true;
             b.add({{"H2O[l]", 10.0}});
         },
         false, 1.0},
        {"IO+IC without a flame", gas, "Oxygen 0.1 End IO+IC.", with({{"O2[g]", 1.0}}), false, 1.0},
        {"I above the oxygen level", gas, "Oxygen 0.1 End I.", with({{"O2[g]", 1.0}, {"NH3[g]", 4.0}}), true, 1.0},
        {"I below the oxygen level", gas, "Oxygen 0.3 End I.", with({{"O2[g]", 1.0}, {"NH3[g]", 4.0}}), false, 1.0},
        {"T below the maximum", gas, "Maxox 0.3 End T.", with({{"O2[g]", 1.0}, {"NH3[g]", 4.0}}), true, 1.0},
        {"I and T without oxygen", gas, "Oxygen 0.1 Maxox 0.3 End I+T.", with({{"NH3[g]", 4.0}}), false, 1.0},
        {"J on the mole ratio", hydrogen, "R21min 0.4 End J.", with({{"H2[g]", 2.016}, {"O2[g]", 16.0}}), true, 1.0},
        {"K on the mole ratio", hydrogen, "R21max 0.4 End K.", with({{"H2[g]", 2.016}, {"O2[g]", 16.0}}), false, 1.0},
        {"J without the first reactant", hydrogen, "R21min 0.4 End J.", with({{"O2[g]", 16.0}}), false, 1.0},
        {"L without a third reactant", hydrogen, "R31min 0.4 End L.", with({{"H2[g]", 2.016}, {"O2[g]", 16.0}}),
         false, 1.0},
        {"M on the third reactant", three, "R31max 2 End M.",
         with({{"H2[g]", 2.016}, {"O2[g]", 16.0}, {"Cl2[g]", 70.9}}), true, 1.0},
        {"U well below saturation", dissolving, u.c_str(), dissolved(328.0, 0.1), true, 1.0},
        {"U slows near saturation", dissolving, u.c_str(), dissolved(328.0, 0.15), true,
         std::pow((0.165 - 0.15) / 0.165 * 5.0, 2.0)},
        {"U saturated", dissolving, u.c_str(), dissolved(328.0, 0.17), false, 1.0},
        {"U at the first temperature", dissolving, u.c_str(), dissolved(293.0, 0.0301), false, 1.0},
        {"U at the second temperature", dissolving, u.c_str(), dissolved(363.0, 0.2), true, 1.0},
        {"U with one temperature", dissolving, "R21min 20 R21max 20 R31min 0.03 R31max 0.3 End U.",
         with({{"I2[aq]", 0.01}}), true, 1.0},
        {"U in no volume", dissolving, u.c_str(), nothing, false, 1.0},
        {"V just supersaturated", precipitating, v.c_str(), dissolved(328.0, 0.18), true,
         std::pow((0.18 - 0.165) / 0.165 * 5.0, 2.0)},
        {"V below saturation", precipitating, v.c_str(), dissolved(328.0, 0.1), false, 1.0},
        {"P in a solution", gas, "End P.", [](Beaker& b) { b.stuff().kind = MixtureKind::solution; }, true, 1.0},
        {"P in a gas", gas, "End P.", [](Beaker& b) { b.stuff().kind = MixtureKind::gas; }, false, 1.0},
        {"W with a water-vapour source", gas, w.c_str(), gas_over_water(1.0, 0.0, 0.0), true, 1.0},
        {"W without the gas", gas, w.c_str(), gas_over_water(0.0, 1.0, 0.0), false, 1.0},
        // 0.0075 of the gas's amount: its saturation at 20 °C is 0.03 × 0.0075.
        {"W below saturation at the partial pressure", gas, w.c_str(), gas_over_water(0.0075, 0.9925, 0.0001),
         true, 1.0},
        {"W slows near it", gas, w.c_str(), gas_over_water(0.0075, 0.9925, 0.0002), true,
         std::pow((0.000225 - 0.0002) / 0.000225 * 5.0, 2.0)},
        {"W saturated at the partial pressure", gas, w.c_str(), gas_over_water(0.0075, 0.9925, 0.00023), false,
         1.0},
        {"W in a liquid", gas, w.c_str(), [](Beaker& b) { b.add_liquid_source(water_liquid, 1.0); }, false, 1.0},
        {"Q with little water", gas, "Maxwater 0.5 End Q.",
         [](Beaker& b) {
             b.add_liquid_source(water_liquid, 1.0);
             b.add_liquid_source(ethanol_liquid, 3.0);
         },
         true, 1.0},
        {"R without yeast", gas, "Maxalcohol 0.9 End R.", [](Beaker& b) { b.add_liquid_source(water_liquid, 1.0); },
         false, 1.0},
        {"R with yeast", gas, "Maxalcohol 0.9 End R.",
         [](Beaker& b) {
             b.stuff().yeast = true;
             b.add_liquid_source(water_liquid, 1.0);
         },
         true, 1.0},
        {"B with the splint in the gas", gas, "End B.", [](Beaker& b) { b.vessel.splint_in_gas_flag = true; }, true,
         1.0},
        {"D with the splint in the liquid", gas, "End D.", [](Beaker& b) { b.vessel.splint_in_liquid_flag = true; },
         true, 1.0},
        {"O with a flame", gas, "End O.", [](Beaker& b) { b.vessel.burning_flag = true; }, true, 1.0},
        {"E untouched", gas, "End E.", nothing, false, 1.0},
        {"C and N never", gas, "End N+C.", nothing, false, 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Beaker beaker;
        c.setup(beaker);
        auto reaction = read<SimpleReaction>(std::string(c.equation) + " 1 " + c.rest + " None");
        ASSERT_TRUE(reaction->valid);
        EXPECT_EQ(reaction->conditions_hold(beaker.stuff()), c.holds);
        EXPECT_NEAR(reaction->rate_factor, c.rate_factor, 1e-9);
    }
}

TEST_F(SimpleReactionTest, AMixtureWithoutAVesselFailsTheVesselLetters)
{
    auto reaction = read<SimpleReaction>("NH3[g]=NH3[aq]. 1 End B+D+E+O+P. None");
    Stuff free_mixture;
    free_mixture.kind = MixtureKind::solution;
    EXPECT_TRUE(reaction->conditions_hold(free_mixture)) << "P still holds";
    free_mixture.kind = MixtureKind::liquid;
    EXPECT_FALSE(reaction->conditions_hold(free_mixture));
}

TEST_F(SimpleReactionTest, AConditionTextWithAStrangeCharacterIsFatal)
{
    auto reaction = read<SimpleReaction>("NH3[g]=NH3[aq]. 1 End P. None");
    reaction->conditions = "P?.";
    Stuff mixture;
    mixture.kind = MixtureKind::solution;
    EXPECT_EQ(test_support::fatal_message([&] { reaction->conditions_hold(mixture); }), "Bad conditions string");
    reaction->conditions = "P";
    EXPECT_FALSE(reaction->conditions_hold(mixture)) << "no '.' at the end";
}

TEST_F(SimpleReactionTest, TheLiquidFractionIsTheShareOfTheLiquidSources)
{
    Beaker beaker;
    EXPECT_EQ(beaker.stuff().liquid_fraction(water_liquid), 0.0);
    beaker.add_liquid_source(water_liquid, 3.0);
    beaker.add_liquid_source(ethanol_liquid, 1.0);
    beaker.stuff().entries.push_back({.species = spec("NH3[aq]"), .source_strength = 5.0, .is_source = true});
    EXPECT_DOUBLE_EQ(beaker.stuff().liquid_fraction(water_liquid), 0.75);
    EXPECT_DOUBLE_EQ(beaker.stuff().liquid_fraction(ethanol_liquid), 0.25);
    EXPECT_EQ(beaker.stuff().liquid_fraction(spec("NH3[aq]")), 0.0);
}

}  // namespace
