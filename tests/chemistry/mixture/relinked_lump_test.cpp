// A reaction in a vessel's gas that coats a lump relinks it, and a reaction
// that changes the gas refreshes its vapours, which drops a chunk's supply:
// both take entries out of the table in the middle of the reaction pass, and
// every reaction after them must still work on its own species.

#include <memory>

#include <gtest/gtest.h>

#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "small_lab_fixture.h"
#include "source_bodies.h"
#include "support/message_capture.h"

namespace {

using chemistry::ContentsHost;
using chemistry::Stuff;

class SourcesInAGas : public testing::Test {
protected:
    static const chemistry::Species* spec(const char* text) { return chemistry::find_spec(text, true); }
    static double moles(const Stuff& stuff, const char* text)
    {
        return stuff.mass_of(spec(text)) / spec(text)->molar_mass;
    }
};

class RelinkedLump : public SourcesInAGas {
protected:
    SmallLab lab_{"DSpec Mg[s]\nDSpec MgO[su]\nDSpec C[s]\nDSpec CO2[g]\nDSpec S[s]\nDSpec SO2[g]\n"
                  "DReact Simple 2Mg[s] + CO2[g] = 2MgO[su] + C[s]. 0.5 End . None\n"
                  "DReact Simple S[s] + O2[g] = SO2[g]. 0.5 End . None\n"};
};

class DroppedChunk : public SourcesInAGas {
protected:
    SmallLab lab_{"DSpec Mg[s]\nDSpec MgO[su]\nDSpec S[s]\nDSpec SO2[g]\n"
                  "DReact Simple S[s] + O2[g] = SO2[g]. 0.5 End . None\n"
                  "DReact Simple 2Mg[s] + O2[g] = 2MgO[su]. 0.5 End . None\n"};
};

// A vessel with 50 g of water under a gas of these amounts (mol).
struct GasOverWater {
    explicit GasOverWater(std::initializer_list<std::pair<const char*, double>> moles)
    {
        auto water = std::make_unique<Stuff>();
        water->add_mass(chemistry::find_spec("H2O[l]", true), 50.0, 0.0);
        water->recalculate();
        liquid.take(std::move(water));
        auto gas = std::make_unique<Stuff>();
        gas->is_gas = true;
        for (auto [text, n] : moles) {
            const chemistry::Species* s = chemistry::find_spec(text, true);
            gas->add_mass(s, n * s->molar_mass, 0.0);
        }
        gas->recalculate();
        space.take(std::move(gas));
    }
    chemistry::StandaloneVessel vessel{100.0, 0.0, 298.0};
    chemistry::StandaloneContents liquid{ContentsHost::Kind::liquid, &vessel};
    chemistry::StandaloneContents space{ContentsHost::Kind::gas_space, &vessel};
};

TEST_F(RelinkedLump, ReactionsAfterTheRelinkKeepTheirSpecies)
{
    GasOverWater cell({{"CO2[g]", 0.01}, {"O2[g]", 0.01}});
    chemistry::StandaloneVessel& vessel = cell.vessel;
    chemistry::StandaloneContents& liquid = cell.liquid;
    Stuff& air = *cell.space.give_stuff();
    // The magnesium lump stands before the sulphur lump in the table; the
    // carbon the first reaction puts on the magnesium relinks it, which takes
    // its entries out from before the sulphur's.
    MetalLump lump(spec("Mg[s]"), 1000.0);
    MetalLump sulphur(spec("S[s]"), 1000.0);
    air.link_lump(&lump, false);
    air.link_lump(&sulphur, false);
    air.recalculate();

    const double carbon_dioxide = moles(air, "CO2[g]");
    const double oxygen = moles(air, "O2[g]");
    air.process(&vessel);
    chemistry::free_retired_stuff();

    ASSERT_FALSE(lump.coatings.empty());
    EXPECT_EQ(lump.coatings.front().species, spec("C[s]"));
    EXPECT_EQ(lump.scheduled_ms, 100);
    EXPECT_TRUE(test_support::warnings().empty()) << test_support::warnings().front();
    // Sulphur burnt to its own dioxide, mole for mole of the oxygen it used.
    const double burnt = oxygen - moles(air, "O2[g]");
    EXPECT_GT(burnt, 1e-6);
    EXPECT_NEAR(moles(air, "SO2[g]"), burnt, 1e-12);
    // Magnesium took carbon dioxide: its oxide went to the liquid, two for one.
    const double reduced = carbon_dioxide - moles(air, "CO2[g]");
    EXPECT_GT(reduced, 1e-6);
    EXPECT_NEAR(moles(*liquid.give_stuff(), "MgO[su]"), 2.0 * reduced, 1e-12);
    EXPECT_TRUE(sulphur.coatings.empty());
}

TEST_F(DroppedChunk, ReactionsAfterADroppedChunkKeepTheirSpecies)
{
    // Sulphur from a chunk and a magnesium lump burn in the same oxygen, one
    // after the other. The sulphur dioxide refreshes the gas's vapours, which
    // drops the chunk's supply from before the magnesium.
    GasOverWater cell({{"O2[g]", 0.01}});
    Stuff& air = *cell.space.give_stuff();
    SpeciesChunk chunk(spec("S[s]"), 500.0, 0.0);
    MetalLump lump(spec("Mg[s]"), 1000.0);
    air.link_chunk(&chunk, false);
    air.link_lump(&lump, false);
    air.recalculate();
    const double oxygen = moles(air, "O2[g]");
    air.process(&cell.vessel);
    chemistry::free_retired_stuff();

    EXPECT_TRUE(chunk.reacting);
    EXPECT_EQ(air.find_entry(spec("S[s]")), nullptr);
    const double sulphur_dioxide = moles(air, "SO2[g]");
    const double magnesium_oxide = moles(*cell.liquid.give_stuff(), "MgO[su]");
    EXPECT_GT(sulphur_dioxide, 1e-6);
    EXPECT_GT(magnesium_oxide, 1e-6);
    EXPECT_NEAR(oxygen - moles(air, "O2[g]"), sulphur_dioxide + magnesium_oxide / 2.0, 1e-12);
}

}  // namespace

