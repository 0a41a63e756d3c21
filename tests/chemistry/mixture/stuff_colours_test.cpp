// Colours of a mixture and what a vessel shows of its suspended solids.

#include <gtest/gtest.h>

#include "chemistry/mixture/standalone_hosts.h"
#include "stuff_fixture.h"

namespace {

using namespace chemistry;

class StuffColoursTest : public StuffTest {
protected:
    // Gives a species of the table a colour.
    static void paint(const char* text, PackedColour colour)
    {
        for (const auto& s : species_table())
            if (s.get() == spec(text))
                s->colour = colour;
    }

    // A litre of water holding `concentration` mol/L of the species.
    static std::unique_ptr<Stuff> solution(const char* text, double concentration)
    {
        return mixture({{water_liquid, 1000.0}, {spec(text), concentration * spec(text)->molar_mass}});
    }

    // Puts the mixture into the beaker and classifies it.
    Stuff& pour(std::unique_ptr<Stuff> stuff)
    {
        contents_.take(std::move(stuff));
        Stuff& held = *contents_.give_stuff();
        held.classify();
        return held;
    }

    VesselDisplay& display() { return vessel_.display(); }

    StandaloneVessel vessel_{500.0, 0.0, 298.0};
    StandaloneContents contents_{ContentsHost::Kind::liquid, &vessel_};
};

const Colour white(ColourPreset::white);
const Colour black(ColourPreset::black);
const Colour green(0, 160, 0);

TEST_F(StuffColoursTest, WaterWithOnlyItsOwnIonsIsWhite)
{
    auto water = mixture({{water_liquid, 100.0}, {hydrogen_ion, 1e-4}, {hydroxide_ion, 1e-3}});
    EXPECT_EQ(water->colour(), white);
}

TEST_F(StuffColoursTest, ASolutionFadesAsItIsDiluted)
{
    paint("Fe++[aq]", green.packed());
    Colour strong = solution("Fe++[aq]", 0.01)->colour();
    Colour weak = solution("Fe++[aq]", 1e-5)->colour();
    EXPECT_EQ(strong, green);
    EXPECT_GT(weak.red, strong.red);
    EXPECT_GT(weak.green, strong.green);
    EXPECT_GT(weak.blue, strong.blue);
    EXPECT_NE(weak, white);
    EXPECT_EQ(solution("Fe++[aq]", 5e-8)->colour(), white);
}

TEST_F(StuffColoursTest, AnIndicatorAloneShowsItsColourAtThePhUndiluted)
{
    for (double ph : {3.0, 11.0}) {
        auto water = mixture({{water_liquid, 100.0}});
        water->indicator = indicators.find("Litmus");
        water->has_indicator = true;
        water->ph = ph;
        EXPECT_EQ(water->colour(), Colour::from_packed(water->indicator->colour_at(ph))) << ph;
    }
}

TEST_F(StuffColoursTest, StarchTurnsBlueOnlyFromEnoughIodine)
{
    struct Case {
        double iodine;
        Colour expected;
    };
    for (const Case& c : {Case{0.0, white}, Case{0.9e-5, white}, Case{1.1e-5, Colour(ColourPreset::starch_iodine)}}) {
        auto stuff = c.iodine > 0.0 ? solution("I2[aq]", c.iodine) : mixture({{water_liquid, 1000.0}});
        stuff->starch = true;
        EXPECT_EQ(stuff->colour(), c.expected) << c.iodine;
    }
}

TEST_F(StuffColoursTest, AColouredLiquidCountsByItsShareOfTheMass)
{
    paint("C2H5OH[l]", green.packed());
    // A tenth of the mass is 0.1 by weight: well above the fading range.
    EXPECT_EQ(mixture({{water_liquid, 90.0}, {ethanol_liquid, 10.0}})->colour(), green);
}

TEST_F(StuffColoursTest, TheVesselGetsTheLiquidColourAndAMercuryLayerOnlyWithMercury)
{
    paint("Fe++[aq]", green.packed());
    Stuff& stuff = pour(solution("Fe++[aq]", 0.01));
    stuff.update_colours();
    EXPECT_EQ(display().colours[VesselDisplay::liquid], green);
    EXPECT_EQ(display().colours[VesselDisplay::second_liquid], black);
    EXPECT_EQ(vessel_.palette_colours[VesselDisplay::liquid], green);

    stuff.add_mass(mercury_liquid, 50.0, 0.001);
    stuff.recalculate();
    stuff.update_colours();
    EXPECT_EQ(display().colours[VesselDisplay::second_liquid], display().colours[VesselDisplay::liquid]);
    EXPECT_EQ(vessel_.palette_colours[VesselDisplay::second_liquid], display().colours[VesselDisplay::liquid]);
}

TEST_F(StuffColoursTest, AGasIsTintedByTheMoleFractionOfItsColouredGases)
{
    auto air = mixture({{spec("N2[g]"), 0.78 * 28.0}, {oxygen_gas, 0.22 * 32.0}});
    EXPECT_EQ(air->gas_colour(), white);

    const Species* chlorine = spec("Cl2[g]");
    air->add_mass(chlorine, 0.01 * chlorine->molar_mass, 0.001);
    double n2 = 0.78 * 28.0 / spec("N2[g]")->molar_mass;
    double o2 = 0.22 * 32.0 / oxygen_gas->molar_mass;
    double fraction = 0.01 / (n2 + o2 + 0.01);
    EXPECT_EQ(air->gas_colour(), white.blend(chlorine->colour, fraction));
    EXPECT_NE(air->gas_colour(), white);
}

TEST_F(StuffColoursTest, SuspendedSolidsMakeACloudThatSettlesDownToTheSediment)
{
    const Species* chalk = spec("CaCO3[su]");
    Stuff& stuff = pour(mixture({{water_liquid, 100.0}, {chalk, 10.5 * 2.71}}));
    stuff.update_sediment();
    // 10.5 cm³ of chalk in 100 cm³ of water: the cloud fills the liquid and
    // half the solid's volume, and the sediment is the solid's whole volume.
    EXPECT_FALSE(display().too_thick);
    EXPECT_FALSE(display().solids_float);
    EXPECT_DOUBLE_EQ(display().clear_volume, 0.0);
    EXPECT_DOUBLE_EQ(display().cloudy_volume, 1050.0);
    EXPECT_EQ(display().sediment_volume, 100);
    EXPECT_GT(display().settling_speed, 0.0);
    EXPECT_FALSE(stuff.suspension_changed);

    display().settling_speed = 0.3;
    double total = display().cloudy_volume + display().clear_volume;
    for (int i = 0; i < 20; ++i) {
        stuff.settle();
        EXPECT_GE(display().cloudy_volume, display().sediment_volume);
    }
    EXPECT_DOUBLE_EQ(display().cloudy_volume, display().sediment_volume);
    EXPECT_DOUBLE_EQ(display().cloudy_volume + display().clear_volume, total);
}

TEST_F(StuffColoursTest, TooLittleLiquidMakesAPasteWithNoClearPart)
{
    Stuff& stuff = pour(mixture({{water_liquid, 10.0}, {spec("CaCO3[su]"), 100.0}}));
    stuff.update_sediment();
    EXPECT_TRUE(display().too_thick);
    EXPECT_DOUBLE_EQ(display().clear_volume, 0.0);
    EXPECT_NEAR(display().cloudy_volume, 100.0 / 2.71 * 10.0, 1e-9);
    EXPECT_EQ(display().sediment_volume, 0);
    EXPECT_DOUBLE_EQ(display().settling_speed, 0.0);
}

TEST_F(StuffColoursTest, AClearLiquidHasNoCloud)
{
    Stuff& stuff = pour(mixture({{water_liquid, 100.0}}));
    stuff.update_sediment();
    EXPECT_DOUBLE_EQ(display().clear_volume, 1000.0);
    EXPECT_DOUBLE_EQ(display().cloudy_volume, 0.0);
}

TEST_F(StuffColoursTest, TheSuspensionColourFollowsItsSolidsAndFadesWhenThin)
{
    paint("CaCO3[su]", green.packed());
    const Species* chalk = spec("CaCO3[su]");
    Stuff& stuff = pour(mixture({{water_liquid, 100.0}, {chalk, 10.5 * 2.71}}));
    stuff.update_sediment();
    stuff.update_colours();
    EXPECT_EQ(display().colours[VesselDisplay::sediment], green);
    EXPECT_EQ(display().colours[VesselDisplay::sediment_shade], green);
    EXPECT_EQ(vessel_.palette_colours[VesselDisplay::sediment], green);

    // A trace in a big cloud shows mostly the (white) liquid.
    stuff.find_entry(chalk)->mass = 0.01;
    stuff.update_suspension_colours();
    Colour thin = display().colours[VesselDisplay::sediment];
    EXPECT_GT(thin.red, green.red);
    EXPECT_GT(thin.blue, green.blue);
}

TEST_F(StuffColoursTest, SolidsWithoutMassGiveAWhiteSuspensionRatherThanNoColourAtAll)
{
    paint("CaCO3[su]", green.packed());
    Stuff& stuff = pour(mixture({{water_liquid, 100.0}, {spec("CaCO3[su]"), 1.0}}));
    stuff.find_entry(spec("CaCO3[su]"))->mass = 0.0;
    display().cloudy_volume = 50.0;
    stuff.update_suspension_colours();
    EXPECT_EQ(display().colours[VesselDisplay::sediment], white);
    EXPECT_EQ(display().colours[VesselDisplay::sediment_shade], white);
    // Nothing left to suspend: the cloud is gone.
    EXPECT_DOUBLE_EQ(display().cloudy_volume, 0.0);
}

TEST_F(StuffColoursTest, ASolidMixtureShowsItsPowderAndAHighlightedShade)
{
    paint("CaCO3[su]", green.packed());
    Stuff& stuff = pour(mixture({{spec("CaCO3[su]"), 10.0}}));
    ASSERT_EQ(stuff.kind, MixtureKind::solid);
    stuff.update_colours();
    EXPECT_EQ(display().colours[VesselDisplay::sediment], green);
    EXPECT_EQ(display().colours[VesselDisplay::sediment_shade], green.highlight());
    EXPECT_EQ(display().particle_class, 0);
}

TEST_F(StuffColoursTest, AFreeMixtureWritesNoDisplay)
{
    auto stuff = mixture({{water_liquid, 100.0}, {spec("CaCO3[su]"), 27.1}});
    stuff->update_sediment();
    stuff->update_colours();
    EXPECT_TRUE(stuff->suspension_changed);
    EXPECT_DOUBLE_EQ(display().cloudy_volume, 0.0);
}

}  // namespace
