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

TEST_F(SourcesTest, AChunkUnderTheLiquidSuppliesWhatLiesUnderIt)
{
    const chemistry::Species* copper = spec("Cu[s]");
    auto solution = mixture({{spec("H2O[l]"), 100.0}});
    SpeciesChunk chunk(copper, 2.0, 0.5);
    solution->link_chunk(&chunk, false);
    const chemistry::StuffComponent* entry = solution->find_entry(copper);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->is_source);
    EXPECT_EQ(entry->source_chunk, &chunk);
    EXPECT_EQ(entry->source_lump, nullptr);
    EXPECT_DOUBLE_EQ(entry->source_strength, 0.5);
    EXPECT_DOUBLE_EQ(entry->mass, 10.0);
    EXPECT_DOUBLE_EQ(entry->particle_size, 3e-6);

    // Linked again after it sank further, it supplies its new depth, not the sum;
    // kept, a second supply adds up.
    SpeciesChunk deeper(copper, 2.0, 1.5);
    solution->link_chunk(&deeper, false);
    EXPECT_DOUBLE_EQ(solution->find_entry(copper)->source_strength, 1.5);
    EXPECT_EQ(solution->find_entry(copper)->source_chunk, &deeper);
    solution->add_chunk_source(&deeper, copper, 0.25, true);
    EXPECT_DOUBLE_EQ(solution->find_entry(copper)->source_strength, 1.75);

    // A chunk hardly touching the liquid adds nothing.
    auto other = mixture({{spec("H2O[l]"), 100.0}});
    std::size_t before = other->entries.size();
    SpeciesChunk dry(copper, 2.0, 1e-6);
    other->link_chunk(&dry, false);
    EXPECT_EQ(other->entries.size(), before);
}

TEST_F(SourcesTest, AChunkInAGasShowsWhatStandsAboveTheLiquidAndLeavesWhenUnlinked)
{
    const chemistry::Species* copper = spec("Cu[s]");
    chemistry::Stuff space;
    space.is_gas = true;
    space.add_mass(spec("O2[g]"), 0.3, 0.0);
    space.recalculate();
    ASSERT_EQ(space.kind, chemistry::MixtureKind::gas);
    SpeciesChunk chunk(copper, 2.0, 0.5);
    space.link_chunk(&chunk, false);
    EXPECT_DOUBLE_EQ(space.find_entry(copper)->source_strength, 1.5);
    EXPECT_EQ(space.find_entry(copper)->source_chunk, &chunk);

    // Relinking replaces the old supply; unlinking only takes it away.
    space.link_chunk(&chunk, false);
    EXPECT_DOUBLE_EQ(space.find_entry(copper)->source_strength, 1.5);
    space.link_chunk(&chunk, true);
    EXPECT_EQ(space.find_entry(copper), nullptr);
    EXPECT_NE(space.find_entry(spec("O2[g]")), nullptr);
}

TEST_F(SourcesTest, UnlinkingABodyTakesOnlyItsOwnBulkSolids)
{
    auto solution = mixture({{spec("H2O[l]"), 100.0}, {spec("CaCO3[su]"), 1.0}});
    MetalLump lump(spec("Cu[s]"), 2.0);
    MetalLump other(spec("Cu[s]"), 2.0);
    solution->link_lump(&lump, false);
    // Its powder coating supplies the mixture too, but it is no bulk solid.
    solution->add_lump_layer(&lump, spec("CaCO3[su]"), 1.0, true);
    std::size_t with_lump = solution->entries.size();
    solution->unlink_body(&other);
    EXPECT_EQ(solution->entries.size(), with_lump);
    solution->unlink_body(&lump);
    EXPECT_EQ(solution->entries.size(), with_lump - 1);
    EXPECT_EQ(solution->find_entry(spec("Cu[s]")), nullptr);
    EXPECT_NE(solution->find_entry(spec("CaCO3[su]")), nullptr);
    EXPECT_EQ(solution->water_index, 0);
}

}  // namespace

