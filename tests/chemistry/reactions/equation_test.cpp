#include "chemistry/reactions/equation.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/chem_audit.h"
#include "chemistry/database/data_file.h"
#include "salt_table.h"

namespace {

using chemistry::Equation;

class Equations : public SaltTable {
protected:
    Equation burning_hydrogen() { return {side({{2.0, "H2[g]"}, {1.0, "O2[g]"}}), side({{2.0, "H2O[l]"}})}; }
};

TEST_F(Equations, TextWithFormulasOrNames)
{
    Equation e = burning_hydrogen();
    EXPECT_EQ(e.text(true), "2H_2!(g) + O_2!(g) => 2H_2!O(l)");
    EXPECT_EQ(e.text(false), "hydrogen + oxygen => water");
    e.use_formulas = true;
    EXPECT_EQ(e.text(false), "2H_2!(g) + O_2!(g) => 2H_2!O(l)");
}

TEST_F(Equations, APhaseChangeIsToldApartByPhaseWords)
{
    Equation melting{side({{1.0, "H2O[su]"}}), side({{1.0, "H2O[l]"}})};
    EXPECT_EQ(melting.text(false), "water(solid) => water(liquid)");
    EXPECT_EQ(melting.text(true), "H_2!O(s) => H_2!O(l)");
}

TEST_F(Equations, VerifiedAndCompleteSuffixes)
{
    struct Case {
        bool verified, complete;
        const char* suffix;
    };
    const Case cases[] = {
        {false, false, ""},
        {true, false, " (Verified)"},
        {false, true, "(Complete)"},
        {true, true, " (Verified)(Complete)"},
    };
    for (const Case& c : cases) {
        Equation e = burning_hydrogen();
        e.verified = c.verified;
        e.complete = c.complete;
        EXPECT_EQ(e.text(true), std::string("2H_2!(g) + O_2!(g) => 2H_2!O(l)") + c.suffix);
    }
}

TEST_F(Equations, CancelCommonLeavesTheDifferenceOnTheSideThatHadMore)
{
    struct Case {
        double reacted, formed;
        double left_after, right_after;
    };
    const Case cases[] = {
        {2.0, 3.0, 0.0, 1.0},
        {3.0, 2.0, 1.0, 0.0},
        {2.0, 2.0, 0.0, 0.0},
    };
    for (const Case& c : cases) {
        Equation e{side({{1.0, "CO2[g]"}, {c.reacted, "H2O[l]"}}), side({{c.formed, "H2O[l]"}, {1.0, "O2[g]"}})};
        e.cancel_common();
        ASSERT_EQ(e.left.count(), 2u) << "entries stay";
        EXPECT_EQ(e.left.amount(0), 1.0);
        EXPECT_EQ(e.left.amount(1), c.left_after);
        EXPECT_EQ(e.right.amount(0), c.right_after);
        EXPECT_EQ(e.right.amount(1), 1.0);
    }
}

TEST_F(Equations, CancelledEntriesDropOutOfComparisonAndText)
{
    Equation e{side({{1.0, "CO2[g]"}, {2.0, "H2O[l]"}}), side({{3.0, "H2O[l]"}, {1.0, "O2[g]"}})};
    e.cancel_common();
    Equation plain{side({{1.0, "CO2[g]"}}), side({{1.0, "H2O[l]"}, {1.0, "O2[g]"}})};
    EXPECT_TRUE(e.same_as(plain));
    EXPECT_TRUE(plain.same_as(e));
    EXPECT_EQ(e.text(true), "CO_2!(g) => H_2!O(l) + O_2!(g)");
}

TEST_F(Equations, SameAsAndReverseOf)
{
    Equation forward = burning_hydrogen();
    Equation backward{forward.right, forward.left};
    EXPECT_TRUE(forward.same_as(burning_hydrogen()));
    EXPECT_FALSE(forward.same_as(backward));
    EXPECT_TRUE(forward.reverse_of(backward));
    EXPECT_TRUE(backward.reverse_of(forward));
    EXPECT_FALSE(forward.reverse_of(forward));

    Equation both_sides_alike{side({{1.0, "H2O[l]"}}), side({{1.0, "H2O[l]"}})};
    EXPECT_TRUE(both_sides_alike.reverse_of(both_sides_alike));
}

TEST_F(Equations, AuditKeysAreTheReactantsInDisplayMarkupWithTheirPhase)
{
    Equation e{side({{1.0, "H2O[su]"}, {0.0, "Ca++[aq]"}, {2.0, "Cu[s]"}, {1.0, "CO2[g]"}}), side({{1.0, "H2O[l]"}})};
    std::vector<std::string> expected{"H_2!O[su]", "Ca^2+![aq]", "Cu[s]", "CO_2![g]"};
    EXPECT_EQ(e.audit_keys(), expected);
}

TEST_F(Equations, AuditKeysAreTheFormOfTheAuditsMembers)
{
    chemistry::DataFile file(chemistry::DataSource::in_memory("chems.kmf", "=Sets 2\n=Set \"Metal\"\n=Set \"Oxygen\"\n"
                                                                           "=Setmembers 2\n=Member \"Cu[s]\" \"Metal\"\n"
                                                                           "=Member \"O_2![g]\" \"Oxygen\"\n"
                                                                           "=AuditedReactions 1\n=AR \"Metal + Oxygen\"\n"),
                             chemistry::DataFile::Mode::logging);
    chemistry::ChemAudit audit(file);
    Equation oxidation{side({{2.0, "Cu[s]"}, {1.0, "O2[g]"}}), side({{1.0, "H2O[l]"}})};
    EXPECT_TRUE(audit.is_audited(oxidation.audit_keys(), false, false));
    EXPECT_FALSE(audit.is_audited(burning_hydrogen().audit_keys(), false, false));
}

}  // namespace
