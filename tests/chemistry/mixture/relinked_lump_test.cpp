// A reaction in a vessel's gas that coats a lump relinks it, which takes the
// lump's entries out of the table in the middle of the reaction pass: every
// reaction after it must still work on its own species.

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

class RelinkedLump : public testing::Test {
protected:
    SmallLab lab_{"DSpec Mg[s]\nDSpec MgO[su]\nDSpec C[s]\nDSpec CO2[g]\nDSpec S[s]\nDSpec SO2[g]\n"
                  "DReact Simple 2Mg[s] + CO2[g] = 2MgO[su] + C[s]. 0.5 End . None\n"
                  "DReact Simple S[s] + O2[g] = SO2[g]. 0.5 End . None\n"};

    static const chemistry::Species* spec(const char* text) { return chemistry::find_spec(text, true); }
    static double moles(const Stuff& stuff, const char* text)
    {
        return stuff.mass_of(spec(text)) / spec(text)->molar_mass;
    }
};

TEST_F(RelinkedLump, ReactionsAfterTheRelinkKeepTheirSpecies)
{
    chemistry::StandaloneVessel vessel(100.0, 0.0, 298.0);
    chemistry::StandaloneContents liquid(ContentsHost::Kind::liquid, &vessel);
    chemistry::StandaloneContents space(ContentsHost::Kind::gas_space, &vessel);
    auto water = std::make_unique<Stuff>();
    water->add_mass(spec("H2O[l]"), 50.0, 0.0);
    water->recalculate();
    liquid.take(std::move(water));

    auto gas = std::make_unique<Stuff>();
    gas->is_gas = true;
    gas->add_mass(spec("CO2[g]"), 0.01 * spec("CO2[g]")->molar_mass, 0.0);
    gas->add_mass(spec("O2[g]"), 0.01 * spec("O2[g]")->molar_mass, 0.0);
    gas->recalculate();
    space.take(std::move(gas));
    Stuff& air = *space.give_stuff();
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

}  // namespace
