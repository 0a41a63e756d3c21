// Salts of weak acids and bases, and titrations, through qvlab on the real
// database. The expected figures are the ideal-solution values (activity
// coefficients 1) that the database's own constants give, Kw = 1.0e-14, found
// from the charge balance with every protonation state of each acid-base family.

#include <string>

#include <gtest/gtest.h>

#include "chemistry/lab_fixture.h"
#include "script_reports.h"

namespace {

using AcidBase = LabTest;

constexpr double tolerance = 0.08;

// Reports 20 ticks (1 s) after the last addition and 20 ticks later: the first
// must already show the settled hydrogen-ion concentration.
void expect_settled_at(const std::string& script, double ph, const char* what)
{
    std::vector<std::string> reports =
        report_lines(script + "run ticks=20 ms=50\nreport\nrun ticks=20 ms=50\nreport\n");
    ASSERT_EQ(reports.size(), 2u) << what;
    double at_one_second = ph_of_hydrogen_ions(reports[0]);
    EXPECT_NEAR(at_one_second, ph, tolerance) << what;
    EXPECT_NEAR(ph_of_hydrogen_ions(reports[1]), at_one_second, 0.01) << what << " still moving after 1 s";
}

std::string solution(int cm3, const std::string& solutes)
{
    return "add\nSChem\n=Spec H2O[l] " + std::to_string(cm3) + "\n" + solutes + "EChem\n";
}

constexpr const char* vessel = "vessel heat_capacity=100 hcl=0\n";

TEST_F(AcidBase, SaltsOfWeakAcidsAndBasesAreNotNeutral)
{
    const struct {
        const char* salt;
        const char* solutes;
        double ph;
    } cases[] = {
        {"0.1 M sodium ethanoate", "=Spec Na+[aq] 0.1\n=Spec CH3COO-[aq] 0.1\n", 8.88},
        {"0.1 M sodium carbonate", "=Spec Na+[aq] 0.2\n=Spec CO3--[aq] 0.1\n", 11.65},
        {"0.1 M ammonium chloride", "=Spec NH4+[aq] 0.1\n=Spec Cl-[aq] 0.1\n", 5.12},
        {"0.1 M copper(II) chloride", "=Spec Cu++[aq] 0.1\n=Spec Cl-[aq] 0.2\n", 4.50},
        {"0.1 M aluminium chloride", "=Spec Al+++[aq] 0.1\n=Spec Cl-[aq] 0.3\n", 2.99},
        {"0.1 M iron(III) chloride", "=Spec Fe+++[aq] 0.1\n=Spec Cl-[aq] 0.3\n", 1.65},
    };
    for (const auto& c : cases)
        expect_settled_at(std::string(vessel) + solution(100, c.solutes), c.ph, c.salt);
}

TEST_F(AcidBase, TitrationsSettleAtEachPoint)
{
    const char* sodium_hydroxide = "=Spec Na+[aq] 0.1\n=Spec OH-[aq] 0.1\n";
    const char* hydrochloric_acid = "=Spec H+[aq] 0.1\n=Spec Cl-[aq] 0.1\n";
    const struct {
        const char* point;
        const char* analyte;
        const char* titrant;
        int titrant_cm3;
        double ph;
    } cases[] = {
        {"ethanoic acid before", "=Spec CH3COOH[aq] 0.1\n", sodium_hydroxide, 0, 2.88},
        {"ethanoic acid half-way (pKa)", "=Spec CH3COOH[aq] 0.1\n", sodium_hydroxide, 25, 4.76},
        {"ethanoic acid at equivalence", "=Spec CH3COOH[aq] 0.1\n", sodium_hydroxide, 50, 8.73},
        {"ammonia before", "=Spec NH3[aq] 0.1\n", hydrochloric_acid, 0, 11.12},
        {"ammonia half-way (pKa of ammonium)", "=Spec NH3[aq] 0.1\n", hydrochloric_acid, 25, 9.25},
        {"ammonia at equivalence", "=Spec NH3[aq] 0.1\n", hydrochloric_acid, 50, 5.27},
    };
    for (const auto& c : cases) {
        // 50 cm³ of 0.1 M analyte stands 1 s before the 0.1 M titrant goes in.
        std::string script = std::string(vessel) + solution(50, c.analyte) + "run ticks=20 ms=50\n";
        if (c.titrant_cm3 > 0)
            script += solution(c.titrant_cm3, c.titrant);
        expect_settled_at(script, c.ph, c.point);
    }
}

}  // namespace
