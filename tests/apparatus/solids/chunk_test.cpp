// A chunk in a beaker: its contact with the liquid, the liquid it displaces,
// its archive, and magnesium used up in acid.

#include "apparatus/solids/chunk.h"

#include <functional>
#include <limits>

#include "apparatus_fixture.h"
#include "chemistry/species/species.h"
#include "platform/archive.h"

namespace apparatus::test {

// Puts a solid chunk into a beaker and checks what measure_in_liquid() derives from its depth: the
// area touching the liquid and the mass of water displaced. chunk_of() places a chunk of a given
// species and mass, and dip() sets its height and holder by hand, so it needs a beaker that
// already has a liquid surface. Later tests take mass away, store and load a chunk, refuse damaged
// values, and run a whole reaction until the chunk is gone.
class ChunkInBeaker : public ApparatusLab {
protected:
    Chunk& chunk_of(const char* formula, double grams, int x = 100, int y = 600)
    {
        auto* chunk = dynamic_cast<Chunk*>(session->place("chunk", x, y, 0));
        EXPECT_NE(chunk, nullptr);
        chunk->chunk_species = chemistry::find_spec(formula, true);
        chunk->mass = grams;
        return *chunk;
    }
    // The chunk's box 10 high with its bottom `below` pixels under the surface.
    void dip(Chunk& chunk, int below, int height = 10)
    {
        const int top = beaker.give_liquid_top();
        chunk.bounds.min_y = top - below;
        chunk.bounds.max_y = chunk.bounds.min_y + height;
        chunk.holder = &beaker;
    }

    // Set up after the base fixture, whose session must exist before anything can be placed in it.
    // The reference holds only as long as that session does.
    Vessel& beaker = place("beaker_100");
};

TEST_F(ChunkInBeaker, ContactFollowsTheDepth)
{
    fill(beaker, *water(50));
    Chunk& chunk = chunk_of("Mg[s]", 1.0);
    struct Case {
        int below;
        double contact;
    };
    // A box 10 high and 5 deep has half of its full area of 20 in contact, which is 10. Just
    // touching the surface still counts as 5, a quarter, and a box wholly under gives 20.
    for (const Case c : {Case{5, 10.0}, Case{0, 5.0}, Case{11, 20.0}}) {
        dip(chunk, c.below);
        chunk.measure_in_liquid();
        EXPECT_DOUBLE_EQ(chunk.contact_area, c.contact) << c.below;
    }
}

TEST_F(ChunkInBeaker, AnEmptyVesselOrNoWaterDisplacesNothing)
{
    Chunk& chunk = chunk_of("Mg[s]", 1.0);
    chunk.holder = &beaker;
    chunk.measure_in_liquid();
    EXPECT_EQ(chunk.contact_area, 0.0);
    EXPECT_EQ(chunk.displaced_mass, 0.0);

    // The liquid is ethanol with no water in it: the chunk is fully wetted, yet no water is
    // displaced.
    fill(beaker, *mixture("SChem\n=Temp 25\n=Spec C2H5OH[l] 50\nEChem\n"));
    dip(chunk, 20);
    chunk.measure_in_liquid();
    EXPECT_DOUBLE_EQ(chunk.contact_area, Chunk::brought_in_area);
    EXPECT_EQ(chunk.displaced_mass, 0.0);
}

TEST_F(ChunkInBeaker, DisplacesItsVolumeOfWaterAndADensityOfNothingNone)
{
    fill(beaker, *water(50));
    Chunk& chunk = chunk_of("Mg[s]", 1.74);
    dip(chunk, 20);
    chunk.measure_in_liquid();
    const double density = chunk.chunk_species->density(298.15);
    // The chunk's volume is its mass over its density, and the same volume of water at 1 g per cm³
    // gives the displaced mass. A density of 1.74 would make it 1 g.
    EXPECT_NEAR(chunk.displaced_mass, 1.74 / density, 1e-6);

    chemistry::Species weightless("Xx", chemistry::Phase::solid);
    // The displaced volume is mass divided by density, so nought must be caught before the
    // division.
    weightless.tabulated_density = 0.0;
    chunk.chunk_species = &weightless;
    chunk.measure_in_liquid();
    EXPECT_EQ(chunk.displaced_mass, 0.0);
    // The species is a local that ends with this test, while the chunk lives on until the fixture
    // is torn down, so the pointer is cleared first.
    chunk.chunk_species = nullptr;
}

TEST_F(ChunkInBeaker, TakenMassComesOffAndAUsedUpChunkLeaves)
{
    Chunk& chunk = chunk_of("Mg[s]", 0.1);
    chunk.add_mass(-0.04);
    EXPECT_NEAR(chunk.mass, 0.06, 1e-12);
    // More is taken than the 0.06 g left; the mass stops at nought and does not go negative.
    chunk.add_mass(-0.1);
    EXPECT_TRUE(chunk.used_up());
    EXPECT_EQ(chunk.mass, 0.0);
}

TEST_F(ChunkInBeaker, RoundTripKeepsItsFields)
{
    fill(beaker, *water(50));
    Chunk& chunk = chunk_of("Mg[s]", 2.0);
    dip(chunk, 5);
    chunk.measure_in_liquid();
    chunk.floating = 1;
    // A pending step is stored with the chunk, which lets the test see whether it is running again
    // after the load.
    chunk.schedule_process(Chunk::step_ms);
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    Chunk* loaded = nullptr;
    // Stops at the first chunk, or at the first id without a body.
    for (int id = 0; !loaded && session->body(id); ++id)
        loaded = dynamic_cast<Chunk*>(session->body(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->chunk_species, chemistry::find_spec("Mg[s]", true));
    EXPECT_NE(loaded->holder, nullptr);
    EXPECT_DOUBLE_EQ(loaded->contact_area, 10.0);
    EXPECT_EQ(loaded->floating, 1);
    EXPECT_DOUBLE_EQ(loaded->mass, 2.0);
    // It keeps stepping after the load: its next step measures again.
    EXPECT_NE(loaded->pending_process, nullptr);
    // A value that measuring would not give, so any change shows that a step has really run.
    loaded->contact_area = 123.0;
    for (int i = 0; i < 3; ++i)
        session->tick(50);
    EXPECT_NE(loaded->contact_area, 123.0);
    EXPECT_NE(loaded->pending_process, nullptr);
}

TEST_F(ChunkInBeaker, AreasMassOrTemperatureOutOfRangeAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        std::function<void(Chunk&)> damage;
    } cases[] = {
        {"an exposed area of NaN", [nan](Chunk& c) { c.exposed_area = nan; }},
        {"a negative exposed area", [](Chunk& c) { c.exposed_area = -20.0; }},
        {"an exposed area of 1e300", [](Chunk& c) { c.exposed_area = 1.0e300; }},
        {"a negative contact area", [](Chunk& c) { c.contact_area = -20.0; }},
        {"a displaced mass of NaN", [nan](Chunk& c) { c.displaced_mass = nan; }},
        {"a chunk below absolute zero", [](Chunk& c) { c.temperature = -3.0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // The old session takes the fixture's beaker with it, so this loop uses its own beaker and
        // must not call dip(), which reads the old one.
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& held = place("beaker_100");
        fill(held, *water(50));
        Chunk& chunk = chunk_of("Mg[s]", 2.0);
        c.damage(chunk);
        platform::ArchiveWriter out;
        session->store(out);
        // Storing writes the damaged value as it is; the range check belongs to loading.
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        // The beaker is still body 1 at the same address, so the refused document has not
        // disturbed the open scene.
        EXPECT_EQ(session->body(1), &held);
    }
}

}  // namespace apparatus::test

namespace apparatus::test {

TEST_F(ChunkInBeaker, MagnesiumInAcidIsUsedUpIntoItsIons)
{
    session->tick(50);
    fill(beaker, *mixture("SChem\n=Temp 25\n=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n"));
    // The contents' drawing finds the surface; half way up the glass.
    beaker.incomp_contents()->surface_left = {4, 20};
    beaker.incomp_contents()->surface_right = {31, 20};
    Chunk& chunk = chunk_of("Mg[s]", 0.020, beaker.bounds.min_x + 12, beaker.bounds.min_y + 3);
    // The chunk was placed inside the beaker's box, and this call lets the beaker take it as its
    // holder.
    chunk.offer_to_vessels();
    ASSERT_EQ(chunk.holder, &beaker);
    chunk.schedule_process_now();
    const chemistry::Species* magnesium_ion = chemistry::find_spec("Mg++[aq]", true);
    int ticks = 0;
    // The count of ticks only bounds the loop; if the reaction stalls, the check on chunk_count
    // below fails. The chunk is not touched after this, since it may have left the laboratory.
    while (beaker.chunk_count > 0 && ticks++ < 20000) {
        session->tick(50);
        beaker.tell_held_bodies();
    }
    EXPECT_EQ(beaker.chunk_count, 0);
    const chemistry::Stuff& liquid = *beaker.incomp_contents()->give_stuff();
    // Each mole of magnesium must become a mole of ions: 0.020 g over 24.305 is about 0.00082 mol,
    // allowed to differ by one per cent.
    EXPECT_NEAR(liquid.mass_of(magnesium_ion) / magnesium_ion->molar_mass, 0.020 / 24.305, 0.01 * 0.020 / 24.305);
    EXPECT_EQ(liquid.mass_of(chemistry::find_spec("Mg[s]", true)), 0.0);
}

}  // namespace apparatus::test
