// Mixing, removal and gas exchange of mixtures.

#include <memory>

#include <gtest/gtest.h>

#include "chemistry/mixture/atmosphere.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "stuff_fixture.h"

namespace {

using chemistry::ContentsHost;
using chemistry::MixtureKind;
using chemistry::RemoveResult;
using chemistry::SplitPhase;
using chemistry::StandaloneContents;
using chemistry::StandaloneVessel;
using chemistry::Stuff;

class StuffMixingTest : public StuffTest {
protected:
    // A gas mixture of the given masses, g.
    static std::unique_ptr<Stuff> gas(std::initializer_list<std::pair<const chemistry::Species*, double>> masses)
    {
        auto stuff = std::make_unique<Stuff>();
        stuff->is_gas = true;
        for (auto [s, m] : masses)
            stuff->add_mass(s, m, 0.0);
        stuff->recalculate();
        return stuff;
    }

    // A scene whose room air the test sets.
    struct Scene final : chemistry::SceneHost {
        chemistry::Atmosphere* room_air() const override { return air.get(); }
        std::unique_ptr<chemistry::Atmosphere> air;
    };

    static std::unique_ptr<chemistry::Atmosphere> air(double nitrogen, double oxygen)
    {
        auto a = std::make_unique<chemistry::Atmosphere>();
        a->is_gas = true;
        a->add_mass(spec("N2[g]"), nitrogen, 0.0);
        a->add_mass(spec("O2[g]"), oxygen, 0.0);
        a->recalculate();
        a->capacity = a->volume;
        return a;
    }
};

TEST_F(StuffMixingTest, AddingTakesAShareOfTheOtherMixture)
{
    auto salt_water = mixture({{spec("H2O[l]"), 100.0}, {spec("Na+[aq]"), 2.299}, {spec("Cl-[aq]"), 3.545}});
    double volume = salt_water->volume;

    auto all = mixture({{spec("NaCl[su]"), 1.0}});
    EXPECT_EQ(all->add(*salt_water, -1.0), 1);
    all->recalculate();
    EXPECT_DOUBLE_EQ(all->mass_of(spec("Na+[aq]")), 2.299);
    // The water ions travel even though each holds far less than 1e-7 g.
    EXPECT_DOUBLE_EQ(all->mass_of(spec("H+[aq]")), salt_water->mass_of(spec("H+[aq]")));
    EXPECT_EQ(all->kind, MixtureKind::solution);

    auto half = mixture({{spec("NaCl[su]"), 1.0}});
    half->add(*salt_water, volume / 2);
    EXPECT_DOUBLE_EQ(half->mass_of(spec("H2O[l]")), 50.0);

    auto nothing = mixture({{spec("NaCl[su]"), 1.0}});
    EXPECT_EQ(nothing->add(*salt_water, 5e-8), 0);
    EXPECT_FALSE(nothing->contains(spec("H2O[l]")));
}

TEST_F(StuffMixingTest, AddingCarriesHeatIntoTheVesselAndTakesTheIndicator)
{
    StandaloneVessel beaker(100.0, 0.0, 300.0);
    StandaloneContents liquid(ContentsHost::Kind::liquid, &beaker);
    liquid.take(mixture({{spec("H2O[l]"), 10.0}}));
    double capacity = beaker.heat_capacity();
    double heat = beaker.heat_content();

    auto warm = mixture({{spec("H2O[l]"), 20.0}});
    warm->own_temperature = 350.0;
    warm->indicator = chemistry::indicators.find("Litmus");
    warm->has_indicator = true;
    liquid.give_stuff()->add(*warm, warm->volume / 2);
    EXPECT_NEAR(beaker.heat_capacity() - capacity, warm->heat_capacity / 2, 1e-9);
    EXPECT_NEAR(beaker.heat_content() - heat, 350.0 * warm->heat_capacity / 2, 1e-6);
    EXPECT_EQ(liquid.give_stuff()->indicator, warm->indicator);
    EXPECT_FALSE(liquid.give_stuff()->has_indicator);
}

TEST_F(StuffMixingTest, TheKindFollowsWhatIsAdded)
{
    struct Case {
        const char* species;
        MixtureKind before;
        MixtureKind after;
    };
    const Case cases[] = {
        {"H2O[l]", MixtureKind::solid, MixtureKind::solution}, {"H2O[l]", MixtureKind::gas, MixtureKind::solution},
        {"O2[g]", MixtureKind::solid, MixtureKind::gas},       {"O2[g]", MixtureKind::liquid, MixtureKind::liquid},
        {"C2H5OH[l]", MixtureKind::solid, MixtureKind::liquid}, {"Na+[aq]", MixtureKind::solid, MixtureKind::solid},
        {"Cu[s]", MixtureKind::gas, MixtureKind::gas},
    };
    for (const Case& c : cases) {
        Stuff stuff;
        stuff.kind = c.before;
        stuff.note_species_kind(spec(c.species));
        EXPECT_EQ(stuff.kind, c.after) << c.species;
    }
}

TEST_F(StuffMixingTest, RemovingAnswersNothingPartOrAll)
{
    StandaloneVessel beaker(100.0, 0.0, 300.0);
    StandaloneContents liquid(ContentsHost::Kind::liquid, &beaker);
    auto held = mixture({{spec("H2O[l]"), 100.0}, {spec("NaCl[su]"), 2.165}});
    held->entries.push_back({.species = spec("Cu[s]"), .mass = 5.0});
    held->totals_current = false;
    held->recalculate();
    liquid.take(std::move(held));
    Stuff& stuff = *liquid.give_stuff();
    double volume = stuff.volume;
    double mixture_heat = beaker.temperature() * stuff.heat_capacity;
    double heat = beaker.heat_content();
    double temperature = beaker.temperature();

    EXPECT_EQ(stuff.remove(volume + 1.0), RemoveResult::nothing);
    EXPECT_DOUBLE_EQ(stuff.volume, volume);
    // Less than nothing is refused: it would scale every amount up.
    EXPECT_EQ(stuff.remove(-20.0), RemoveResult::nothing);
    EXPECT_EQ(test_support::warnings().back(), "Cannot remove a negative volume from a mixture");
    EXPECT_DOUBLE_EQ(stuff.volume, volume);
    EXPECT_DOUBLE_EQ(stuff.mass_of(spec("H2O[l]")), 100.0);
    EXPECT_DOUBLE_EQ(beaker.heat_content(), heat);

    EXPECT_EQ(stuff.remove(volume / 2), RemoveResult::part);
    EXPECT_DOUBLE_EQ(stuff.mass_of(spec("H2O[l]")), 50.0);
    EXPECT_DOUBLE_EQ(stuff.mass_of(spec("NaCl[su]")), 2.165 / 2);
    EXPECT_DOUBLE_EQ(stuff.mass_of(spec("Cu[s]")), 5.0);  // bulk solids stay
    double copper_heat = beaker.temperature() * 5.0 * spec("Cu[s]")->specific_heat;
    EXPECT_NEAR(heat - beaker.heat_content(), (mixture_heat - copper_heat) / 2, 1e-3);

    // The rest of the liquid goes (within the tolerance of everything); the
    // copper stays behind, with its heat.
    double rest = stuff.volume;
    EXPECT_EQ(stuff.remove(rest - 0.000005), RemoveResult::part);
    EXPECT_EQ(stuff.volume, 0.0);
    EXPECT_EQ(stuff.mass_of(spec("H2O[l]")), 0.0);
    EXPECT_EQ(stuff.mass_of(spec("NaCl[su]")), 0.0);
    EXPECT_DOUBLE_EQ(stuff.mass_of(spec("Cu[s]")), 5.0);
    EXPECT_NEAR(beaker.heat_capacity(), 100.0 + 5.0 * spec("Cu[s]")->specific_heat, 1e-9);
    EXPECT_NEAR(beaker.temperature(), temperature, 1e-9);

    // Without a bulk solid everything goes, and discarding the emptied
    // mixture takes no heat out a second time.
    liquid.take(mixture({{spec("H2O[l]"), 20.0}}));
    Stuff& water = *liquid.give_stuff();
    const double capacity_without = beaker.heat_capacity() - water.heat_capacity;
    const double heat_without = beaker.heat_content() - water.temperature() * water.heat_capacity;
    EXPECT_EQ(water.remove(water.volume - 0.000005), RemoveResult::all);
    EXPECT_EQ(water.volume, 0.0);
    liquid.take(nullptr);
    EXPECT_NEAR(beaker.heat_capacity(), capacity_without, 1e-9);
    EXPECT_NEAR(beaker.heat_content(), heat_without, 1e-6);
}

TEST_F(StuffMixingTest, ContentsDiscardOnlyWhatIsWhollyRemoved)
{
    StandaloneVessel beaker(100.0, 0.0, 300.0);
    StandaloneContents liquid(ContentsHost::Kind::liquid, &beaker);
    liquid.take(mixture({{spec("H2O[l]"), 10.0}}));
    EXPECT_EQ(liquid.remove(50.0), 1);  // more than it holds: refused, kept
    ASSERT_NE(liquid.give_stuff(), nullptr);
    EXPECT_EQ(liquid.remove(4.0), 1);
    EXPECT_EQ(liquid.remove(liquid.give_stuff()->volume), 0);
    EXPECT_EQ(liquid.give_stuff(), nullptr);
}

TEST_F(StuffMixingTest, SubtractingTakesTheCompositionOfAnotherPortion)
{
    auto solution = mixture({{spec("H2O[l]"), 100.0}, {spec("Na+[aq]"), 2.0}, {spec("NaCl[su]"), 1.0}});
    solution->entries.push_back({.species = spec("Cu[s]"), .mass = 5.0});
    auto sample = mixture({{spec("H2O[l]"), 10.0}, {spec("Na+[aq]"), 0.2}});
    sample->entries.push_back({.species = spec("Cu[s]"), .mass = 1.0});
    solution->subtract(*sample, sample->mass / 2);
    EXPECT_NEAR(solution->mass_of(spec("H2O[l]")), 95.0, 1e-9);
    EXPECT_NEAR(solution->mass_of(spec("Na+[aq]")), 1.9, 1e-9);
    EXPECT_DOUBLE_EQ(solution->mass_of(spec("Cu[s]")), 5.0);

    Stuff empty;
    empty.mass = 0.0;
    EXPECT_EQ(solution->subtract(empty, 1.0), 0);
}

TEST_F(StuffMixingTest, TransferringAFractionOfOnePhase)
{
    auto source = mixture({{spec("H2O[l]"), 10.0}, {spec("O2[g]"), 0.4}, {spec("NaCl[su]"), 1.0}});
    auto destination = gas({{spec("O2[g]"), 0.1}});
    EXPECT_EQ(source->transfer_fraction(destination.get(), 0.25, true), 0);
    EXPECT_DOUBLE_EQ(source->mass_of(spec("O2[g]")), 0.3);
    EXPECT_DOUBLE_EQ(destination->mass_of(spec("O2[g]")), 0.2);

    EXPECT_EQ(source->transfer_fraction(destination.get(), 1.0, false), 0);  // the powder is left
    EXPECT_EQ(source->mass_of(spec("H2O[l]")), 0.0);
    EXPECT_DOUBLE_EQ(destination->mass_of(spec("H2O[l]")), 10.0);

    auto vapour = gas({{spec("O2[g]"), 0.4}, {spec("N2[g]"), 1.0}});
    EXPECT_EQ(vapour->transfer_fraction(nullptr, 1.0, true), 1);
    EXPECT_EQ(vapour->mass_of(spec("O2[g]")), 0.0);
    EXPECT_EQ(vapour->mass_of(spec("N2[g]")), 0.0);
}

TEST_F(StuffMixingTest, GasPortionsComeOutOfTheRoomAir)
{
    Scene scene;
    Stuff none(scene, 200.0);
    EXPECT_EQ(test_support::warnings().back(), "No atmosphere defined yet");
    EXPECT_TRUE(none.entries.empty());

    scene.air = air(900.0, 270.0);
    double room = scene.air->volume;
    double oxygen = scene.air->mass_of(spec("O2[g]"));
    Stuff portion(scene, room * 0.0002);
    EXPECT_EQ(portion.kind, MixtureKind::gas);
    EXPECT_NEAR(portion.mass_of(spec("O2[g]")), oxygen * 0.0002, 1e-12);
    EXPECT_NEAR(scene.air->mass_of(spec("O2[g]")), oxygen * 0.9998, 1e-9);
    EXPECT_NEAR(portion.volume, room * 0.0002, 1e-6);

    // A portion larger than the room takes all its air and leaves no
    // negative amounts; a negative one takes nothing.
    double nitrogen = scene.air->mass_of(spec("N2[g]"));
    oxygen = scene.air->mass_of(spec("O2[g]"));
    Stuff nothing(scene, -500.0);
    EXPECT_DOUBLE_EQ(nothing.mass, 0.0);
    EXPECT_DOUBLE_EQ(scene.air->mass_of(spec("O2[g]")), oxygen);
    Stuff everything(scene, 10.0 * room);
    EXPECT_NEAR(everything.mass_of(spec("N2[g]")), nitrogen, 1e-9);
    EXPECT_NEAR(everything.mass_of(spec("O2[g]")), oxygen, 1e-9);
    EXPECT_EQ(scene.air->mass_of(spec("N2[g]")), 0.0);
    EXPECT_EQ(scene.air->mass_of(spec("O2[g]")), 0.0);
}

TEST_F(StuffMixingTest, AVesselsGasIsExchangedWithTheRoomAir)
{
    Scene scene;
    scene.air = air(900.0, 270.0);
    double room_oxygen = scene.air->mass_of(spec("O2[g]"));
    for (bool vents : {true, false}) {
        StandaloneContents space(ContentsHost::Kind::gas_space, nullptr);
        space.vents = vents;
        auto chlorine = gas({{spec("Cl2[g]"), 1.0}});
        chlorine->own_temperature = 298.0;
        space.take(std::move(chlorine));
        Stuff& stuff = *space.give_stuff();
        double volume = stuff.volume;
        double room_chlorine = scene.air->mass_of(spec("Cl2[g]"));
        stuff.exchange_with_air(scene, 0.1);
        // A trace of the room's chlorine comes back with its air.
        EXPECT_NEAR(stuff.mass_of(spec("Cl2[g]")), 0.9, 1e-5) << vents;
        EXPECT_NEAR(scene.air->mass_of(spec("Cl2[g]")) - room_chlorine, vents ? 0.1 : 0.0, 1e-5) << vents;
        // The same volume of room air comes back.
        EXPECT_NEAR(stuff.volume, volume, volume * 1e-6) << vents;
        EXPECT_GT(stuff.mass_of(spec("O2[g]")), 0.0);
    }
    EXPECT_LT(scene.air->mass_of(spec("O2[g]")), room_oxygen);
}

TEST_F(StuffMixingTest, SplittingOffOnePhase)
{
    chemistry::StandaloneVessel flask(100.0, 0.0, 330.0);
    StandaloneContents liquid(ContentsHost::Kind::liquid, &flask);
    liquid.take(mixture({{spec("H2O[l]"), 10.0}, {spec("O2[g]"), 0.2}, {spec("C2H5OH[l]"), 2.0}}));
    Stuff& source = *liquid.give_stuff();

    Stuff gases(&source, SplitPhase::gases);
    EXPECT_TRUE(gases.is_gas);
    EXPECT_DOUBLE_EQ(gases.mass_of(spec("O2[g]")), 0.2);
    EXPECT_EQ(source.mass_of(spec("O2[g]")), 0.0);
    EXPECT_FALSE(source.has_gas);
    EXPECT_DOUBLE_EQ(gases.own_temperature, source.temperature());

    source.change_up_is_boiling = true;
    source.last_meltboil_temperature = 351.0;
    source.add_mass(spec("O2[g]"), 0.1, 0.0);
    Stuff vapour(&source, SplitPhase::gases);
    EXPECT_DOUBLE_EQ(vapour.own_temperature, 351.0);

    Stuff liquids(&source, SplitPhase::liquids);
    EXPECT_DOUBLE_EQ(liquids.mass_of(spec("H2O[l]")), 10.0);
    EXPECT_DOUBLE_EQ(liquids.mass_of(spec("C2H5OH[l]")), 2.0);
    EXPECT_EQ(liquids.water_index, 0);
    EXPECT_FALSE(source.has_liquid);

    Stuff empty(nullptr, SplitPhase::liquids);
    EXPECT_TRUE(empty.entries.empty());
}

TEST_F(StuffMixingTest, VolumeQueriesAndOxygenTests)
{
    auto liquids = mixture({{spec("H2O[l]"), 10.0}, {spec("C2H5OH[l]"), 0.789}, {spec("O2[g]"), 32.0}});
    EXPECT_NEAR(liquids->liquid_volume(), 11.0, 1e-9);
    EXPECT_NEAR(liquids->gas_volume_stp(), 32.0 / spec("O2[g]")->molar_mass * 22414.0, 1e-6);

    struct Case {
        const char* name;
        double oxygen;  // g in 100 g
        bool rich;
        bool poor;
    };
    const Case cases[] = {
        {"30 % oxygen", 30.0, true, false},
        {"air", 23.0, false, false},
        {"5 % oxygen", 5.0, false, true},
        {"no oxygen", 0.0, false, true},
    };
    for (const Case& c : cases) {
        auto g = c.oxygen > 0.0 ? gas({{spec("O2[g]"), c.oxygen}, {spec("N2[g]"), 100.0 - c.oxygen}})
                                : gas({{spec("N2[g]"), 100.0}});
        EXPECT_EQ(g->is_oxygen_rich(), c.rich) << c.name;
        EXPECT_EQ(g->is_oxygen_poor(), c.poor) << c.name;
    }
    Stuff nothing;
    EXPECT_TRUE(nothing.is_oxygen_poor());
}

}  // namespace
