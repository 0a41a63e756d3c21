// Source entries: lumps, chunks and vapours.

#include <gtest/gtest.h>

#include "chemistry/mixture/standalone_hosts.h"
#include "source_bodies.h"
#include "stuff_fixture.h"

namespace {

using SourcesTest = StuffTest;

TEST_F(SourcesTest, SourceOfAPresentSpeciesTurnsItsEntryIntoASource)
{
    auto stuff = mixture({{spec("H2O[l]"), 5.0}});
    EXPECT_EQ(stuff->add_source(spec("H2O[l]"), 3.0, {}, false), 0);
    const auto* entry = stuff->find_entry(spec("H2O[l]"));
    EXPECT_TRUE(entry->is_source);
    EXPECT_EQ(entry->mass, 10.0);
    EXPECT_EQ(entry->source_strength, 3.0);
}

TEST_F(SourcesTest, VapourSourcesShareTheSurfaceByMassAndGoWithTheLiquid)
{
    chemistry::StandaloneVessel vessel(100.0, 0.0, 298.0);
    chemistry::StandaloneContents liquid(chemistry::ContentsHost::Kind::liquid, &vessel);
    liquid.surface = 40.0;
    liquid.take(mixture({{spec("H2O[l]"), 9.0}, {spec("C2H5OH[l]"), 1.0}}));
    chemistry::Stuff space;
    MetalLump lump(spec("Cu[s]"), 1.0);
    space.add_lump_layer(&lump, spec("Cu[s]"), 1.0, false);
    space.set_vapour_sources(liquid.give_stuff(), &vessel);
    EXPECT_NEAR(space.find_entry(spec("H2O[l]"))->source_strength, 36.0, 1e-9);
    EXPECT_NEAR(space.find_entry(spec("C2H5OH[l]"))->source_strength, 4.0, 1e-9);

    space.set_vapour_sources(nullptr, &vessel);
    ASSERT_EQ(space.entries.size(), 1u);
    EXPECT_EQ(space.entries[0].source_lump, &lump);
}

TEST_F(SourcesTest, SolidDepositedOnALumpGoesToTheLump)
{
    auto solution = mixture({{spec("H2O[l]"), 100.0}});
    const chemistry::Species* metal = spec("Cu[s]");
    MetalLump lump(metal, 2.0);
    solution->link_lump(&lump, false);
    ASSERT_TRUE(solution->find_entry(metal));

    // Only a lump-supplied solid can take a solid with no entry of its own.
    auto plain = mixture({{spec("H2O[l]"), 100.0}});
    EXPECT_EQ(plain->add_solid_mass(metal, 0.1), 0);

    // The lump's own metal grows the lump without a coating.
    EXPECT_EQ(solution->add_solid_mass(metal, 0.1), 0);
    EXPECT_NEAR(lump.mass, 0.1, 1e-12);
    EXPECT_TRUE(lump.coatings.empty());
}

TEST_F(SourcesTest, LumpOutOfTheLiquidAddsNothing)
{
    auto solution = mixture({{spec("H2O[l]"), 100.0}});
    std::size_t before = solution->entries.size();
    MetalLump lump(spec("Cu[s]"), 1e-5);
    solution->link_lump(&lump, false);
    EXPECT_EQ(solution->entries.size(), before);
}

}  // namespace
