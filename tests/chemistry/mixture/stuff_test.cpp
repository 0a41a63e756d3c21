#include "chemistry/mixture/stuff.h"

#include <cmath>
#include <filesystem>

#include <gmock/gmock.h>

#include "chemistry/constants.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/toolbox_reagents.h"
#include "stuff_fixture.h"
#include "support/fatal_message.h"

using chemistry::BottleReagent;
using chemistry::MixtureKind;
using chemistry::PortionMode;
using chemistry::Stuff;
using testing::DoubleNear;
using testing::ElementsAre;
using testing::HasSubstr;

TEST_F(StuffTest, TapWaterDataFormKeepsItsWaterAndIons)
{
    for (const char* end : {"EChem", "Echem"}) {
        auto tap = read_block(std::string("=Spec H2O[l] 5.0\n=Spec H+[aq] 1.0e-7\n=Spec OH-[aq] 1.0e-7\n") + end +
                              "\n");
        EXPECT_EQ(next_identifier, "Next");
        EXPECT_TRUE(errors.empty());
        ASSERT_EQ(tap->entries.size(), 3u);
        const auto& h = *spec("H+[aq]");
        const auto& oh = *spec("OH-[aq]");
        EXPECT_DOUBLE_EQ(tap->entries[0].mass, 5.0);
        EXPECT_DOUBLE_EQ(tap->entries[1].mass, h.molar_mass * 1e-7 * 5.0 * 0.001);
        EXPECT_DOUBLE_EQ(tap->entries[2].mass, oh.molar_mass * 1e-7 * 5.0 * 0.001);
        EXPECT_EQ(tap->water_index, 0);
        EXPECT_EQ(tap->hydrogen_index, 1);
        EXPECT_EQ(tap->hydroxide_index, 2);
        EXPECT_TRUE(tap->totals_current);
        EXPECT_NEAR(tap->volume, 5.0, 1e-6);
        EXPECT_NEAR(tap->entries[1].concentration, 1e-7, 1e-12);
    }
}

// Molecular solutes displace their volume at their density; ions, whose
// partial molar volumes are close to nothing, leave the water as given.
TEST_F(StuffTest, DataFormDisplacesWaterByMolecularSolutesOnly)
{
    const struct {
        const char* solutes;
        const char* formula;
        double concentration;
        double density;
    } cases[] = {
        {"=Spec Na+[aq] 1.0\n=Spec Cl-[aq] 1.0\n", nullptr, 0.0, 1.0},
        {"=Spec H+[aq] 1.0\n=Spec NO3-[aq] 1.0\n", nullptr, 0.0, 1.0},
        {"=Spec I2[aq] 0.01\n", "I2[aq]", 0.01, 1.0},
        {"=Spec C2H5OH[l] 2.0\n", "C2H5OH[l]", 2.0, 0.789},
    };
    for (const auto& c : cases) {
        auto stuff = read_block(std::string("=Spec H2O[l] 50\n") + c.solutes + "EChem\n");
        double displaced = c.formula ? spec(c.formula)->molar_mass / (c.density * 1000.0) * c.concentration * 50.0 : 0.0;
        EXPECT_NEAR(stuff->entries[0].mass, 50.0 - displaced, 1e-6) << c.solutes;
    }
}

TEST_F(StuffTest, DataFormReadsTemperatureAdditivesSolidsAndGasFractions)
{
    auto solid = read_block("=Temp 25\n=Ind \"Litmus\"\n=Ind \"Starch\"\n=Spec CaCO3 [su] 2.5 0.004\nEChem\n");
    EXPECT_DOUBLE_EQ(solid->own_temperature, 298.0);
    EXPECT_TRUE(solid->has_indicator);
    EXPECT_EQ(solid->indicator, chemistry::indicators.find("Litmus"));
    EXPECT_TRUE(solid->starch);
    ASSERT_EQ(solid->entries.size(), 1u);
    EXPECT_DOUBLE_EQ(solid->entries[0].mass, 2.5);
    EXPECT_DOUBLE_EQ(solid->entries[0].particle_size, 0.004);
    EXPECT_EQ(solid->kind, MixtureKind::solid);

    // The gases fill the block's volume at its own temperature, wherever the
    // temperature line stands.
    auto air = read_block("=Spec O2[g] 0.21\n=Spec N2[g] 0.79\n=Temp 50\nEChem\n", 1000.0);
    EXPECT_TRUE(air->is_gas);
    EXPECT_EQ(air->kind, MixtureKind::gas);
    EXPECT_NEAR(air->volume, 1000.0, 1e-9);
    EXPECT_NEAR(air->entries[0].mass, spec("O2[g]")->molar_mass * 210.0 / chemistry::molar_gas_volume(323.0), 1e-12);
}

TEST_F(StuffTest, DataFormReportsBadLinesAndKeepsTheRest)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"=Spec Xy[aq] 1.0", "Unknown substance Xy[aq] in Stuff"},
        {"=Spec NaClNaClNaClNaClNaCl[su] 1.0 0.1", "Unknown substance NaClNaClNaClNaClNaC in Stuff"},
        {"=Ind \"Blue\"", "Unknown indicator Blue"},
    };
    for (const Case& c : cases) {
        auto stuff = read_block(std::string("=Spec H2O[l] 10\n") + c.line + "\n=Spec Na+[aq] 0.5\nEChem\n");
        ASSERT_FALSE(errors.empty()) << c.line;
        EXPECT_THAT(errors.back(), HasSubstr(c.message));
        EXPECT_EQ(next_identifier, "Next");
        EXPECT_TRUE(stuff->contains(spec("Na+[aq]"))) << c.line;
    }

    auto stuff = read_block("=Spec H2O[l] 10\n=Colour 3\n");
    ASSERT_FALSE(errors.empty());
    EXPECT_THAT(errors.front(), HasSubstr("Unknown identifier =Colour in Stuff"));
    EXPECT_EQ(stuff->entries.size(), 3u);  // the water and its own H+ and OH-
}

TEST_F(StuffTest, DataFormRefusesDamagedAmountsSizesAndTemperatures)
{
    struct Case {
        const char* line;
        const char* message;
    };
    const Case cases[] = {
        {"=Spec NaCl[su] -2.0 0.1", "Bad amount of NaCl[su] in Stuff"},
        {"=Spec Cl-[aq] -0.5", "Bad amount of Cl-[aq] in Stuff"},
        {"=Spec Cl-[aq] 1e307", "Bad amount of Cl-[aq] in Stuff"},
        {"=Spec C2H5OH[l] -1", "Bad amount of C2H5OH[l] in Stuff"},
        {"=Spec NaCl[su] 2.0 -0.5", "Bad particle size of NaCl[su] in Stuff"},
        {"=Spec NaCl[su] 2.0 -1e-9", "Bad particle size of NaCl[su] in Stuff"},
        {"=Temp -300", "Temperature out of range in Stuff"},
        {"=Temp 1e6", "Temperature out of range in Stuff"},
    };
    for (const Case& c : cases) {
        auto stuff = read_block(std::string("=Spec H2O[l] 10\n") + c.line + "\n=Spec Na+[aq] 0.5\nEChem\n");
        ASSERT_EQ(errors.size(), 1u) << c.line;
        EXPECT_THAT(errors.front(), HasSubstr(c.message)) << c.line;
        EXPECT_THAT(errors.front(), HasSubstr("Line=3")) << errors.front();
        EXPECT_EQ(next_identifier, "Next");
        // Only the damaged line is left out.
        EXPECT_EQ(stuff->entries.size(), 4u) << c.line;
        EXPECT_TRUE(stuff->contains(spec("Na+[aq]"))) << c.line;
        EXPECT_DOUBLE_EQ(stuff->own_temperature, 298.0) << c.line;
        EXPECT_TRUE(std::isfinite(stuff->mass) && std::isfinite(stuff->volume)) << c.line;
    }

    // A product made before it has particles, and a powder, stand as they are.
    std::filesystem::remove("errors.txt");
    auto sound = read_block("=Spec H2O[l] 10\n=Spec NaCl[su] 0 -1\n=Spec CaCO3[su] 0.5 0.01\n=Temp 80\nEChem\n");
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_DOUBLE_EQ(sound->find_entry(spec("NaCl[su]"))->particle_size, -1.0);
    EXPECT_DOUBLE_EQ(sound->own_temperature, 353.0);
}

TEST_F(StuffTest, AqueousSpeciesBeforeWaterIsFatal)
{
    using chemistry::DataFile;
    DataFile in(chemistry::DataSource::in_memory("min.kmf", "SChem\n=Spec Na+[aq] 1\n=Spec H2O[l] 5\nEChem\n"),
                DataFile::Mode::strict);
    in.read_identifier();
    EXPECT_THAT(test_support::fatal_message([&] { Stuff stuff(in, 0.0); }),
                HasSubstr("Aqueous species without water"));
}

TEST_F(StuffTest, SolutionBottleCompletesTheWaterIons)
{
    struct Case {
        const char* solute;
        const char* added;
        double added_molar_mass;
    };
    const Case cases[] = {
        {"Na+[aq]", nullptr, 0.0},
        {"H+[aq]", "OH-[aq]", 17.008},
        {"OH-[aq]", "H+[aq]", 1.008},
    };
    for (const Case& c : cases) {
        BottleReagent bottle;
        bottle.solution = true;
        bottle.temperature = 293.0;
        bottle.components = {{spec("H2O[l]"), 100.0, 0.0}, {spec(c.solute), 0.1, 0.0}};
        Stuff stuff(bottle, 0.0, 2.0);
        EXPECT_DOUBLE_EQ(stuff.own_temperature, 293.0);
        EXPECT_DOUBLE_EQ(stuff.mass_of(spec(c.solute)), 100.0 * 0.001 * 0.1 * spec(c.solute)->molar_mass * 2.0);
        if (!c.added) {
            EXPECT_EQ(stuff.entries.size(), 4u);
            EXPECT_DOUBLE_EQ(stuff.mass_of(spec("OH-[aq]")), 100.0 * 1.7008e-9);
            EXPECT_DOUBLE_EQ(stuff.mass_of(spec("H+[aq]")), 100.0 * 1.008e-10);
            EXPECT_EQ(stuff.kind, MixtureKind::solution);
            continue;
        }
        ASSERT_EQ(stuff.entries.size(), 3u) << c.solute;
        EXPECT_EQ(stuff.entries[2].species, spec(c.added));
        // The ionic product of water at 0.2 mol/L of the bottle's own ion.
        EXPECT_DOUBLE_EQ(stuff.entries[2].mass, 100.0 * 0.001 * (1e-14 / 0.2) * c.added_molar_mass);
    }
}

TEST_F(StuffTest, ASolutionDilutedToNothingIsWaterWithItsOwnIons)
{
    // Hydrochloric acid, an alkali and a salt at strength 0: pure water, pH 7.
    for (const char* solute : {"H+[aq]", "OH-[aq]", "Na+[aq]"}) {
        SCOPED_TRACE(solute);
        BottleReagent bottle;
        bottle.solution = true;
        bottle.temperature = 298.0;
        bottle.components = {{spec("H2O[l]"), 100.0, 0.0}, {spec(solute), 1.0, 0.0}};
        if (std::string(solute) == "H+[aq]")
            bottle.components.push_back({spec("Cl-[aq]"), 1.0, 0.0});
        Stuff stuff(bottle, 50.0, 0.0);
        EXPECT_NEAR(stuff.volume, 50.0, 1e-9);
        const double water = stuff.mass_of(spec("H2O[l]"));
        EXPECT_NEAR(water, 50.0, 0.5);
        EXPECT_NEAR(stuff.mass, water, 1e-6);
        EXPECT_DOUBLE_EQ(stuff.mass_of(spec("OH-[aq]")), water * 1.7008e-9);
        EXPECT_DOUBLE_EQ(stuff.mass_of(spec("H+[aq]")), water * 1.008e-10);
    }
}

TEST_F(StuffTest, StarchAndYeastBottlesArePinchesAndAskedVolumesScale)
{
    for (const char* additive : {"Starch", "Yeast"}) {
        BottleReagent bottle;
        bottle.indicator = additive;
        bottle.components = {{spec("H2O[l]"), 50.0, 0.0}, {spec("CaCO3[su]"), 4.0, 0.002}};
        Stuff stuff(bottle, 0.0, 1.0);
        EXPECT_EQ(stuff.starch, additive == std::string("Starch"));
        EXPECT_EQ(stuff.yeast, additive == std::string("Yeast"));
        EXPECT_DOUBLE_EQ(stuff.mass_of(spec("H2O[l]")), 0.5);
        EXPECT_DOUBLE_EQ(stuff.mass_of(spec("CaCO3[su]")), 0.04);
        EXPECT_DOUBLE_EQ(stuff.entries[1].particle_size, 0.002);
    }

    BottleReagent ethanol;
    ethanol.components = {{spec("C2H5OH[l]"), 7.89, 0.0}};
    Stuff asked(ethanol, 25.0, 1.0);
    EXPECT_NEAR(asked.volume, 25.0, 1e-9);
    EXPECT_NEAR(asked.mass, 25.0 * 0.789, 1e-9);
    EXPECT_EQ(asked.kind, MixtureKind::liquid);

    BottleReagent unknown;
    unknown.indicator = "Purple";
    EXPECT_EQ(test_support::fatal_message([&] { Stuff s(unknown, 0.0, 1.0); }), "Unknown indicator Purple");
}

TEST_F(StuffTest, ToolboxGasIs200CubicCentimetresAtRoomTemperature)
{
    Stuff oxygen(chemistry::GasReagent{spec("O2[g]")});
    EXPECT_EQ(oxygen.kind, MixtureKind::gas);
    EXPECT_DOUBLE_EQ(oxygen.volume, 200.0);
    EXPECT_DOUBLE_EQ(oxygen.mass, spec("O2[g]")->molar_mass * 200.0 / chemistry::molar_gas_volume(298.0));
}

TEST_F(StuffTest, PortionsCopyScaleAndLeaveSolidsAndSourcesBehind)
{
    auto source = std::make_unique<Stuff>();
    source->entries.push_back({.species = spec("Cu[s]"), .mass = 3.0});
    source->add_mass(spec("H2O[l]"), 100.0, 0.0);
    source->add_mass(spec("NaCl[su]"), 2.0, 0.01);
    source->add_mass(spec("Na+[aq]"), 0.23, 0.0);
    source->entries.push_back({.species = spec("Cl-[aq]"), .mass = 1.0, .source_strength = 1.0, .is_source = true});
    source->indicator = chemistry::indicators.find("Litmus");
    source->has_indicator = true;
    source->recalculate();

    Stuff half(*source, source->volume / 2, PortionMode::copy);
    EXPECT_EQ(half.entries.size(), 5u);  // with the water's own H+ and OH-
    EXPECT_FALSE(half.contains(spec("Cu[s]")));
    EXPECT_FALSE(half.contains(spec("Cl-[aq]")));
    EXPECT_DOUBLE_EQ(half.mass_of(spec("H2O[l]")), 50.0);
    EXPECT_DOUBLE_EQ(half.mass_of(spec("NaCl[su]")), 1.0);
    EXPECT_EQ(half.water_index, 0);
    EXPECT_TRUE(half.has_indicator);
    EXPECT_EQ(half.owner, nullptr);

    Stuff filtrate(*source, 0.0, PortionMode::liquid);
    EXPECT_DOUBLE_EQ(filtrate.mass_of(spec("NaCl[su]")), 0.0);
    EXPECT_DOUBLE_EQ(filtrate.mass_of(spec("H2O[l]")), 100.0);

    // The scratch copy keeps the source's concentrations and its entries'
    // places; it is never recalculated.
    Stuff scratch(*source, source->volume / 4, PortionMode::half_redox);
    EXPECT_FALSE(scratch.has_indicator);
    EXPECT_FALSE(scratch.totals_current);
    EXPECT_DOUBLE_EQ(scratch.entries[2].concentration, source->entries[3].concentration);
    EXPECT_EQ(scratch.water_index, 0);
    EXPECT_EQ(scratch.entries[scratch.water_index].species, spec("H2O[l]"));
}

TEST_F(StuffTest, PortionOfAVolumelessSourceTakesItWhole)
{
    auto powder = mixture({{spec("NaCl[su]"), 0.0}});
    powder->entries[0].mass = 5.0;
    powder->volume = 0.0;
    for (double asked : {0.0, 10.0}) {
        Stuff portion(*powder, asked, PortionMode::copy);
        EXPECT_DOUBLE_EQ(portion.mass_of(spec("NaCl[su]")), 5.0) << asked;
    }
}

TEST_F(StuffTest, AssignmentCopiesEverythingButTheOwner)
{
    chemistry::StandaloneVessel beaker(100.0, 0.5, 298.0);
    chemistry::StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &beaker);
    liquid.take(mixture({{spec("H2O[l]"), 20.0}, {spec("NaCl[su]"), 1.0}}));
    Stuff& held = *liquid.give_stuff();
    held.entries.push_back({.species = spec("Cu[s]"), .mass = 2.0});
    held.reactions.push_back({.step = 0.25});
    held.totals_current = false;
    held.recalculate();

    const Stuff& same = held;
    held = same;
    EXPECT_EQ(held.entries.size(), 5u);  // with the water's own H+ and OH-
    EXPECT_EQ(held.owner, &liquid);

    Stuff copy;
    copy = held;
    EXPECT_EQ(copy.entries.size(), 5u);
    EXPECT_DOUBLE_EQ(copy.mass_of(spec("Cu[s]")), 2.0);
    EXPECT_DOUBLE_EQ(copy.volume, held.volume);
    ASSERT_EQ(copy.reactions.size(), 1u);
    EXPECT_DOUBLE_EQ(copy.reactions[0].step, 0.25);
    EXPECT_EQ(copy.owner, nullptr);
}

TEST_F(StuffTest, ComplexityWarningOnEveryGrowthPastFortyEntriesInAVessel)
{
    std::vector<std::unique_ptr<chemistry::Species>> extra;
    for (int i = 0; i < 61; ++i) {
        extra.push_back(std::make_unique<chemistry::Species>("Q" + std::to_string(i), chemistry::Phase::aqueous));
        extra.back()->molar_mass = 10.0;
    }
    chemistry::StandaloneVessel beaker(100.0, 0.5, 298.0);
    chemistry::StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &beaker);
    liquid.take(std::make_unique<Stuff>());
    Stuff free_mixture;
    std::vector<std::size_t> warned_at;
    for (int i = 0; i < 61; ++i) {
        std::size_t before = test_support::warnings().size();
        liquid.give_stuff()->add_mass(extra[i].get(), 1.0, 0.0);
        free_mixture.add_mass(extra[i].get(), 1.0, 0.0);
        if (test_support::warnings().size() != before)
            warned_at.push_back(i + 1);
    }
    EXPECT_THAT(warned_at, ElementsAre(41, 61));
    EXPECT_THAT(test_support::warnings().back(), HasSubstr("This mixture is very complex"));
    EXPECT_EQ(liquid.give_stuff()->entry_capacity, 80);
    EXPECT_EQ(free_mixture.entry_capacity, 80);
}

TEST_F(StuffTest, VesselTemperatureAndHeatFollowTheHeldMixture)
{
    chemistry::StandaloneVessel beaker(100.0, 0.5, 300.0);
    {
        chemistry::StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &beaker);
        auto water = mixture({{spec("H2O[l]"), 10.0}});
        water->own_temperature = 340.0;
        liquid.take(std::move(water));
        // The water's own ions add a trace of heat capacity.
        EXPECT_NEAR(beaker.heat_capacity(), 141.8, 1e-6);
        EXPECT_NEAR(beaker.temperature(), (100.0 * 300.0 + 41.8 * 340.0) / 141.8, 1e-6);
        EXPECT_DOUBLE_EQ(liquid.give_stuff()->temperature(), beaker.temperature());

        Stuff portion(*liquid.give_stuff(), 5.0, PortionMode::copy);
        EXPECT_DOUBLE_EQ(portion.own_temperature, beaker.temperature());
    }
    EXPECT_DOUBLE_EQ(beaker.heat_capacity(), 100.0);
    EXPECT_NEAR(beaker.temperature(), (100.0 * 300.0 + 41.8 * 340.0) / 141.8, 1e-6);
}
