// The colours of the school tests, as qvlab reports them: the solution's
// `colour` or the precipitate's `sediment_colour`, after the reagents have
// been poured together in a beaker.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "chemistry/lab_fixture.h"
#include "script_reports.h"

namespace {

using TestColours = LabTest;

std::string pour(const std::string& solutes, int cm3 = 50)
{
    return "add\nSChem\n=Spec H2O[l] " + std::to_string(cm3) + "\n" + solutes + "EChem\n";
}

bool white(Rgb c) { return c.red >= 235 && c.green >= 235 && c.blue >= 235; }

constexpr const char* sodium_hydroxide = "=Spec Na+[aq] 0.2\n=Spec OH-[aq] 0.2\n";
constexpr const char* excess_alkali = "=Spec Na+[aq] 1.0\n=Spec OH-[aq] 1.0\n";
constexpr const char* silver_nitrate = "=Spec Ag+[aq] 0.1\n=Spec NO3-[aq] 0.1\n";
constexpr const char* acid = "=Spec H+[aq] 0.5\n=Spec HSO4-[aq] 0.5\n";

TEST_F(TestColours, EachTestShowsItsColour)
{
    const struct {
        const char* test;
        std::string mixing;  // poured in order, then 1 s or as long as the test asks
        const char* key;     // "colour" or "sediment_colour"
        std::function<bool(Rgb)> looks_right;
    } cases[] = {
        {"limewater turns milky with carbon dioxide",
         pour("=Spec Ca++[aq] 0.02\n=Spec OH-[aq] 0.04\n") + pour("=Spec CO2[aq] 0.01\n"), "sediment_colour", white},
        {"copper(II) hydroxide is blue", pour("=Spec Cu++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour(sodium_hydroxide),
         "sediment_colour", [](Rgb c) { return c.blue > c.red + 60 && c.blue > c.green; }},
        {"iron(II) hydroxide is green", pour("=Spec Fe++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour(sodium_hydroxide),
         "sediment_colour", [](Rgb c) { return c.green > c.red && c.green > c.blue; }},
        {"iron(III) hydroxide is rust-brown",
         pour("=Spec Fe+++[aq] 0.1\n=Spec Cl-[aq] 0.3\n") + pour("=Spec Na+[aq] 0.3\n=Spec OH-[aq] 0.3\n"),
         "sediment_colour", [](Rgb c) { return c.red > c.green + 50 && c.green > c.blue && c.red < 200; }},
        {"zinc hydroxide is white", pour("=Spec Zn++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour(sodium_hydroxide),
         "sediment_colour", white},
        {"aluminium hydroxide is white",
         pour("=Spec Al+++[aq] 0.1\n=Spec Cl-[aq] 0.3\n") + pour("=Spec Na+[aq] 0.3\n=Spec OH-[aq] 0.3\n"),
         "sediment_colour", white},
        {"lead(II) hydroxide is white", pour("=Spec Pb++[aq] 0.1\n=Spec NO3-[aq] 0.2\n") + pour(sodium_hydroxide),
         "sediment_colour", white},
        {"silver chloride is white", pour(silver_nitrate) + pour("=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n"),
         "sediment_colour", white},
        {"silver bromide is cream", pour(silver_nitrate) + pour("=Spec Na+[aq] 0.1\n=Spec Br-[aq] 0.1\n"),
         "sediment_colour",
         [](Rgb c) { return c.red >= 230 && c.green >= 220 && c.blue < c.green - 20 && c.blue > 160; }},
        {"silver iodide is yellow", pour(silver_nitrate) + pour("=Spec K+[aq] 0.1\n=Spec I-[aq] 0.1\n"),
         "sediment_colour", [](Rgb c) { return c.red >= 230 && c.blue < c.green - 60; }},
        {"lead iodide is bright yellow",
         pour("=Spec Pb++[aq] 0.1\n=Spec NO3-[aq] 0.2\n") + pour("=Spec K+[aq] 0.2\n=Spec I-[aq] 0.2\n"),
         "sediment_colour", [](Rgb c) { return c.red >= 230 && c.green >= 180 && c.blue < 60; }},
        {"barium sulphate is white",
         pour("=Spec Ba++[aq] 0.1\n=Spec Cl-[aq] 0.2\n") + pour("=Spec Na+[aq] 0.2\n=Spec SO4--[aq] 0.1\n"),
         "sediment_colour", white},
        {"glucose reduces hot alkaline copper(II) to brick-red copper(I) oxide",
         pour("=Spec Cu++[aq] 0.05\n=Spec SO4--[aq] 0.05\n") +
             pour("=Spec Na+[aq] 0.3\n=Spec OH-[aq] 0.3\n=Spec C6H12O6[aq] 0.1\n") + "heat 25000\nrun ticks=100\n",
         "sediment_colour", [](Rgb c) { return c.red > c.green + 80 && c.red > c.blue + 80; }},
        {"tetraamminecopper(II) is deep blue",
         pour("=Spec Cu++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour("=Spec NH3[aq] 2.0\n") + "run ticks=100\n",
         "colour", [](Rgb c) { return c.blue > 150 && c.red < 60 && c.green < 80; }},
        {"hexaaquacobalt(II) is pink in the cold",
         pour("=Spec Co++[aq] 0.1\n=Spec Cl-[aq] 0.2\n") + pour("=Spec H+[aq] 6\n=Spec Cl-[aq] 6\n"), "colour",
         [](Rgb c) { return c.red > 200 && c.blue > c.green; }},
        {"tetrachlorocobaltate(II) is blue when hot",
         pour("=Spec Co++[aq] 0.1\n=Spec Cl-[aq] 0.2\n") + pour("=Spec H+[aq] 6\n=Spec Cl-[aq] 6\n") +
             "heat 30000\nrun ticks=100\n",
         "colour", [](Rgb c) { return c.blue > c.red + 60 && c.blue > c.green + 60; }},
        {"thiocyanatoiron(III) is blood red",
         pour("=Spec Fe+++[aq] 0.01\n=Spec Cl-[aq] 0.03\n") + pour("=Spec K+[aq] 0.01\n=Spec SCN-[aq] 0.01\n"),
         "colour", [](Rgb c) { return c.red > 100 && c.green < 40 && c.blue < 40; }},
        {"chlorine water is pale green", pour("=Spec Cl2[aq] 0.05\n"), "colour",
         [](Rgb c) { return c.green > 200 && c.green > c.red && c.green > c.blue + 50; }},
        {"bromine water is orange", pour("=Spec Br2[aq] 0.05\n"), "colour",
         [](Rgb c) { return c.red > c.green + 50 && c.green > c.blue + 50; }},
        {"chlorine displaces orange bromine from bromide",
         pour("=Spec Cl2[aq] 0.05\n") + pour("=Spec K+[aq] 0.1\n=Spec Br-[aq] 0.1\n"), "colour",
         [](Rgb c) { return c.red > c.green + 50 && c.green > c.blue + 50; }},
        {"bromine displaces brown iodine from iodide",
         pour("=Spec Br2[aq] 0.002\n") + pour("=Spec K+[aq] 0.1\n=Spec I-[aq] 0.1\n"), "colour",
         [](Rgb c) { return c.red > c.green + 40 && c.green > c.blue + 40; }},
        {"thiosulphate takes the colour of iodine away",
         pour("=Spec I2[aq] 0.001\n=Spec K+[aq] 0.01\n=Spec I-[aq] 0.01\n") +
             pour("=Spec Na+[aq] 0.01\n=Spec S2O3--[aq] 0.005\n"),
         "colour", white},
        {"starch turns iodine blue-black",
         pour("=Spec I2[aq] 0.001\n=Spec K+[aq] 0.01\n=Spec I-[aq] 0.01\n") + pour("=Ind \"Starch\"\n"), "colour",
         [](Rgb c) { return c.blue > c.red + 60 && c.green < 40; }},
        {"sulphur dioxide turns acidified dichromate from orange to green",
         pour(std::string("=Spec K+[aq] 0.02\n=Spec Cr2O7--[aq] 0.01\n") + acid) + pour("=Spec SO2[aq] 0.1\n"),
         "colour", [](Rgb c) { return c.green > c.red && c.green > c.blue; }},
        {"iron(II) decolourises acidified manganate(VII)",
         pour(std::string("=Spec K+[aq] 0.002\n=Spec MnO4-[aq] 0.002\n") + acid) +
             pour("=Spec Fe++[aq] 0.02\n=Spec SO4--[aq] 0.02\n"),
         "colour", [](Rgb c) { return c.green > 150 && c.red > 150; }},
        {"chromate(VI) is yellow", pour("=Spec K+[aq] 0.2\n=Spec CrO4--[aq] 0.1\n"), "colour",
         [](Rgb c) { return c.red > 240 && c.green > 180 && c.blue < 60; }},
        {"chromate(VI) turns to orange dichromate(VI) in acid",
         pour("=Spec K+[aq] 0.2\n=Spec CrO4--[aq] 0.1\n") + pour("=Spec H+[aq] 1\n=Spec Cl-[aq] 1\n") +
             "run ticks=20\n",
         "colour", [](Rgb c) { return c.red > 200 && c.green < 150 && c.green > 60 && c.blue < 40; }},
        {"barium chromate(VI) is yellow",
         pour("=Spec Ba++[aq] 0.1\n=Spec Cl-[aq] 0.2\n") + pour("=Spec K+[aq] 0.2\n=Spec CrO4--[aq] 0.1\n"),
         "sediment_colour", [](Rgb c) { return c.red > 230 && c.green > 180 && c.blue < 60; }},
        {"mercury(II) iodide is scarlet",
         pour("=Spec Hg++[aq] 0.05\n=Spec NO3-[aq] 0.1\n") + pour("=Spec K+[aq] 0.1\n=Spec I-[aq] 0.1\n"),
         "sediment_colour", [](Rgb c) { return c.red > 200 && c.green < 80 && c.blue < 60; }},
        {"mercury(I) chloride is white",
         pour("=Spec Hg2++[aq] 0.05\n=Spec NO3-[aq] 0.1\n") + pour("=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n"),
         "sediment_colour", white},
        {"manganese(II) sulphide is pink",
         pour("=Spec Mn++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour("=Spec Na+[aq] 0.2\n=Spec S--[aq] 0.1\n"),
         "sediment_colour", [](Rgb c) { return c.red > 200 && c.red > c.green + 30 && c.green > c.blue; }},
        {"hexaamminenickel(II) is blue-violet",
         pour("=Spec Ni++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour("=Spec NH3[aq] 3.0\n") + "run ticks=100\n",
         "colour", [](Rgb c) { return c.blue > c.red + 80 && c.blue > c.green + 80 && c.red > 60; }},
        {"litmus is red in hydrochloric acid", pour("=Ind \"Litmus\"\n=Spec H+[aq] 0.1\n=Spec Cl-[aq] 0.1\n"),
         "colour", [](Rgb c) { return c.red > 200 && c.green < 40 && c.blue < 40; }},
        {"litmus is blue in ammonia solution", pour("=Ind \"Litmus\"\n=Spec NH3[aq] 0.1\n"), "colour",
         [](Rgb c) { return c.blue > 200 && c.red < 40; }},
    };
    for (const auto& c : cases) {
        std::string report =
            last_report("vessel heat_capacity=100 hcl=0\n" + c.mixing + "run ticks=20 ms=50\nreport\n");
        Rgb colour = colour_of(report, c.key);
        EXPECT_TRUE(c.looks_right(colour))
            << c.test << ": " << c.key << " " << colour.red << "," << colour.green << "," << colour.blue;
    }
}

TEST_F(TestColours, AmphotericHydroxidesAndSilverChlorideRedissolve)
{
    // What is left of the precipitate, in mol: none when the report no longer lists it.
    auto left = [](const std::string& report, const std::string& solid) {
        return report.find("\"" + solid + "\":{") == std::string::npos ? 0.0 : moles_of(report, solid);
    };
    const struct {
        const char* test;
        std::string mixing;
        const char* solid;
        double precipitated;  // mol
    } cases[] = {
        {"zinc hydroxide in excess sodium hydroxide",
         pour("=Spec Zn++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour(excess_alkali) + "run ticks=100\n", "Zn(OH)2[su]",
         0.005},
        {"aluminium hydroxide in excess sodium hydroxide",
         pour("=Spec Al+++[aq] 0.1\n=Spec Cl-[aq] 0.3\n") + pour(excess_alkali) + "run ticks=100\n", "Al(OH)3[su]",
         0.005},
        {"zinc hydroxide in excess ammonia solution",
         pour("=Spec Zn++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour("=Spec NH3[aq] 3.0\n") + "run ticks=100\n",
         "Zn(OH)2[su]", 0.005},
        {"nickel hydroxide in excess ammonia solution",
         pour("=Spec Ni++[aq] 0.1\n=Spec SO4--[aq] 0.1\n") + pour("=Spec NH3[aq] 3.0\n") + "run ticks=100\n",
         "Ni(OH)2[su]", 0.005},
        {"silver chloride in ammonia solution",
         pour("=Spec Ag+[aq] 0.02\n=Spec NO3-[aq] 0.02\n=Spec Na+[aq] 0.02\n=Spec Cl-[aq] 0.02\n") +
             pour("=Spec NH3[aq] 2.0\n") + "run ticks=200\n",
         "AgCl[su]", 0.001},
    };
    for (const auto& c : cases) {
        std::string report =
            last_report("vessel heat_capacity=100 hcl=0\n" + c.mixing + "run ticks=20 ms=50\nreport\n");
        EXPECT_LT(left(report, c.solid), 0.01 * c.precipitated) << c.test << ": " << report;
        EXPECT_LT(left(report, "Ag2O[su]"), 1e-5) << c.test << ": " << report;
    }
    // Silver bromide and iodide stay in dilute ammonia.
    for (const char* halide : {"=Spec Br-[aq] 0.02\n", "=Spec I-[aq] 0.02\n"}) {
        std::string report = last_report("vessel heat_capacity=100 hcl=0\n" +
                                         pour(std::string("=Spec Ag+[aq] 0.02\n=Spec NO3-[aq] 0.02\n") +
                                              "=Spec Na+[aq] 0.02\n" + halide) +
                                         pour("=Spec NH3[aq] 1.0\n") + "run ticks=200\nreport\n");
        EXPECT_EQ(report.find("\"sediment_colour\":null"), std::string::npos) << halide << report;
    }
}

TEST_F(TestColours, GlucoseGivesTheSilverMirror)
{
    // Tollens' reagent, warmed with glucose: the silver comes out as the metal.
    std::string report = last_report(
        "vessel heat_capacity=100 hcl=0\n" +
        pour("=Spec Ag(NH3)2+[aq] 0.05\n=Spec NO3-[aq] 0.05\n=Spec Na+[aq] 0.2\n=Spec OH-[aq] 0.2\n") +
        pour("=Spec C6H12O6[aq] 0.1\n") + "heat 20000\nrun ticks=100 ms=50\nreport\n");
    EXPECT_NEAR(moles_of(report, "Ag[s]"), 0.0025, 1e-4) << report;
}

}  // namespace
