#include "chemistry/species/species_amounts.h"

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/species/species_set.h"
#include "salt_table.h"
#include "support/fatal_message.h"

namespace {

using chemistry::ChargeSign;
using chemistry::Species;
using chemistry::SpeciesAmounts;

class SpeciesAmountsTest : public SaltTable {};

TEST_F(SpeciesAmountsTest, FromASetTakesItsSortedEntriesAndCoefficients)
{
    std::vector<const Species*> species{sp("O2[g]"), sp("H2[g]")};
    std::vector<int> coefficients{1, 2};
    SpeciesAmounts side{chemistry::SpeciesSet(species, coefficients)};
    ASSERT_EQ(side.count(), 2u);
    EXPECT_EQ(side.species()[0], sp("H2[g]"));
    EXPECT_EQ(side.amount(0), 2.0);
    EXPECT_EQ(side.amount(1), 1.0);
}

TEST_F(SpeciesAmountsTest, AddMergesIntoAnExistingEntry)
{
    SpeciesAmounts s = side({{1.0, "Na+[aq]"}, {0.5, "Cl-[aq]"}});
    s.add(0.25, sp("Cl-[aq]"));
    ASSERT_EQ(s.count(), 2u);
    EXPECT_EQ(s.amount(1), 0.75);
    s.add(1.0, sp("H2O[l]"));
    EXPECT_EQ(s.count(), 3u);
    EXPECT_EQ(s.species()[2], sp("H2O[l]"));
}

TEST_F(SpeciesAmountsTest, ChargeAndMassSums)
{
    struct Case {
        std::vector<std::pair<double, std::string>> entries;
        int total, negative, positive;
    };
    const Case cases[] = {
        {{{0.5, "SO4--[aq]"}}, -1, 1, 0},
        // −0.8 truncates to 0.
        {{{0.4, "SO4--[aq]"}}, 0, 0, 0},
        {{{2.0, "Na+[aq]"}, {1.0, "SO4--[aq]"}}, 0, 2, 2},
        {{{1.0, "Ca++[aq]"}, {0.7, "Cl-[aq]"}, {1.0, "H2O[l]"}}, 1, 0, 2},
        {{{1.0, "H2[g]"}}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SpeciesAmounts s = side(c.entries);
        EXPECT_EQ(s.total_charge(), c.total) << s.formula_text();
        EXPECT_EQ(s.negative_charge(), c.negative) << s.formula_text();
        EXPECT_EQ(s.positive_charge(), c.positive) << s.formula_text();
    }

    SpeciesAmounts water = side({{2.0, "H2[g]"}, {1.0, "O2[g]"}});
    EXPECT_NEAR(water.total_mass(), 2 * sp("H2[g]")->molar_mass + sp("O2[g]")->molar_mass, 1e-9);
}

TEST_F(SpeciesAmountsTest, SignSelection)
{
    SpeciesAmounts s = side({{1.0, "H2O[l]"}, {2.0, "Na+[aq]"}, {1.0, "SO4--[aq]"}, {1.0, "Ca++[aq]"}});
    SpeciesAmounts cations = SpeciesAmounts::with_sign(s, ChargeSign::positive);
    ASSERT_EQ(cations.count(), 2u);
    EXPECT_EQ(cations.species()[0], sp("Na+[aq]"));
    EXPECT_EQ(cations.species()[1], sp("Ca++[aq]"));
    EXPECT_EQ(SpeciesAmounts::with_sign(s, ChargeSign::negative).count(), 1u);
    EXPECT_EQ(SpeciesAmounts::with_sign(s, ChargeSign::neutral).species()[0], sp("H2O[l]"));
}

TEST_F(SpeciesAmountsTest, PermutationsInLexicographicOrder)
{
    SpeciesAmounts s = side({{1.0, "Cl-[aq]"}, {2.0, "Br-[aq]"}, {3.0, "I-[aq]"}});
    // Permutation 3 of three entries is 120: entry 0 goes to place 1, entry 1
    // to place 2, entry 2 to place 0.
    SpeciesAmounts p = SpeciesAmounts::permuted(s, 3);
    EXPECT_EQ(p.formula_text(), "3I^-!(aq) + Cl^-!(aq) + 2Br^-!(aq)");
    EXPECT_EQ(SpeciesAmounts::permuted(s, 0).formula_text(), s.formula_text());
}

TEST_F(SpeciesAmountsTest, SameAsIgnoresOrderAndEmptyEntries)
{
    SpeciesAmounts a = side({{2.0, "H2[g]"}, {1.0, "O2[g]"}});
    SpeciesAmounts b = side({{1.0, "O2[g]"}, {0.0, "H2O[l]"}, {2.0, "H2[g]"}});
    EXPECT_TRUE(a.same_as(b));
    EXPECT_TRUE(b.same_as(a));
    EXPECT_FALSE(a.same_as(side({{1.0, "H2[g]"}, {1.0, "O2[g]"}})));
    EXPECT_FALSE(a.same_as(side({{2.0, "H2[g]"}})));
    EXPECT_FALSE(a.same_as(side({{2.0, "H2[g]"}, {1.0, "CO2[g]"}})));
}

TEST_F(SpeciesAmountsTest, EqualFormulasComparesFormulaTextsInOrder)
{
    SpeciesAmounts liquid = side({{1.0, "H2O[l]"}});
    SpeciesAmounts solid = side({{3.0, "H2O[su]"}});
    EXPECT_TRUE(liquid.equal_formulas(solid)) << "the phase and amount do not count";
    EXPECT_FALSE(side({{1.0, "H2[g]"}, {1.0, "O2[g]"}}).equal_formulas(side({{1.0, "O2[g]"}, {1.0, "H2[g]"}})));
    EXPECT_FALSE(liquid.equal_formulas(side({{1.0, "H2O[l]"}, {1.0, "H2[g]"}})));
}

TEST_F(SpeciesAmountsTest, AllListed)
{
    struct Listing {
        std::set<const Species*> shown;
        bool contains_species(const Species* s) const { return shown.count(s) != 0; }
    };
    Listing listing{{sp("H2[g]"), sp("O2[g]")}};
    EXPECT_TRUE(side({{2.0, "H2[g]"}, {1.0, "O2[g]"}}).all_listed(listing));
    EXPECT_FALSE(side({{2.0, "H2[g]"}, {1.0, "H2O[l]"}}).all_listed(listing));
    EXPECT_TRUE(SpeciesAmounts().all_listed(listing));
}

TEST_F(SpeciesAmountsTest, FormulaText)
{
    struct Case {
        std::vector<std::pair<double, std::string>> entries;
        const char* text;
    };
    const Case cases[] = {
        {{{2.0, "H2[g]"}, {1.0, "O2[g]"}}, "2H_2!(g) + O_2!(g)"},
        {{{1.9, "H2O[l]"}}, "H_2!O(l)"},
        {{{2.0, "H2O[l]"}}, "2H_2!O(l)"},
        {{{12.7, "H2O[su]"}, {1.0, "Cu[s]"}}, "12H_2!O(s) + Cu(s)"},
        {{{0.0, "H2O[l]"}, {1.0, "Ca++[aq]"}, {2.0, "Cl-[aq]"}}, "Ca^2+!(aq) + 2Cl^-!(aq)"},
        {{}, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(side(c.entries).formula_text(), c.text);
}

TEST_F(SpeciesAmountsTest, NameText)
{
    SpeciesAmounts s = side({{1.0, "H2O[l]"}, {0.0, "O2[g]"}, {2.0, "Na+[aq]"}, {1.0, "Cu[s]"}, {1.0, "H2O[su]"}});
    EXPECT_EQ(s.name_text(false), "water + sodium + copper + water");
    EXPECT_EQ(s.name_text(true), "water(liquid) + sodium(solution) + copper(solid) + water(solid)");
    // The database gives carbon dioxide no name.
    EXPECT_EQ(side({{1.0, "CO2[g]"}}).name_text(true), "CO2(gas)");
}

// Ion pairing: the alternatives of a side, each by its formula text (the salts
// built from their ions' formulas, as NaCl and Na_2!SO_4!).
struct PairingCase {
    const char* what;
    std::vector<std::pair<double, std::string>> entries;
    std::vector<std::string> alternatives;
};

class IonPairing : public SaltTable, public testing::WithParamInterface<PairingCase> {};

TEST_P(IonPairing, Alternatives)
{
    const PairingCase& c = GetParam();
    SpeciesAmounts s = side(c.entries);
    std::vector<SpeciesAmounts> alternatives = s.pair_ions();
    ASSERT_EQ(alternatives.size(), c.alternatives.size());
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
        EXPECT_EQ(alternatives[i].formula_text(), c.alternatives[i]) << "alternative " << i;
        for (const Species* q : alternatives[i].species())
            EXPECT_EQ(q->charge, 0) << "no ion is left in an alternative";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, IonPairing,
    testing::Values(
        PairingCase{"NoIons", {{2.0, "H2[g]"}, {1.0, "O2[g]"}}, {"2H_2!(g) + O_2!(g)"}},
        // Anions in excess: one order of the single cation, which pairs with the
        // anion that comes first.
        PairingCase{"SilverWithTwoAnions",
                    {{1.0, "Ag+[aq]"}, {1.0, "NO3-[aq]"}, {1.0, "Cl-[aq]"}},
                    {"AgNO_3!(aq)"}},
        PairingCase{"SodiumSulphate", {{2.0, "Na+[aq]"}, {1.0, "SO4--[aq]"}}, {"Na_2!SO_4!(aq)"}},
        PairingCase{"NeutralEntriesStayInFront",
                    {{1.0, "Na+[aq]"}, {1.0, "H2O[l]"}, {1.0, "Cl-[aq]"}},
                    {"H_2!O(l) + NaCl(aq)"}},
        // Cations in excess: the anions' two orders.
        PairingCase{"CationsInExcess",
                    {{3.0, "Na+[aq]"}, {1.0, "Cl-[aq]"}, {1.0, "NO3-[aq]"}},
                    {"NaCl(aq) + NaNO_3!(aq)", "NaNO_3!(aq) + NaCl(aq)"}},
        // Anions in excess: the cations' two orders.
        PairingCase{"AnionsInExcess",
                    {{1.0, "Na+[aq]"}, {1.0, "Ag+[aq]"}, {3.0, "Cl-[aq]"}},
                    {"NaCl(aq) + AgCl(aq)", "AgCl(aq) + NaCl(aq)"}},
        // Balanced: anion order s1 outside, cation order s2 inside.
        PairingCase{"BalancedTwoByTwo",
                    {{1.0, "Na+[aq]"}, {1.0, "Ag+[aq]"}, {1.0, "Cl-[aq]"}, {1.0, "NO3-[aq]"}},
                    {"NaCl(aq) + AgNO_3!(aq)", "AgCl(aq) + NaNO_3!(aq)", "NaNO_3!(aq) + AgCl(aq)",
                     "AgNO_3!(aq) + NaCl(aq)"}},
        // Charges with a common divisor: a unit of CaSO4 takes one of each ion.
        PairingCase{"CalciumSulphate", {{2.0, "Ca++[aq]"}, {2.0, "SO4--[aq]"}}, {"2CaSO_4!(aq)"}},
        PairingCase{"CalciumPhosphate", {{3.0, "Ca++[aq]"}, {2.0, "PO4---[aq]"}}, {"Ca_3!(PO_4!)_2!(aq)"}},
        PairingCase{"CalciumChloride", {{1.0, "Ca++[aq]"}, {2.0, "Cl-[aq]"}}, {"CaCl_2!(aq)"}}),
    [](const testing::TestParamInfo<PairingCase>& info) { return std::string(info.param.what); });

TEST_F(SpeciesAmountsTest, PairingKeepsFractionalAmountsAndTheMass)
{
    struct Case {
        std::vector<std::pair<double, std::string>> entries;
        const char* salt;
        double units;
    };
    const Case cases[] = {
        {{{0.5, "Na+[aq]"}, {0.5, "Cl-[aq]"}}, "Na+[aq]", 0.5},
        // Cations in excess by less than one whole charge: 0.2 units still form.
        {{{0.6, "Na+[aq]"}, {0.2, "SO4--[aq]"}}, "Na+[aq]", 0.2},
        {{{0.3, "Ca++[aq]"}, {0.3, "SO4--[aq]"}}, "Ca++[aq]", 0.3},
    };
    for (const Case& c : cases) {
        SpeciesAmounts s = side(c.entries);
        std::vector<SpeciesAmounts> alternatives = s.pair_ions();
        ASSERT_EQ(alternatives.size(), 1u);
        ASSERT_EQ(alternatives[0].count(), 1u);
        EXPECT_EQ(alternatives[0].species()[0],
                  chemistry::find_ion_pair(sp(c.salt)->index, s.species()[1]->index));
        EXPECT_NEAR(alternatives[0].amount(0), c.units, 1e-12) << s.formula_text();
    }
    // A balanced side weighs the same once paired.
    SpeciesAmounts balanced = side({{0.3, "Ca++[aq]"}, {0.4, "Na+[aq]"}, {0.6, "Cl-[aq]"}, {0.2, "SO4--[aq]"}});
    for (const SpeciesAmounts& alternative : balanced.pair_ions())
        EXPECT_NEAR(alternative.total_mass(), balanced.total_mass(), 1e-9) << alternative.formula_text();
}

class UnpairedTable : public DatabaseTest {};

TEST_F(UnpairedTable, PairingWithoutIonPairSpeciesIsAnInternalError)
{
    load("SSpec Na+[aq]\n=Name \"sodium\"\nESpec\nSSpec Cl-[aq]\n=Name \"chloride\"\nESpec\n");
    SpeciesAmounts s;
    s.add(1.0, chemistry::find_spec("Na+[aq]", true));
    s.add(1.0, chemistry::find_spec("Cl-[aq]", true));
    EXPECT_EQ(test_support::fatal_message([&] { s.pair_ions(); }), "No ion pair of Na+ and Cl-");
}

TEST_F(SpeciesAmountsTest, FiveAnionsOfOneSignPermuteOnlyTheFirstFour)
{
    SpeciesAmounts s = side({{5.0, "Na+[aq]"},
                             {1.0, "Cl-[aq]"},
                             {1.0, "Br-[aq]"},
                             {1.0, "I-[aq]"},
                             {1.0, "NO3-[aq]"},
                             {1.0, "F-[aq]"}});
    std::vector<SpeciesAmounts> alternatives = s.pair_ions();
    ASSERT_EQ(alternatives.size(), 24u);
    const Species* sodium_fluoride = chemistry::find_ion_pair(sp("Na+[aq]")->index, sp("F-[aq]")->index);
    std::set<std::string> orders;
    for (const SpeciesAmounts& alternative : alternatives) {
        ASSERT_EQ(alternative.count(), 5u);
        EXPECT_EQ(alternative.species()[4], sodium_fluoride) << "the fifth anion keeps its place";
        orders.insert(alternative.formula_text());
    }
    EXPECT_EQ(orders.size(), 24u) << "every order of the first four once";
}

TEST_F(SpeciesAmountsTest, BalancedSidesWithManyIonsYieldAtMostTheCap)
{
    // 4! orders of the anions times 4! of the cations would be 576.
    SpeciesAmounts s = side({{1.0, "Na+[aq]"},
                             {1.0, "Ag+[aq]"},
                             {1.0, "K+[aq]"},
                             {1.0, "Li+[aq]"},
                             {1.0, "H+[aq]"},
                             {1.0, "Cl-[aq]"},
                             {1.0, "Br-[aq]"},
                             {1.0, "I-[aq]"},
                             {1.0, "NO3-[aq]"},
                             {1.0, "F-[aq]"}});
    std::vector<SpeciesAmounts> alternatives = s.pair_ions();
    ASSERT_EQ(alternatives.size(), chemistry::max_pairing_alternatives);
    EXPECT_EQ(alternatives[0].formula_text(), "NaCl(aq) + AgBr(aq) + KI(aq) + LiNO_3!(aq) + HF(aq)");
    // Number 99 is anion order 4 (0312 puts them as Cl, I, NO3, Br) with
    // cation order 3 (0231: Na, Li, Ag, K); the fifth of each stays last.
    EXPECT_EQ(alternatives[99].formula_text(), "NaCl(aq) + LiI(aq) + AgNO_3!(aq) + KBr(aq) + HF(aq)");
}

}  // namespace
