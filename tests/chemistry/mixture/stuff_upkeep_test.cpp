#include <cmath>

#include <gmock/gmock.h>

#include "chemistry/constants.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species_set.h"
#include "stuff_fixture.h"

using chemistry::MixtureKind;
using chemistry::PhaseChange;
using chemistry::Stuff;
using chemistry::StuffComponent;
using chemistry::StuffReaction;

TEST_F(StuffTest, AddMassReportsAppearanceAndNeverGoesNegative)
{
    struct Case {
        double before;  // < 0: no entry
        double added;
        int result;
        double after;
    };
    const Case cases[] = {
        {-1.0, 0.5, 1, 0.5}, {5e-8, 0.5, 1, 0.5 + 5e-8}, {1.0, 0.5, 0, 1.5},
        {1.0, -3.0, 0, 0.0}, {5e-8, -1e-9, 0, 0.0},      {1.0, -0.25, 0, 0.75},
    };
    for (const Case& c : cases) {
        Stuff stuff;
        if (c.before >= 0.0)
            stuff.add_mass(spec("Na+[aq]"), c.before, 0.0);
        stuff.totals_current = true;
        EXPECT_EQ(stuff.add_mass(spec("Na+[aq]"), c.added, 0.0), c.result) << c.before << " " << c.added;
        EXPECT_DOUBLE_EQ(stuff.mass_of(spec("Na+[aq]")), c.after);
        EXPECT_FALSE(stuff.totals_current);
    }
}

TEST_F(StuffTest, PowderParticlesGrowWithCoarserAndTakeFinerPowder)
{
    struct Case {
        double size;
        double expected;
    };
    for (Case c : {Case{0.002, 0.002}, Case{0.0005, 0.0005}}) {
        Stuff stuff;
        stuff.add_mass(spec("NaCl[su]"), 2.0, 0.001);
        stuff.add_mass(spec("NaCl[su]"), 2.0, c.size);
        EXPECT_DOUBLE_EQ(stuff.entries[0].particle_size, c.expected);
    }
    Stuff dissolving;
    dissolving.add_mass(spec("NaCl[su]"), 2.0, 0.001);
    dissolving.add_mass(spec("NaCl[su]"), -1.0, 0.0);
    EXPECT_DOUBLE_EQ(dissolving.entries[0].particle_size, 0.0005);
}

TEST_F(StuffTest, DropTracesKeepsWaterIonsSourcesAndWhatFollowsASource)
{
    Stuff stuff;
    stuff.entries = {
        {.species = spec("Na+[aq]"), .mass = 5e-9},
        {.species = spec("H2O[l]"), .mass = 5e-9},
        {.species = spec("Cl-[aq]"), .mass = 0.0},
        {.species = spec("H+[aq]"), .mass = 5e-9},
        {.species = spec("I-[aq]"), .mass = 5e-9, .source_strength = 0.02},
        {.species = spec("OH-[aq]"), .mass = 5e-9},
        {.species = spec("Br-[aq]"), .mass = 0.0, .is_source = true},
        {.species = spec("Fe++[aq]"), .mass = 5e-9},
    };
    stuff.water_index = 1;
    stuff.hydrogen_index = 3;
    stuff.hydroxide_index = 5;
    EXPECT_EQ(stuff.drop_traces(), 1);
    std::vector<std::string> kept;
    for (const StuffComponent& entry : stuff.entries)
        kept.push_back(entry.species->formula);
    EXPECT_THAT(kept, testing::ElementsAre("H2O", "H+", "I-", "OH-", "Br-", "Fe++"));
    EXPECT_EQ(stuff.water_index, 0);
    EXPECT_EQ(stuff.hydrogen_index, 1);
    EXPECT_EQ(stuff.hydroxide_index, 3);
    EXPECT_EQ(stuff.drop_traces(), 0);
}

TEST_F(StuffTest, ClassifyAndPhaseChangesOverMixtures)
{
    // Water boils at 373 K and ice melts at 273 K; the records stand for the
    // reactions the search would bind.
    auto boiling = [&] {
        StuffReaction r;
        r.phase_change = PhaseChange{.on_heating = true,
                                     .transition_temperature = 373.0,
                                     .reactant = spec("H2O[l]"),
                                     .product = spec("H2O[g]"),
                                     .enthalpy_change = 40700.0,
                                     .gas_product = true};
        return r;
    };
    auto ethanol_boiling = [&] {
        StuffReaction r;
        r.phase_change = PhaseChange{.transition_temperature = 351.0,
                                     .reactant = spec("C2H5OH[l]"),
                                     .product = nullptr,
                                     .enthalpy_change = 38600.0,
                                     .gas_product = true};
        return r;
    };
    struct Case {
        const char* name;
        std::vector<std::pair<const chemistry::Species*, double>> masses;
        MixtureKind kind;
        double change_up;  // with the two boiling records
    };
    const double salt = 2 * 0.1;  // mol/L of ions from 0.1 mol/L NaCl
    const Case cases[] = {
        {"salt solution",
         {{spec("H2O[l]"), 100.0}, {spec("Na+[aq]"), 0.2299}, {spec("Cl-[aq]"), 0.3545}},
         MixtureKind::solution,
         373.0 + 0.52 * salt},
        {"water alone, made a solution by its own ions", {{spec("H2O[l]"), 10.0}}, MixtureKind::solution, 373.0},
        {"water with its ions", {{spec("H2O[l]"), 10.0}, {spec("OH-[aq]"), 1.7e-8}, {spec("H+[aq]"), 1e-9}},
         MixtureKind::solution, 373.0},
        {"ethanol, a little powder", {{spec("C2H5OH[l]"), 10.0}, {spec("NaCl[su]"), 1.0}}, MixtureKind::liquid, 351.0},
        {"ethanol, much powder", {{spec("C2H5OH[l]"), 10.0}, {spec("NaCl[su]"), 20.0}}, MixtureKind::solid, 351.0},
        {"gases only", {{spec("O2[g]"), 0.3}, {spec("N2[g]"), 1.1}}, MixtureKind::gas, 5000.0},
        {"nothing", {}, MixtureKind::gas, 5000.0},
    };
    for (const Case& c : cases) {
        Stuff stuff;
        for (auto [s, m] : c.masses)
            stuff.add_mass(s, m, 0.001);
        stuff.recalculate();
        stuff.classify();
        EXPECT_EQ(stuff.kind, c.kind) << c.name;

        stuff.find_phase_changes();
        EXPECT_EQ(stuff.change_up_temperature, 5000.0) << c.name;
        EXPECT_EQ(stuff.change_up_species, nullptr) << c.name;

        stuff.reactions = {boiling(), ethanol_boiling()};
        stuff.find_phase_changes();
        EXPECT_NEAR(stuff.change_up_temperature, c.change_up, 1e-3) << c.name;
        EXPECT_DOUBLE_EQ(stuff.last_meltboil_temperature, 351.0) << c.name;
        if (c.change_up < 5000.0) {
            EXPECT_TRUE(stuff.change_up_is_boiling) << c.name;
            EXPECT_NE(stuff.change_up_species, nullptr) << c.name;
        }
    }
}

TEST_F(StuffTest, FreezingPointFallsAndReverseChangesNeedAnActiveRecord)
{
    auto solution = mixture({{spec("H2O[l]"), 100.0}, {spec("Na+[aq]"), 2.299}});
    ASSERT_NEAR(solution->total_concentration, 1.0, 1e-3);
    solution->entries.push_back({.species = spec("NaCl[su]"), .mass = 0.5});
    StuffReaction melting;
    melting.phase_change = PhaseChange{.transition_temperature = 273.0,
                                       .reactant = spec("NaCl[su]"),
                                       .product = spec("H2O[l]")};
    StuffReaction freezing;
    freezing.phase_change = PhaseChange{.on_heating = false,
                                        .transition_temperature = 273.0,
                                        .reactant = spec("H2O[l]"),
                                        .product = spec("NaCl[su]")};
    solution->reactions = {melting, freezing};
    solution->find_phase_changes();
    EXPECT_NEAR(solution->change_up_temperature, 273.0 - 1.86 * solution->total_concentration, 1e-9);
    EXPECT_FALSE(solution->change_up_is_boiling);
    EXPECT_FALSE(solution->change_down_is_freezing);

    solution->reactions[1].active = true;
    solution->find_phase_changes();
    EXPECT_TRUE(solution->change_down_is_freezing);
}

TEST_F(StuffTest, RecalculationRunsOncePerChange)
{
    chemistry::StandaloneVessel beaker(200.0, 0.5, 298.0);
    chemistry::StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &beaker);
    liquid.take(mixture({{spec("H2O[l]"), 50.0}, {spec("NaCl[su]"), 2.165}}));
    Stuff& stuff = *liquid.give_stuff();
    int redraws = liquid.redraw_requests;
    stuff.recalculate();
    EXPECT_EQ(liquid.redraw_requests, redraws);

    stuff.add_mass(spec("Na+[aq]"), 2.299, 0.0);
    stuff.add_mass(spec("Cl-[aq]"), 3.545, 0.0);
    stuff.recalculate();
    stuff.recalculate();
    EXPECT_EQ(liquid.redraw_requests, redraws + 1);
    EXPECT_DOUBLE_EQ(stuff.volume, 51.0);
    EXPECT_NEAR(stuff.mass, 50.0 + 2.165 + 2.299 + 3.545, 1e-6);  // and a trace of H+ and OH-
    EXPECT_NEAR(stuff.find_entry(spec("Na+[aq]"))->concentration, 2.0, 1e-3);  // in 50 cm³ of water
    EXPECT_NEAR(stuff.total_concentration, 4.0, 1e-3);
    EXPECT_NEAR(stuff.conductivity, 0.1 * (50.1 + 76.3) * 2.0, 1e-3);  // S/m from S cm²/mol and mol/L
    EXPECT_EQ(beaker.redraw_requests, 1);  // the volume moved 51 cm³ from its last drawing
}

TEST_F(StuffTest, GasVolumeFollowsTheVesselTemperature)
{
    chemistry::StandaloneVessel flask(1000.0, 0.5, 350.0);
    chemistry::StandaloneContents space(chemistry::ContentsHost::Kind::gas_space, &flask);
    double moles = 0.01;
    space.take(mixture({{spec("O2[g]"), moles * spec("O2[g]")->molar_mass}}));
    Stuff& gas = *space.give_stuff();
    gas.totals_current = false;
    gas.recalculate();
    EXPECT_NEAR(gas.volume, moles * chemistry::molar_gas_volume(flask.temperature()), 1e-9);
    EXPECT_TRUE(gas.has_gas);
    EXPECT_FALSE(gas.has_liquid);
}

TEST_F(StuffTest, ConcentrationMeasuresAndQueries)
{
    auto s = mixture({{spec("H2O[l]"), 1000.0}, {spec("Na+[aq]"), 22.99}, {spec("Cl-[aq]"), 3.545}});
    const auto* na = spec("Na+[aq]");
    const auto* cl = spec("Cl-[aq]");
    const auto* ag = spec("Ag+[aq]");
    const auto* water = spec("H2O[l]");
    double c_na = s->find_entry(na)->concentration;
    double c_cl = s->find_entry(cl)->concentration;
    EXPECT_NEAR(s->concentration_product(na, 1, cl, 2, water, 1), c_na * c_cl * c_cl, 1e-15);
    EXPECT_DOUBLE_EQ(s->concentration_product(na, 1, ag, 1, nullptr, 0), 0.0);  // no silver yet
    EXPECT_DOUBLE_EQ(s->concentration_product(na, 1, water, 1, nullptr, 0), c_na);
    EXPECT_DOUBLE_EQ(s->concentration_quotient(na, 1, cl, 1, ag, 1), 1e20);
    EXPECT_DOUBLE_EQ(s->concentration_quotient(ag, 1, cl, 1, na, 1), 0.0);
    EXPECT_NEAR(s->concentration_quotient(na, 2, cl, 1, na, 1), c_na * c_cl, 1e-15);

    EXPECT_FALSE(s->lacks_water());
    EXPECT_FALSE(s->has_coloured_gas());
    EXPECT_FALSE(s->shows_brown_ring());
    s->add_mass(spec("Fe++[aq]"), 0.1, 0.0);
    s->add_mass(spec("SO4--[aq]"), 0.1, 0.0);
    s->add_mass(spec("NO3-[aq]"), 0.1, 0.0);
    s->ph_now = 3.0;
    EXPECT_TRUE(s->shows_brown_ring());

    Stuff air;
    air.add_mass(spec("Cl2[g]"), 0.1, 0.0);
    air.entries.push_back({.species = water, .mass = 0.0, .source_strength = 1.0, .is_source = true});
    air.recalculate();
    EXPECT_TRUE(air.has_coloured_gas());
    EXPECT_FALSE(air.lacks_water());
    EXPECT_FALSE(air.has_water_vapour_source());  // not a gas until classified as one
    air.kind = MixtureKind::gas;
    EXPECT_TRUE(air.has_water_vapour_source());
}

TEST_F(StuffTest, ReactionReportsGiveThePendingWaterReactionThenActiveRecords)
{
    auto s = mixture({{spec("H2O[l]"), 10.0}, {spec("Na+[aq]"), 1.0}});
    auto* fake = reinterpret_cast<chemistry::Reaction*>(&*s);
    StuffReaction idle;
    StuffReaction running{.reaction = fake, .active = true, .reactant_count = 2};
    running.reactant_entries = {0, 1};
    running.reactant_coefficients = {1, 2};
    running.step = 0.5;
    s->reactions = {idle, running};
    s->pending_water_reaction = fake;
    s->pending_water_amount = 0.125;

    double amount = -1.0;
    EXPECT_EQ(s->next_reaction_report(amount), fake);
    EXPECT_DOUBLE_EQ(amount, 0.125);
    EXPECT_EQ(s->next_reaction_report(amount), fake);
    EXPECT_DOUBLE_EQ(amount, (spec("H2O[l]")->molar_mass * 1 + spec("Na+[aq]")->molar_mass * 2) * 0.5);
    EXPECT_EQ(s->next_reaction_report(amount), nullptr);
    EXPECT_DOUBLE_EQ(amount, 0.0);
}

TEST_F(StuffTest, StrongestCounterIonSkipsTheEquationsOwnSpecies)
{
    using chemistry::SpeciesSet;
    auto s = mixture({{spec("H2O[l]"), 1000.0},
                      {spec("Na+[aq]"), 2.299},
                      {spec("Ag+[aq]"), 10.787},
                      {spec("NO3-[aq]"), 6.2},
                      {spec("Cl-[aq]"), 0.3545}});
    const SpeciesSet none({});
    // A positive side needs an anion: nitrate is the most concentrated.
    EXPECT_EQ(s->strongest_counter_ion(+1, none, none), spec("NO3-[aq]"));
    EXPECT_EQ(s->strongest_counter_ion(-1, none, none), spec("Ag+[aq]"));
    const chemistry::Species* silver_ion[] = {spec("Ag+[aq]")};
    const SpeciesSet silver(silver_ion);
    EXPECT_EQ(s->strongest_counter_ion(-1, silver, none), spec("Na+[aq]"));
    EXPECT_EQ(s->strongest_counter_ion(-1, none, silver), spec("Na+[aq]"));
    // Water always holds its own ions; a mixture without water offers none.
    auto water = mixture({{spec("H2O[l]"), 100.0}});
    EXPECT_EQ(water->strongest_counter_ion(+1, none, none), spec("OH-[aq]"));
    auto ethanol = mixture({{spec("C2H5OH[l]"), 100.0}});
    EXPECT_EQ(ethanol->strongest_counter_ion(+1, none, none), nullptr);
}

TEST_F(StuffTest, RemovingTheLiquidSpeciesLeavesSolutesAndGases)
{
    // What a filter paper soaks up: the water, other liquids and the powder go;
    // the dissolved salt and the gas stay, their indexes found again.
    auto stuff = mixture({{spec("H2O[l]"), 50.0},
                          {spec("C2H5OH[l]"), 5.0},
                          {spec("NaCl[su]"), 2.0},
                          {spec("Na+[aq]"), 0.23},
                          {spec("Cl-[aq]"), 0.355},
                          {spec("O2[g]"), 0.01}});
    stuff->remove_liquid_species();
    for (const chemistry::StuffComponent& entry : stuff->entries) {
        EXPECT_NE(entry.species->phase, chemistry::Phase::liquid) << entry.species->formula;
        EXPECT_NE(entry.species->phase, chemistry::Phase::solid_compound) << entry.species->formula;
    }
    EXPECT_DOUBLE_EQ(stuff->mass_of(spec("Na+[aq]")), 0.23);
    EXPECT_DOUBLE_EQ(stuff->mass_of(spec("Cl-[aq]")), 0.355);
    EXPECT_DOUBLE_EQ(stuff->mass_of(spec("O2[g]")), 0.01);
    EXPECT_EQ(stuff->water_index, -1);
    ASSERT_GE(stuff->hydrogen_index, 0);
    EXPECT_EQ(stuff->entries[stuff->hydrogen_index].species, spec("H+[aq]"));
    ASSERT_GE(stuff->hydroxide_index, 0);
    EXPECT_EQ(stuff->entries[stuff->hydroxide_index].species, spec("OH-[aq]"));
}

