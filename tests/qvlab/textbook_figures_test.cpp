// Figures a teacher checks on the bench, each against the textbook it comes
// from, run as qvlab scenes on the whole laboratory and its real tick: the
// glassware, burners, probes and the chemistry together.

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/services/lab_services.h"
#include "chemistry/constants.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/lab_definition.h"
#include "script_reports.h"

namespace {

class TextbookFigures : public testing::Test {
protected:
    TextbookFigures()
    {
        kernel::palette_manager.create_palette();
        laboratory.reset(&kernel::ensure_laboratory(apparatus::apparatus_laboratory_hooks()));
    }

    static const chemistry::Species* spec(const char* text) { return chemistry::find_spec(text, true); }

    // The mol of a species in the part of a contents line from `from` to
    // `to` (the liquid's or the gas's), 0 when it is not there.
    static double in_part(const std::string& line, const std::string& from, const std::string& to,
                          const std::string& species)
    {
        const auto start = line.find(from);
        if (start == std::string::npos)
            return 0.0;
        const auto end = to.empty() ? std::string::npos : line.find(to, start);
        const std::string wanted = "\"" + species + "\":{\"mol\":";
        const auto found = line.find(wanted, start);
        return found == std::string::npos || found > end ? 0.0 : std::stod(line.substr(found + wanted.size()));
    }
    static double liquid_mol(const std::string& line, const std::string& species)
    {
        return in_part(line, "\"liquid\":", "\"gas\":", species);
    }
    static double gas_mol(const std::string& line, const std::string& species)
    {
        return in_part(line, "\"gas\":", "", species);
    }

    // The apparatus' services, as qvlab runs them: the chemistry steps.
    const apparatus::ApparatusInstallation apparatus;
    std::unique_ptr<chemistry::Laboratory> laboratory;
};

// A 250 cm³ beaker on the bench filled with `block` (its mixture lines).
std::string beaker_of(const std::string& block)
{
    return "scene\nplace beaker_250 x=600 y=120\ntick n=10\nfill 1\nSChem\n=Temp 25\n" + block + "EChem\n";
}

TEST_F(TextbookFigures, ConductivityOfTenthMolarSolutionsIsTheSumOfTheirIonsLimitingConductivities)
{
    const struct {
        const char* solution;
        const char* solutes;
        double siemens_per_metre;
    } cases[] = {
        // Limiting molar conductivities (CRC Handbook, "Ionic conductivity and
        // diffusion at infinite dilution"): K+ 73.5, Cl- 76.3, H+ 349.8
        // S cm²/mol, so Σλc at 0.100 mol/L is 1.50 and 4.26 S/m.
        {"potassium chloride", "=Spec K+[aq] 0.1\n=Spec Cl-[aq] 0.1\n", 1.50},
        {"hydrochloric acid", "=Spec H+[aq] 0.1\n=Spec Cl-[aq] 0.1\n", 4.26},
        // A thousandth of that: still a reading the log keeps, not 0.
        {"millimolar potassium chloride", "=Spec K+[aq] 0.001\n=Spec Cl-[aq] 0.001\n", 0.015},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.solution);
        const std::vector<std::string> lines = report_lines(
            "scene\nplace beaker_250 x=600 y=120\nplace probe x=606 y=124\nclamp 2\nfill 1\nSChem\n=Temp 25\n"
            "=Spec H2O[l] 100\n" +
            std::string(c.solutes) + "EChem\ntick n=100\nprobes\n");
        ASSERT_EQ(lines.size(), 1u);
        const double logged = field(lines[0], "conductivity_S_per_m");
        // The log keeps hundredths of a siemens per metre.
        EXPECT_NEAR(logged, c.siemens_per_metre, std::max(0.03 * c.siemens_per_metre, 0.01)) << lines[0];
        EXPECT_GT(logged, 0.0);
    }
}

// The burner's heat and the room's cooling follow the simulated clock: a run
// of 1000 ms ticks warms and cools the beaker as one of 50 ms ticks does
// (Newton's law of cooling; the heat a flame gives in a minute is the same
// however the minute is cut).
TEST_F(TextbookFigures, TheBurnersFirstMinuteAndTheCoolingAfterItDoNotDependOnTheTickLength)
{
    struct Run {
        double rise;
        double cooling;
    };
    auto run = [](int ms) {
        const int minute = 60000 / ms;
        const std::vector<std::string> lines = report_lines(
            "scene\nplace tripod x=560 y=120\nplace bunsen x=586 y=120\nplace beaker_250 x=582 y=262\ntick n=20\n"
            "fill 3\nSChem\n=Temp 25\n=Spec H2O[l] 100\nEChem\nslider 2 100\ncontents 3\ntick n=" +
            std::to_string(minute) + " ms=" + std::to_string(ms) + "\ncontents 3\nslider 2 0\ntick n=" +
            std::to_string(5 * minute) + " ms=" + std::to_string(ms) + "\ncontents 3\n");
        EXPECT_EQ(lines.size(), 3u);
        if (lines.size() != 3)
            return Run{};
        const double start = field(lines[0], "temperature_K");
        const double hot = field(lines[1], "temperature_K");
        return Run{hot - start, hot - field(lines[2], "temperature_K")};
    };
    const Run short_ticks = run(50);
    const Run long_ticks = run(1000);
    // A school Bunsen at full gas warms 100 cm³ of water by some 25 K in its
    // first minute.
    EXPECT_GT(short_ticks.rise, 15.0);
    EXPECT_LT(short_ticks.rise, 40.0);
    EXPECT_NEAR(long_ticks.rise, short_ticks.rise, 0.02 * short_ticks.rise);
    EXPECT_GT(short_ticks.cooling, 1.0);
    EXPECT_NEAR(long_ticks.cooling, short_ticks.cooling, 0.02 * short_ticks.cooling);
}

// Newton's law of cooling: a sealed beaker (nothing evaporates or leaves)
// loses (T − T₀) × its heat-loss coefficient, 0.01 J/K each 50 ms for a
// 250 cm³ beaker, once: through its liquid, not again through its gas.
TEST_F(TextbookFigures, ASealedBeakerLosesItsHeatToTheRoomOnce)
{
    const std::vector<std::string> lines = report_lines(beaker_of("=Spec H2O[l] 100\n") +
                                                        "seal 1\nheat 1 10000\ncontents 1\ntick n=200\ncontents 1\n");
    ASSERT_EQ(lines.size(), 2u);
    const double before = field(lines[0], "temperature_K");
    const double after = field(lines[1], "temperature_K");
    const double lost = (before - after) * field(lines[1], "heat_capacity_J_per_K");
    const double once = 0.01 * 200 * ((before + after) / 2.0 - chemistry::room_temperature);
    EXPECT_NEAR(lost, once, 0.01 * once);
}

// A laboratory hot plate gives 0.5 to 1.5 kW; at its hottest setting the
// water's warming in the first seconds times the beaker's heat capacity shows
// the power it takes.
TEST_F(TextbookFigures, TheHotPlateAtFullGivesAtMostAboutOneAndAHalfKilowatts)
{
    const std::vector<std::string> lines = report_lines(
        "scene\nplace heater x=300 y=119\nplace beaker_250 x=312 y=200\ntick n=40\nfill 2\nSChem\n=Temp 25\n"
        "=Spec H2O[l] 100\nEChem\ncontents 2\nslider 1 525\ntick n=100\ncontents 2\n");
    ASSERT_EQ(lines.size(), 2u);
    const double watts = (field(lines[1], "temperature_K") - field(lines[0], "temperature_K")) *
                         field(lines[1], "heat_capacity_J_per_K") / 5.0;
    EXPECT_GT(watts, 500.0) << lines[1];
    EXPECT_LT(watts, 1600.0) << lines[1];
}

// 50 cm³ of 0.1 M hydrochloric acid and 50 cm³ of 0.1 M sodium hydroxide give
// a neutral salt solution, pH 7.0. Standing open, it takes up the room air's
// carbon dioxide only through its surface, over hours (still water: a
// transfer velocity of about 2e-4 cm/s, a time constant of hours for a few
// centimetres of depth), so it reads neutral for many minutes.
TEST_F(TextbookFigures, ANeutralisedSolutionInAnOpenBeakerStaysNeutralForMinutes)
{
    std::string script = beaker_of("=Spec H2O[l] 50\n=Spec H+[aq] 0.1\n=Spec Cl-[aq] 0.1\n") +
                         "fill 1\nSChem\n=Temp 25\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.1\n=Spec OH-[aq] 0.1\nEChem\n";
    for (int minute = 1; minute <= 10; ++minute)
        script += "tick n=1200\ncontents 1\n";
    const std::vector<std::string> lines = report_lines(script);
    ASSERT_EQ(lines.size(), 10u);
    EXPECT_NEAR(field(lines[0], "pH"), 7.0, 0.3) << lines[0];
    for (const std::string& line : lines)
        EXPECT_GT(field(line, "pH"), 6.0) << line;
}

TEST_F(TextbookFigures, StandingWaterTakesUpTheRoomAirsCarbonDioxideOverHours)
{
    // Air's 0.03 % CO2 saturates water at 1.05e-5 mol/L (Henry's law, CRC
    // "Solubility of carbon dioxide in water"). With a time constant of at
    // least three hours, an hour brings it no further than 1 − e^(−1/3) of
    // that; eight hours bring it most of the way. The ticks are of 1000 ms.
    const std::vector<std::string> lines =
        report_lines(beaker_of("=Spec H2O[l] 100\n") + "tick n=3600 ms=1000\ncontents 1\ntick n=25200 ms=1000\ncontents 1\n");
    ASSERT_EQ(lines.size(), 2u);
    auto co2 = [](const std::string& line) { return liquid_mol(line, "CO2[aq]") * 10.0; };  // in 100 cm³
    const double saturation = 1.05e-5;
    EXPECT_GT(co2(lines[0]), 0.02 * saturation) << lines[0];
    EXPECT_LT(co2(lines[0]), (1.0 - std::exp(-1.0 / 3.0)) * saturation) << lines[0];
    EXPECT_GT(co2(lines[1]), 0.5 * saturation) << lines[1];
    EXPECT_LT(co2(lines[1]), 1.05 * saturation) << lines[1];
}

// Iodine dissolves in water to 0.03 g per 100 g at 25 °C (CRC Handbook): 5 mg
// goes into 50 cm³ well below saturation, and does so within minutes.
TEST_F(TextbookFigures, FiveMilligramsOfIodineDissolveInFiftyCubicCentimetresWithinTenMinutes)
{
    const std::vector<std::string> lines =
        report_lines(beaker_of("=Spec H2O[l] 50\n=Spec I2[su] 0.005 0.0001\n") + "tick n=12000\ncontents 1\n");
    ASSERT_EQ(lines.size(), 1u);
    const double given = 0.005 / spec("I2[su]")->molar_mass;
    EXPECT_NEAR(liquid_mol(lines[0], "I2[aq]"), given, 0.01 * given) << lines[0];
    EXPECT_LT(liquid_mol(lines[0], "I2[su]"), 0.01 * given) << lines[0];
}

// Zn + H2SO4 → ZnSO4 + H2: 0.327 g of zinc (0.005 mol) gives 0.005 mol of
// hydrogen, 122 cm³ at 25 °C (24.465 L/mol); dilute acid is not reduced to
// sulphur dioxide (that needs hot concentrated acid).
TEST_F(TextbookFigures, ZincInDiluteSulphuricAcidGivesItsMolesOfHydrogenAndNoSulphurDioxide)
{
    const std::vector<std::string> lines = report_lines(
        "scene\nplace conical_flask x=400 y=120\ntick n=10\nfill 1\nSChem\n=Temp 25\n=Spec H2O[l] 100\n"
        "=Spec H+[aq] 2.0\n=Spec SO4--[aq] 1.0\n=Spec Zn[s] 0.327 0.001\nEChem\nseal 1\ntick n=6000\ncontents 1\n");
    ASSERT_EQ(lines.size(), 1u);
    const double zinc = 0.327 / spec("Zn[s]")->molar_mass;
    const double hydrogen = gas_mol(lines[0], "H2[g]") + liquid_mol(lines[0], "H2[g]");
    EXPECT_NEAR(hydrogen * chemistry::molar_gas_volume(298.15), 122.0, 0.03 * 122.0) << lines[0];
    EXPECT_NEAR(hydrogen, zinc, 0.03 * zinc);
    EXPECT_EQ(gas_mol(lines[0], "SO2[g]") + liquid_mol(lines[0], "SO2[aq]") + liquid_mol(lines[0], "HSO3-[aq]"), 0.0)
        << lines[0];
    EXPECT_LT(liquid_mol(lines[0], "Zn[s]"), 0.01 * zinc);
}

// The reactivity series on the bench: the same amount of magnesium, zinc and
// iron in the same acid fizz in that order, magnesium fastest, and none of
// them is gone in a tick or two.
TEST_F(TextbookFigures, ZincAndIronTakeAcidMoreSlowlyThanMagnesium)
{
    auto left_after = [this](const char* metal, int ticks) {
        const std::string block = std::string("=Spec H2O[l] 100\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n=Spec ") + metal +
                                  " " + std::to_string(0.002 * spec(metal)->molar_mass) + " 0.001\n";
        const std::vector<std::string> lines =
            report_lines(beaker_of(block) + "tick n=" + std::to_string(ticks) + "\ncontents 1\n");
        return lines.empty() ? 0.0 : liquid_mol(lines.back(), metal) / 0.002;
    };
    const double magnesium = left_after("Mg[s]", 100);
    EXPECT_LT(magnesium, 0.95);
    for (const char* metal : {"Zn[s]", "Fe[s]"}) {
        SCOPED_TRACE(metal);
        EXPECT_GT(left_after(metal, 100), magnesium);
        EXPECT_GT(left_after(metal, 2), 0.9);
    }
}

// A metal's reaction with an acid runs on its surface, and the surface of a
// mass m of spheres or cubes of size d is 6m/(ρd) (ρ the density): the
// coarser the grains, the slower they go (the school rate experiment of
// granules against powder, as in the RSC's rates-of-reaction practicals). A
// 1 cm granule of zinc (3.74 g, a 1 cm sphere, 3.1 cm²) fizzes in an excess of
// 1 M hydrochloric acid for many minutes; granules of half the size, the same
// mass, go twice as fast at first; the toolbox's zinc powder, of a thousand
// times the surface, goes faster still. No grain's surface gives up metal
// faster than acid stirred by its own gas reaches it (magnesium ribbon, the
// fastest metal at the bench, dissolves in 1 M acid at about 1.5e-5 mol per
// second per cm²: 3 cm of ribbon, 0.04 g and some 2 cm², in about a minute).
TEST_F(TextbookFigures, ZincGranulesTakeAcidInProportionToTheirSurface)
{
    const double zinc = 3.738 / spec("Zn[s]")->molar_mass;
    // The share of the zinc left after each count of ticks, one count a line.
    auto left_after = [zinc](const char* grain_cm, const std::vector<int>& ticks) {
        std::string script = beaker_of(std::string("=Spec H2O[l] 200\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n"
                                                   "=Spec Zn[s] 3.738 ") +
                                       grain_cm + "\n");
        for (int n : ticks)
            script += "tick n=" + std::to_string(n) + "\ncontents 1\n";
        std::vector<double> shares;
        for (const std::string& line : report_lines(script))
            shares.push_back(liquid_mol(line, "Zn[s]") / zinc);
        shares.resize(ticks.size());
        return shares;
    };
    const std::vector<double> granule = left_after("1.0", {1200, 10800});
    const double halves = left_after("0.5", {1200})[0];
    const double powder = left_after("0.0001", {1200})[0];
    const double granule_used = 1.0 - granule[0];
    EXPECT_GT(granule_used, 0.0);
    EXPECT_NEAR((1.0 - halves) / granule_used, 2.0, 0.2);
    EXPECT_GT(1.0 - powder, 2.0 * granule_used);
    // Ten minutes on, the granule is still there.
    EXPECT_GT(granule[1], 0.2);
    // At most what a surface in 1 M acid can give, per cm² and second.
    EXPECT_LT(granule_used * zinc / (3.14 * 60.0), 3.5e-5);
}

// A piece of metal goes at the pace of its surface, neither in a tick nor for
// good. 3 cm of magnesium ribbon (about 0.04 g, 0.2 mm thick: the surface of
// grains three times as thick) in 50 cm³ of 1 M hydrochloric acid fizzes away
// within a minute or two (the school rate practical that times ribbon in acids
// of several strengths). A 5 mm piece of sodium (0.1 g) on water fizzes about
// for some seconds before it is gone (the demonstration of the alkali metals
// with water, RSC "Reactions of the alkali metals with water").
TEST_F(TextbookFigures, APieceOfMetalGoesAtThePaceOfItsSurface)
{
    const struct {
        const char* piece;
        const char* block;
        const char* metal;
        double grams;
        // Ticks after which more than half is left, and after which none is.
        int early;
        int late;
    } cases[] = {
        {"magnesium ribbon in acid", "=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n=Spec Mg[s] 0.04 0.06\n",
         "Mg[s]", 0.04, 100, 3600},
        {"sodium on water", "=Spec H2O[l] 100\n=Spec Na[s] 0.1 0.5\n", "Na[s]", 0.1, 10, 600},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.piece);
        const double given = c.grams / spec(c.metal)->molar_mass;
        const std::vector<std::string> lines =
            report_lines(beaker_of(c.block) + "tick n=" + std::to_string(c.early) + "\ncontents 1\ntick n=" +
                         std::to_string(c.late - c.early) + "\ncontents 1\n");
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_GT(liquid_mol(lines[0], c.metal), 0.5 * given) << lines[0];
        EXPECT_EQ(liquid_mol(lines[1], c.metal), 0.0) << lines[1];
    }
}

// A solid given no grain size reacts as one with the grains of a fresh
// entry: never without a limit, never not at all.
TEST_F(TextbookFigures, ZincGivenNoGrainSizeTakesAcidAsAFreshPowderDoes)
{
    auto left = [](const char* grain) {
        const std::string line = last_report(
            beaker_of(std::string("=Spec H2O[l] 100\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n=Spec Zn[s] 0.327 ") + grain +
                      "\n") +
            "tick n=200\ncontents 1\n");
        return liquid_mol(line, "Zn[s]");
    };
    const double fresh = left("0.00015");
    EXPECT_GT(fresh, 0.0);
    EXPECT_LT(fresh, 0.327 / spec("Zn[s]")->molar_mass);
    EXPECT_DOUBLE_EQ(left("0"), fresh);
    EXPECT_DOUBLE_EQ(left("-1"), fresh);
}

// Ammonium nitrate dissolves endothermically (its heat of solution from the
// database's heats of formation, NBS tables): 8 g in 50 cm³ of water all goes
// into solution, cooling it, and the fall in temperature times the heat
// capacity of glass and solution is the amount times that heat.
TEST_F(TextbookFigures, AmmoniumNitrateDissolvesWhollyAndCoolsTheWaterByItsHeatOfSolution)
{
    const std::vector<std::string> lines =
        report_lines(beaker_of("=Spec H2O[l] 50\n") + "contents 1\nfill 1\nSChem\n=Temp 25\n=Spec NH4NO3[su] 8 0.0001\n"
                                                      "EChem\ncontents 1\ntick n=200\ncontents 1\n");
    ASSERT_EQ(lines.size(), 3u);
    const double n = 8.0 / spec("NH4NO3[su]")->molar_mass;
    EXPECT_NEAR(liquid_mol(lines[2], "NH4+[aq]"), n, 0.01 * n) << lines[2];
    EXPECT_LT(liquid_mol(lines[2], "NH4NO3[su]"), 0.01 * n);
    // J/mol; the textbook gives +25.7 kJ/mol.
    const double heat_of_solution = spec("NH4+[aq]")->heat_of_formation + spec("NO3-[aq]")->heat_of_formation -
                                    spec("NH4NO3[su]")->heat_of_formation;
    ASSERT_NEAR(heat_of_solution, 25700.0, 3000.0);
    // Before dissolving, the salt poured in at the same temperature.
    const double fall = field(lines[1], "temperature_K") - field(lines[2], "temperature_K");
    EXPECT_NEAR(fall * field(lines[2], "heat_capacity_J_per_K"), n * heat_of_solution, 0.05 * n * heat_of_solution);
}

// At the end point of a manganate(VII) titration the first drop in excess
// keeps its pink for minutes (Vogel, "Quantitative chemical analysis"): iron(II)
// in dilute sulphuric acid titrated past its end point keeps nine tenths of the
// excess a minute on.
TEST_F(TextbookFigures, ExcessPermanganateKeepsItsColourAfterTheEndPoint)
{
    const std::vector<std::string> lines = report_lines(
        beaker_of("=Spec H2O[l] 100\n=Spec H+[aq] 1.0\n=Spec SO4--[aq] 0.5\n=Spec Fe++[aq] 0.01\n") +
        "fill 1\nSChem\n=Temp 25\n=Spec H2O[l] 10\n=Spec K+[aq] 0.025\n=Spec MnO4-[aq] 0.025\nEChem\ntick n=20\n"
        "contents 1\ntick n=1200\ncontents 1\n");
    ASSERT_EQ(lines.size(), 2u);
    // MnO4- + 5Fe2+ + 8H+: 0.001 mol of iron(II) takes 0.0002 mol of the
    // 0.00025 given.
    const double excess = 0.00025 - 0.001 / 5.0;
    EXPECT_LT(liquid_mol(lines[0], "Fe++[aq]"), 1e-6) << lines[0];
    EXPECT_NEAR(liquid_mol(lines[0], "MnO4-[aq]"), excess, 0.05 * excess) << lines[0];
    EXPECT_GT(liquid_mol(lines[1], "MnO4-[aq]"), 0.9 * excess) << lines[1];
}

}  // namespace
