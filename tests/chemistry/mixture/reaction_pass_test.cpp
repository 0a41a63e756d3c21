// The reaction pass of a mixture on the real database: competing reactions
// take their turns, a gas portion condenses at room temperature, and a flame
// with nothing left to burn goes out on the next step.

#include <memory>

#include <gtest/gtest.h>

#include "chemistry/mixture/retired_stuff.h"
#include "lab_fixture.h"

namespace {

using chemistry::ContentsHost;
using chemistry::Stuff;

class ReactionPass : public LabTest {
protected:
    ~ReactionPass() override { chemistry::free_retired_stuff(); }

    static double moles(const Stuff& stuff, const char* text)
    {
        return stuff.mass_of(spec(text)) / spec(text)->molar_mass;
    }

    // A gas of these masses (g).
    static std::unique_ptr<Stuff> gas(std::initializer_list<std::pair<const char*, double>> masses)
    {
        auto stuff = std::make_unique<Stuff>();
        stuff->is_gas = true;
        for (auto [text, m] : masses)
            stuff->add_mass(spec(text), m, 0.0);
        stuff->recalculate();
        return stuff;
    }
};

// A lump that can be set alight.
class BurningLump final : public chemistry::LumpHost {
    QV_DECLARE_PERSISTENT()
public:
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}
    void set_burning(const chemistry::Colour& colour) override { burning = colour != chemistry::Colour(0, 0, 0); }
    bool is_burning() const override { return burning; }
    bool burning = true;
};

QV_IMPLEMENT_PERSISTENT(BurningLump, chemistry::LumpHost, 1);

TEST_F(ReactionPass, CompetingPrecipitationsShareTheSilverWithoutOverdrawingIt)
{
    // 0.001 mol of silver between 0.001 mol each of chloride and iodide: both
    // precipitate in the first step, one after the other, and the silver
    // they take adds up to what there was.
    Beaker beaker(water({{"Ag+[aq]", 0.001},
                         {"NO3-[aq]", 0.001},
                         {"Na+[aq]", 0.002},
                         {"Cl-[aq]", 0.001},
                         {"I-[aq]", 0.001}}));
    beaker.stuff().process(&beaker.vessel);
    const Stuff& stuff = beaker.stuff();
    const double silver = moles(stuff, "Ag+[aq]") + moles(stuff, "AgCl[su]") + moles(stuff, "AgI[su]");
    EXPECT_NEAR(silver, 0.001, 1e-12);
    EXPECT_GE(moles(stuff, "Ag+[aq]"), 0.0);
    EXPECT_LT(moles(stuff, "Ag+[aq]"), 1e-5);
    EXPECT_GT(moles(stuff, "AgI[su]"), 1e-5);
    EXPECT_GT(moles(stuff, "AgCl[su]"), 1e-5);
    EXPECT_NEAR(moles(stuff, "Cl-[aq]") + moles(stuff, "AgCl[su]"), 0.001, 1e-12);
    EXPECT_NEAR(moles(stuff, "I-[aq]") + moles(stuff, "AgI[su]"), 0.001, 1e-12);
}

TEST_F(ReactionPass, SteamInAGasPortionCondensesToWaterAtRoomTemperature)
{
    // 0.9 g of steam with 1 g of nitrogen: 0.9 g (0.9 cm³) of water is left,
    // the nitrogen goes.
    auto portion = gas({{"H2O[g]", 0.9}, {"N2[g]", 1.0}});
    EXPECT_EQ(portion->condense(), 1);
    EXPECT_NEAR(portion->mass_of(spec("H2O[l]")), 0.9, 1e-12);
    // The water gains its own ions, nothing else stays.
    for (const chemistry::StuffComponent& entry : portion->entries)
        EXPECT_NE(entry.species->phase, chemistry::Phase::gas) << entry.species->formula;
    EXPECT_NEAR(portion->mass, 0.9, 1e-8);
    EXPECT_NEAR(portion->volume, 0.9, 1e-8);
    EXPECT_FALSE(portion->is_gas);
    EXPECT_EQ(portion->owner, nullptr);

    // Air alone has nothing that condenses above the room temperature.
    auto air = gas({{"N2[g]", 1.0}, {"O2[g]", 0.3}});
    EXPECT_EQ(air->condense(), 0);
    EXPECT_EQ(air->entries.size(), 2u);
    EXPECT_TRUE(air->is_gas);
    EXPECT_NEAR(air->mass, 1.3, 1e-12);
}

TEST_F(ReactionPass, AFlameWithNothingToBurnGoesOutOnTheNextStep)
{
    chemistry::StandaloneVessel vessel(100.0, 0.0, 298.0);
    chemistry::StandaloneContents space(ContentsHost::Kind::gas_space, &vessel);
    space.take(gas({{"N2[g]", 1.0}, {"O2[g]", 0.3}}));
    BurningLump lump;
    space.give_stuff()->add_lump_layer(&lump, spec("Cu[s]"), 1.0, false);
    vessel.burning_flag = true;
    vessel.flame_colour = chemistry::Colour(255, 160, 0);
    space.give_stuff()->process(&vessel);
    EXPECT_EQ(vessel.flame_colour, chemistry::Colour(0, 0, 0));
    EXPECT_FALSE(lump.burning);
}

}  // namespace
