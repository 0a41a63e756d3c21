#include "chemistry/database/formula.h"

#include <gtest/gtest.h>

#include "chemistry/database/element.h"
#include "platform/messages.h"

namespace {

using chemistry::analyse_formula;
using chemistry::formula_markup;

TEST(Elements, TableHoldsTheFirst92ElementsWithStandardWeights)
{
    auto table = chemistry::elements();
    ASSERT_EQ(table.size(), 92u);
    EXPECT_STREQ(table.front().symbol, "H");
    EXPECT_STREQ(table.back().symbol, "U");
    EXPECT_DOUBLE_EQ(chemistry::element_mass("O"), 15.999);
    EXPECT_DOUBLE_EQ(chemistry::element_mass("Cl"), 35.45);
    EXPECT_DOUBLE_EQ(chemistry::element_mass("Fe"), 55.845);
}

TEST(Elements, SymbolsAreCaseSensitiveAndMissingOnesReportedAsAsked)
{
    EXPECT_NE(chemistry::element_by_symbol("Co", false), nullptr);
    EXPECT_EQ(chemistry::element_by_symbol("CO", false), nullptr);
    EXPECT_DOUBLE_EQ(chemistry::element_mass("Xx"), -1.0);
    EXPECT_THROW(
        {
            try {
                chemistry::element_by_symbol("Zz", true);
            } catch (const platform::FatalError& e) {
                EXPECT_STREQ(e.what(), "Could not find the Element Zz");
                throw;
            }
        },
        platform::FatalError);
}

TEST(Formula, MolarMassesAndCharges)
{
    struct Case {
        const char* formula;
        double molar_mass;
        int charge;
    };
    const Case cases[] = {
        {"H2O", 18.015, 0},
        {"Ca(OH)2", 74.092, 0},
        {"NH4+", 18.039, 1},
        {"SO4--", 96.056, -2},
        {"Fe+++", 55.845, 3},
        {"CuSO4(H2O)5", 249.68, 0},
        {"Ca3(PO4)2", 310.17, 0},
        {"Na3PO4(H2O)12", 380.12, 0},
        {"C12H22O11", 342.30, 0},
        {"Cl-", 35.45, -1},
        {"Al2(SO4)3", 342.14, 0},
    };
    for (const Case& c : cases) {
        auto result = analyse_formula(c.formula);
        EXPECT_EQ(result.error, "") << c.formula;
        EXPECT_NEAR(result.molar_mass, c.molar_mass, 0.01) << c.formula;
        EXPECT_EQ(result.charge, c.charge) << c.formula;
    }
}

TEST(Formula, FaultyFormulasGiveTheirMessageAndNoMass)
{
    struct Case {
        const char* formula;
        const char* error;
    };
    const Case cases[] = {
        {"Ca((OH)2)", "Nested bracket in formula"},
        {"CaOH)2", "Unmatched closing bracket in formula"},
        {"Fe-+", "Mixed ionization in formula"},
        {"Fe+-", "Mixed ionization in formula"},
        {"Xy2", "Unknown element Xy in species Xy2"},
        {"Na*Cl", "Illegal character * in formula"},
        {"(2H)", "Illegal character 2 in formula"},
        {"HHHHHHHHHHHHHHHHH", "Species has too many parts"},
        {"++", "No element in formula ++"},
    };
    for (const Case& c : cases) {
        auto result = analyse_formula(c.formula);
        EXPECT_EQ(result.error, c.error) << c.formula;
        EXPECT_EQ(result.molar_mass, 0.0) << c.formula;
    }
    EXPECT_EQ(analyse_formula("HHHHHHHHHHHHHHHH").error, "") << "sixteen parts are allowed";
}

TEST(Formula, LongRunsOfDigitsDoNotOverflow)
{
    auto result = analyse_formula("H99999999999999999999");
    EXPECT_EQ(result.error, "");
    EXPECT_GT(result.molar_mass, 0.0);
}

TEST(Formula, DisplayMarkup)
{
    struct Case {
        const char* formula;
        const char* markup;
    };
    const Case cases[] = {
        {"Ca++", "Ca^2+!"},
        {"Cl-", "Cl^-!"},
        {"NH4+", "NH_4!^+!"},
        {"SO4--", "SO_4!^2-!"},
        {"C12H22O11", "C_1!_2!H_2!_2!O_1!_1!"},
        {"CuSO4(H2O)5", "CuSO_4!.5(H_2!O)"},
        {"Na3PO4(H2O)12", "Na_3!PO_4!.12(H_2!O)"},
        {"Ca(OH)2", "Ca(OH)_2!"},
        {"H2O[l]", "H_2!O"},
        {"H_2!O", "H_2!O"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formula_markup(c.formula), c.markup) << c.formula;
}

}  // namespace
