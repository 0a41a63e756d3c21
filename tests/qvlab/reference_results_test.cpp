// Results a school laboratory knows by heart, run through qvlab on the real
// database at 25 °C: they test the data and the engine together.

#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "chemistry/constants.h"
#include "chemistry/species/colour.h"
#include "chemistry/species/species.h"
#include "chemistry/lab_fixture.h"
#include "tools/qvlab/lab_session.h"

namespace {

// The last report line of a script that must run to its end.
std::string last_report(const std::string& script)
{
    std::istringstream in(script);
    std::ostringstream out, err;
    EXPECT_EQ(qvlab::run_script(in, out, err), 0) << err.str();
    std::string text = out.str();
    auto end = text.find_last_not_of('\n');
    auto start = text.rfind('\n', end);
    return text.substr(start == std::string::npos ? 0 : start + 1, end + 1);
}

// 100 cm³ of a solution in the data form, stood for 3 s in a beaker.
std::string beaker_of(const std::string& solutes, int ticks = 60)
{
    return "vessel heat_capacity=100 hcl=0\nadd\nSChem\n=Spec H2O[l] 100\n" + solutes + "EChem\nrun ticks=" +
           std::to_string(ticks) + " ms=50\nreport\n";
}

double number_after(const std::string& line, const std::string& key)
{
    auto at = line.find(key);
    if (at == std::string::npos) {
        ADD_FAILURE() << key << " missing from " << line;
        return 0.0;
    }
    return std::stod(line.substr(at + key.size()));
}

double field(const std::string& line, const std::string& key)
{
    return number_after(line, "\"" + key + "\":");
}

double moles_of(const std::string& line, const std::string& species)
{
    return number_after(line, "\"" + species + "\":{\"mol\":");
}

struct Rgb {
    int red, green, blue;
};

Rgb colour_of(const std::string& line, const std::string& key = "colour")
{
    std::string opening = "\"" + key + "\":[";
    auto at = line.find(opening);
    EXPECT_NE(at, std::string::npos) << line;
    std::istringstream in(line.substr(at + opening.size()));
    Rgb c{};
    char comma;
    in >> c.red >> comma >> c.green >> comma >> c.blue;
    return c;
}

using ReferenceResults = LabTest;

TEST_F(ReferenceResults, PhOfTenthMolarAcidsAndAlkalis)
{
    const struct {
        const char* solution;
        const char* solutes;
        double ph;
        double tolerance;
    } cases[] = {
        {"hydrochloric acid", "=Spec H+[aq] 0.1\n=Spec Cl-[aq] 0.1\n", 1.00, 0.05},
        {"ethanoic acid", "=Spec CH3COOH[aq] 0.1\n", 2.88, 0.05},
        {"sodium hydroxide", "=Spec Na+[aq] 0.1\n=Spec OH-[aq] 0.1\n", 13.00, 0.05},
        {"ammonia", "=Spec NH3[aq] 0.1\n", 11.13, 0.08},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(field(last_report(beaker_of(c.solutes)), "pH"), c.ph, c.tolerance) << c.solution;
}

TEST_F(ReferenceResults, MagnesiumInExcessAcidGivesItsMolesOfHydrogen)
{
    std::string report =
        last_report(beaker_of("=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n=Spec Mg[s] 0.100 0.001\n", 400));
    double moles = 0.100 / chemistry::find_spec("Mg[s]", false)->molar_mass;
    ASSERT_NEAR(moles, 0.00411, 0.00001);
    double released = field(report, "gas_released_cm3");
    EXPECT_NEAR(released / chemistry::molar_gas_volume(chemistry::room_temperature), moles, 0.02 * moles);
    EXPECT_NEAR(released, 100.6, 2.0);
    EXPECT_NEAR(moles_of(report, "Mg++[aq]"), moles, 0.02 * moles);
}

TEST_F(ReferenceResults, SilverNitrateWithSodiumChloridePrecipitatesWhiteSilverChloride)
{
    std::string report = last_report(
        "vessel heat_capacity=100 hcl=0\n"
        "add\nSChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\nEChem\n"
        "add\nSChem\n=Spec H2O[l] 50\n=Spec Ag+[aq] 0.1\n=Spec NO3-[aq] 0.1\nEChem\n"
        "run ticks=1 ms=50\nreport\n");
    // The mixture is up to date from the pouring on: it precipitates in the
    // first tick, as in a vessel.
    EXPECT_NEAR(moles_of(report, "AgCl[su]"), 0.005, 0.0001);
    EXPECT_NE(report.find("\"ionic_equations\":[\"Ag^+!(aq) + Cl^-!(aq) => AgCl(s)\"]"), std::string::npos)
        << report;
    EXPECT_LT(moles_of(report, "Ag+[aq]"), 1e-5);
    EXPECT_EQ(chemistry::find_spec("AgCl[su]", false)->colour, 0xFFFFFFu);
    Rgb c = colour_of(report);
    EXPECT_EQ(c.red + c.green + c.blue, 3 * 255) << report;
    Rgb sediment = colour_of(report, "sediment_colour");
    EXPECT_EQ(sediment.red + sediment.green + sediment.blue, 3 * 255) << report;
}

TEST_F(ReferenceResults, SedimentShowsThePrecipitatesOwnColour)
{
    // Copper(II) hydroxide is blue and silver iodide yellow whatever the
    // liquid around them; a clear solution has no sediment at all.
    std::string hydroxide = last_report(
        "vessel heat_capacity=100 hcl=0\n"
        "add\nSChem\n=Spec H2O[l] 50\n=Spec Cu++[aq] 0.1\n=Spec SO4--[aq] 0.1\nEChem\n"
        "add\nSChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.2\n=Spec OH-[aq] 0.2\nEChem\n"
        "run ticks=2 ms=50\nreport\n");
    EXPECT_GT(moles_of(hydroxide, "Cu(OH)2[su]"), 0.004);
    chemistry::Colour expected = chemistry::Colour::from_packed(chemistry::find_spec("Cu(OH)2[su]", false)->colour);
    Rgb blue = colour_of(hydroxide, "sediment_colour");
    EXPECT_EQ(blue.red, expected.red);
    EXPECT_EQ(blue.green, expected.green);
    EXPECT_EQ(blue.blue, expected.blue);
    EXPECT_GT(blue.blue, blue.red + 40) << hydroxide;

    std::string iodide = last_report(
        "vessel heat_capacity=100 hcl=0\n"
        "add\nSChem\n=Spec H2O[l] 50\n=Spec K+[aq] 0.1\n=Spec I-[aq] 0.1\nEChem\n"
        "add\nSChem\n=Spec H2O[l] 50\n=Spec Ag+[aq] 0.1\n=Spec NO3-[aq] 0.1\nEChem\n"
        "run ticks=2 ms=50\nreport\n");
    Rgb yellow = colour_of(iodide, "sediment_colour");
    EXPECT_GT(yellow.red + yellow.green, 2 * yellow.blue + 100) << iodide;

    std::string clear = last_report(beaker_of("=Spec Cu++[aq] 0.1\n=Spec SO4--[aq] 0.1\n", 2));
    EXPECT_NE(clear.find("\"sediment_colour\":null"), std::string::npos) << clear;
}

TEST_F(ReferenceResults, SolutionColours)
{
    const struct {
        const char* solution;
        const char* solutes;
        bool (*looks_right)(Rgb);
    } cases[] = {
        {"copper(II) sulphate is blue", "=Spec Cu++[aq] 0.5\n=Spec SO4--[aq] 0.5\n",
         [](Rgb c) { return c.blue > 180 && c.blue > c.green + 40 && c.blue > c.red + 100; }},
        {"phenolphthaleine is pink in sodium hydroxide",
         "=Ind \"Phenolphthaleine\"\n=Spec Na+[aq] 0.1\n=Spec OH-[aq] 0.1\n",
         [](Rgb c) { return c.red > 150 && c.red > c.blue && c.blue > c.green + 60; }},
        {"phenolphthaleine is colourless in hydrochloric acid",
         "=Ind \"Phenolphthaleine\"\n=Spec H+[aq] 0.1\n=Spec Cl-[aq] 0.1\n",
         [](Rgb c) { return c.red == 255 && c.green == 255 && c.blue == 255; }},
        {"a trace of manganate(VII) entered before copper(II) sulphate leaves it blue",
         "=Spec MnO4-[aq] 1e-6\n=Spec K+[aq] 1e-6\n=Spec Cu++[aq] 0.1\n=Spec SO4--[aq] 0.1\n",
         [](Rgb c) { return c.blue > 180 && c.blue > c.green + 40 && c.blue > c.red + 100; }},
        {"a trace of manganate(VII) alone is a faint pink",
         "=Spec MnO4-[aq] 1e-6\n=Spec K+[aq] 1e-6\n",
         [](Rgb c) { return c.green < 250 && c.red > c.green && c.blue > c.green; }},
    };
    for (const auto& c : cases) {
        std::string report = last_report(beaker_of(c.solutes));
        Rgb colour = colour_of(report);
        EXPECT_TRUE(c.looks_right(colour))
            << c.solution << ": " << colour.red << "," << colour.green << "," << colour.blue;
    }
}

TEST_F(ReferenceResults, AcidifiedManganateIsDecolourisedByHydrogenPeroxideGivingOxygen)
{
    std::string report = last_report(
        "vessel heat_capacity=100 hcl=0\n"
        "add\nSChem\n=Spec H2O[l] 100\n=Spec H+[aq] 1.0\n=Spec SO4--[aq] 0.5\n=Spec H2O2[aq] 0.5\nEChem\n"
        "add\nSChem\n=Spec H2O[l] 10\n=Spec K+[aq] 0.02\n=Spec MnO4-[aq] 0.02\nEChem\n"
        "run ticks=100 ms=50\nreport\n");
    Rgb c = colour_of(report);
    EXPECT_EQ(c.red + c.green + c.blue, 3 * 255) << report;
    EXPECT_EQ(report.find("\"MnO4-[aq]\""), std::string::npos) << report;
    // 2MnO4- + 3H2O2 + 2H+ => 2MnO2 + 3O2 + 4H2O gives at least 3 mol of
    // oxygen for 2 of manganate(VII): 0.0003 mol, 7.3 cm³.
    EXPECT_GT(field(report, "gas_released_cm3"), 0.0003 * chemistry::molar_gas_volume(chemistry::room_temperature));
}

TEST_F(ReferenceResults, AnEquationWhoseSidesReadTheSameIsNotListed)
{
    // Ethanoic acid ionises in its first tick; paired into its salt, the
    // molecular view would read the acid on both sides.
    std::string report = last_report(beaker_of("=Spec CH3COOH[aq] 0.1\n", 1));
    EXPECT_NE(report.find("\"equations\":[]"), std::string::npos) << report;
    EXPECT_NE(report.find("\"ionic_equations\":[\"CH_3!COOH(aq) => H^+!(aq) + CH_3!COO^-!(aq)\"]"),
              std::string::npos)
        << report;
}

}  // namespace
