// Equations derived from the reactions that ran: salts, whole coefficients,
// sorting and pruning.

#include <map>

#include <gtest/gtest.h>

#include "chemistry/reactions/equation_derivation.h"
#include "chemistry/reactions/simple_reaction.h"
#include "chemistry/species/species_list.h"
#include "listing_fixture.h"

namespace {

using namespace chemistry;

using Side = std::map<const Species*, double>;

// The entries of a side with a positive amount.
Side entries_of(const SpeciesAmounts& side)
{
    Side result;
    for (std::size_t i = 0; i < side.count(); ++i)
        if (side.amount(i) > 0.0)
            result[side.species()[i]] = side.amount(i);
    return result;
}

class EquationDerivationTest : public ListingTest {
protected:
    Reaction& reaction(const std::string& line)
    {
        DataFile in(DataSource::in_memory("chems.kmf", "DReact " + line + "\n"), DataFile::Mode::logging);
        in.read_identifier();
        reactions_.push_back(std::make_unique<SimpleReaction>(in));
        EXPECT_TRUE(reactions_.back()->valid) << line;
        return *reactions_.back();
    }

    // Marks the reaction as run in the mixture by `step` mol, its reactants
    // bound to those entries.
    static void ran(Stuff& stuff, Reaction& reaction, std::vector<int> reactant_entries, double step)
    {
        StuffReaction record;
        record.reaction = &reaction;
        record.active = true;
        record.step = step;
        record.reactant_count = static_cast<int>(reactant_entries.size());
        for (std::size_t i = 0; i < reactant_entries.size(); ++i) {
            record.reactant_entries[i] = reactant_entries[i];
            record.reactant_coefficients[i] = 1;
        }
        stuff.reactions.push_back(record);
    }

    std::vector<Equation> derive(Stuff& before, Stuff& after, ListKind kind, DerivationFlags flags)
    {
        SpeciesList before_list(vessel_, ListTime::before_step, kind, &before, nullptr);
        SpeciesList after_list(vessel_, ListTime::after_step, kind, &after, nullptr);
        std::vector<Equation> equations;
        flags.ionic = kind == ListKind::ionic;
        derive_equations(after_list, before_list, equations, flags, &after, nullptr);
        return equations;
    }

    std::vector<std::unique_ptr<SimpleReaction>> reactions_;
};

TEST(WholeCoefficients, ScaleBothSidesToTheSmallestWholeNumbers)
{
    struct Case {
        std::vector<double> left;
        std::vector<double> right;
        std::vector<double> expected_left;
        std::vector<double> expected_right;
    };
    const Case cases[] = {
        {{1.0 / 3.0}, {1.0}, {1.0}, {3.0}},
        {{0.5}, {1.0}, {1.0}, {2.0}},
        {{0.5, 0.25}, {0.75}, {2.0, 1.0}, {3.0}},
        {{2.0}, {1.0, 1.0}, {2.0}, {1.0, 1.0}},
    };
    // Any species will do: only the amounts matter.
    Species a("A", Phase::aqueous);
    Species b("B", Phase::aqueous);
    Species c("C", Phase::aqueous);
    const Species* names[] = {&a, &b, &c};
    for (const Case& test : cases) {
        SpeciesAmounts left;
        SpeciesAmounts right;
        std::size_t n = 0;
        for (double v : test.left)
            left.add(v, names[n++]);
        for (double v : test.right)
            right.add(v, names[n++]);
        whole_coefficients(left, right);
        for (std::size_t i = 0; i < left.count(); ++i)
            EXPECT_NEAR(left.amount(i), test.expected_left[i], 1e-9) << test.left[0];
        for (std::size_t i = 0; i < right.count(); ++i)
            EXPECT_NEAR(right.amount(i), test.expected_right[i], 1e-9) << test.left[0];
    }
}

TEST(WholeCoefficients, AmountsNoSmallFactorMakesWholeKeepTheClosestFound)
{
    Species a("A", Phase::aqueous);
    Species b("B", Phase::aqueous);
    SpeciesAmounts left;
    SpeciesAmounts right;
    left.add(0.3333, &a);
    right.add(1.0, &b);
    whole_coefficients(left, right);
    EXPECT_NEAR(left.amount(0), 1.0, 1e-3);
    EXPECT_NEAR(right.amount(0), 3.0, 1e-3);
}

TEST_F(EquationDerivationTest, APrecipitationIsWrittenWithSaltsOrWithIons)
{
    Reaction& precipitation = reaction("Ag+[aq]+Cl-[aq]=AgCl[su]. 1 End . None");
    auto before = mixture({{"Ag+[aq]", 0.01}, {"NO3-[aq]", 0.01}, {"Na+[aq]", 0.01}, {"Cl-[aq]", 0.01}});
    auto after = mixture({{"Ag+[aq]", 0.0}, {"NO3-[aq]", 0.01}, {"Na+[aq]", 0.01}, {"Cl-[aq]", 0.0}, {"AgCl[su]", 0.01}});
    ran(*after, precipitation, {0, 3}, 0.01);
    // The mixture reports grams of reactants; each form's mass is what
    // reacted of its own side, spectator ions included.
    const double reacted = (sp("Ag+[aq]")->molar_mass + sp("Cl-[aq]")->molar_mass) * 0.01;
    const double salts = (salt("Ag+[aq]", "NO3-[aq]")->molar_mass + salt("Na+[aq]", "Cl-[aq]")->molar_mass) * 0.01;

    auto molecular = derive(*before, *after, ListKind::molecular, {});
    ASSERT_FALSE(molecular.empty());
    for (const Equation& e : molecular) {
        EXPECT_EQ(entries_of(e.left), (Side{{salt("Ag+[aq]", "NO3-[aq]"), 1.0}, {salt("Na+[aq]", "Cl-[aq]"), 1.0}}));
        EXPECT_EQ(entries_of(e.right), (Side{{sp("AgCl[su]"), 1.0}, {salt("Na+[aq]", "NO3-[aq]"), 1.0}}));
        EXPECT_FALSE(e.use_formulas);
        EXPECT_NEAR(e.extent, reacted, 1e-12);
        EXPECT_NEAR(e.mass, salts, 1e-9);
    }

    auto ionic = derive(*before, *after, ListKind::ionic, {});
    ASSERT_EQ(ionic.size(), 1u);
    EXPECT_EQ(entries_of(ionic[0].left), (Side{{sp("Ag+[aq]"), 1.0}, {sp("Cl-[aq]"), 1.0}}));
    EXPECT_EQ(entries_of(ionic[0].right), (Side{{sp("AgCl[su]"), 1.0}}));
    EXPECT_TRUE(ionic[0].use_formulas);
    EXPECT_NEAR(ionic[0].mass, reacted, 1e-12);
}

TEST_F(EquationDerivationTest, NegligibleEquationsAreDroppedAndTheRestAscend)
{
    Reaction& exchange = reaction("N2[g]+O2[g]=2NO[g]. 1 End . None");
    const double per_gram = 1.0 / (sp("N2[g]")->molar_mass + sp("O2[g]")->molar_mass);
    struct Case {
        bool order_by_moles;
        std::vector<double> extents;
        std::vector<double> kept;
    };
    const Case cases[] = {
        {true, {1.0, 0.0005}, {1.0}},
        {true, {1.0, 0.5}, {0.5, 1.0}},
        {true, {5e-6}, {}},
        {true, {0.0}, {}},
        {false, {1.0, 0.0005}, {1.0}},
        {false, {0.5, 1.0}, {0.5, 1.0}},
    };
    for (const Case& test : cases) {
        auto before = mixture({{"N2[g]", 1.0}, {"O2[g]", 1.0}});
        auto after = mixture({{"N2[g]", 1.0}, {"O2[g]", 1.0}});
        for (double extent : test.extents)
            ran(*after, exchange, {0, 1}, extent * per_gram);
        DerivationFlags flags;
        flags.order_by_moles = test.order_by_moles;
        auto equations = derive(*before, *after, ListKind::ionic, flags);
        ASSERT_EQ(equations.size(), test.kept.size()) << test.extents[0];
        for (std::size_t i = 0; i < equations.size(); ++i)
            EXPECT_NEAR(equations[i].extent, test.kept[i], 1e-9);
    }
}

}  // namespace
