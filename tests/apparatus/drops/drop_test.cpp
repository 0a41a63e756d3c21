// Hanging drops: the frame their size shows, their colour, the shared
// frames, and a drop through a document and off a body that moves.

#include "apparatus/drops/drop.h"
#include "apparatus/streams/stream.h"
#include "apparatus_fixture.h"
#include "kernel/bodies/body_array.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"
#include "support/fatal_message.h"

namespace apparatus::test {

// Follows hanging drops from their first trickle to their fall, on their own and on a body. The
// simple tests make a Drop directly, change its volume with grow() and pass it through an archive.
// The others let a Stream or a dropper create the drop, then look for it on the body that carries
// it or for its salt in the beaker below. Drop frames are shared by the whole class, so a test
// that touches them has to put them back.
class DropTest : public ApparatusLab {
protected:
    kernel::VariableThings& lab() { return session->scene(); }
    std::unique_ptr<chemistry::Stuff> liquid = water(10);
};

// Growing adds to the volume: 0.002 + 0.018 = 0.020 gives size 10, and a further 0.033 makes
// 0.053, which is 26.5 steps of 0.002 and shows as size 27. The colour is the palette entry
// nearest to the liquid's and must not change as the drop grows.
TEST_F(DropTest, TheFrameFollowsTheVolumeAndTheColourStaysAsMade)
{
    ASSERT_GT(Drop::frame_width(), 0);
    Drop drop(&lab(), 300, 300, 0.002, *liquid);
    EXPECT_EQ(drop.give_frame(), 0);
    const std::uint8_t colour = drop.give_colour();
    EXPECT_EQ(colour, kernel::palette_manager.nearest_index(liquid->colour().packed()));
    drop.grow(0.018);
    EXPECT_EQ(drop.give_size_index(), 10);
    EXPECT_EQ(drop.give_frame(), 1);
    drop.grow(0.033);
    EXPECT_EQ(drop.give_size_index(), 27);
    EXPECT_EQ(drop.give_frame(), 3);
    EXPECT_EQ(drop.give_colour(), colour);
    EXPECT_NEAR(drop.give_volume(), 0.053, 1e-12);
}

TEST_F(DropTest, FramesOfTwoSizesStopTheProgram)
{
    std::array<std::unique_ptr<kernel::IndexedImage>, Drop::frame_count> frames;
    // Only the third frame differs, 15 high instead of 14, so the check has to compare heights
    // beyond the first pair.
    for (int i = 0; i < Drop::frame_count; ++i)
        frames[static_cast<std::size_t>(i)] = std::make_unique<kernel::IndexedImage>(12, i == 2 ? 15 : 14, 234, false);
    EXPECT_EQ(test_support::fatal_message([&] { Drop::set_frames(std::move(frames)); }),
              "Drop frames must all be the same size");
    // The frames are static, so the real ones are loaded again for the tests that follow.
    Drop::load_bitmaps();
}

TEST_F(DropTest, ASavedDropShowsItsFrameAtOnceAndADamagedOneIsRefused)
{
    Drop drop(&lab(), 300, 300, 0.002, *liquid);
    drop.grow(0.018);
    platform::ArchiveWriter out;
    out.write_object(&drop);
    const std::vector<std::byte> bytes = out.bytes();
    platform::ArchiveReader in(bytes);
    std::unique_ptr<Drop> back = in.take_object<Drop>();
    ASSERT_NE(back, nullptr);
    // Nothing has grown the loaded drop, so the frame must have been worked out from the stored
    // volume during loading.
    EXPECT_EQ(back->give_frame(), 1);
    EXPECT_NEAR(back->give_volume(), 0.02, 1e-12);

    // This leaves 0.020 - 0.1 = -0.08, a negative volume that is written without complaint and
    // must be refused on reading.
    drop.grow(-0.1);
    platform::ArchiveWriter damaged;
    damaged.write_object(&drop);
    const std::vector<std::byte> bad = damaged.bytes();
    platform::ArchiveReader again(bad);
    EXPECT_THROW(again.take_object<Drop>(), platform::ArchiveError);
}

TEST_F(DropTest, ATrickleOntoAnUndersideGrowsADropThatFallsPastTheThreshold)
{
    Vessel& beaker = place("beaker_250", 600, 300);
    beaker.clamp(kernel::silent_clamp);
    session->tick(100);
    // The first edge of the outline that faces down.
    int part = 0;
    int edge = -1;
    const kernel::PolyCurve& outline = *beaker.parts[0];
    for (int e = 0; e < outline.edge_count() && edge < 0; ++e) {
        // Angles are in sixteenths of a degree, so -2880 is the half turn. It is negative too, but
        // is left out of the search.
        const int angle = kernel::Angle(outline.edge(e).angle).normalised_signed();
        if (angle < 0 && angle != -2880)
            edge = e;
    }
    ASSERT_GE(edge, 0);
    const int index = lab().bodies().index_of(&beaker);
    const kernel::Point2D at = outline.edge(edge).give_start();
    const Throat throat(at, at + kernel::Point2D{2, 0}, 1.0, 0);
    // The stream starts right on the underside, so it ends at once as a drop: it has no visible
    // jet, and the beaker now carries the drop on that edge.
    const Stream& first = *new Stream(throat, index, part, edge, 1, *liquid, 0.006, 1, "Jet", lab(), 0);
    EXPECT_EQ(first.final_state(), state_drop);
    EXPECT_FALSE(first.is_visible());
    const kernel::Drop* hanging = beaker.find_drop(part, edge);
    ASSERT_NE(hanging, nullptr);
    // An equal second trickle joins the hanging drop and takes it past the threshold. The stream
    // still reports a drop, but the edge is bare again because the drop has fallen.
    const Stream& second = *new Stream(throat, index, part, edge, 1, *liquid, 0.006, 1, "Jet", lab(), 0);
    EXPECT_EQ(second.final_state(), state_drop);
    EXPECT_EQ(beaker.find_drop(part, edge), nullptr);

    // A solid never collects in a drop: it falls.
    const std::unique_ptr<chemistry::Stuff> sand = mixture("SChem\n=Temp 25\n=Spec Mg[s] 1.0 0.001\nEChem\n");
    const Stream& solid = *new Stream(throat, index, part, edge, 1, *sand, 0.006, 1, "Jet", lab(), 0);
    EXPECT_NE(solid.final_state(), state_drop);
    EXPECT_EQ(beaker.find_drop(part, edge), nullptr);
}

// A dropper over a beaker of water lets a drop of salt solution grow at its
// nozzle; the scene is saved while the drop hangs there.
class HangingDropTest : public DropTest {
protected:
    // The sodium is in mol, the liquid left in the dropper in cm³.
    struct Outcome {
        double sodium_in_beaker;
        double left_in_dropper;
    };

    // The order of placing matters: the beaker becomes body 1 and the dropper body 2, and the
    // tests find them by these numbers after a load. The two clicks enclose ten ticks, half a
    // second, in which the drop forms; three more ticks leave it still hanging.
    kernel::RigidBody& drop_hanging()
    {
        Vessel& beaker = place("beaker_100", 600, 119);
        session->add_gas_space(beaker);
        kernel::RigidBody& dropper = *session->place("dropper", 615, 200, 0);
        dropper.clamp(kernel::silent_clamp);
        session->fill(beaker, water(50));
        session->fill(dropper,
                      mixture("SChem\n=Temp 25\n=Spec H2O[l] 1.0\n=Spec Na+[aq] 0.10\n=Spec Cl-[aq] 0.10\nEChem\n"));
        run(5);
        session->click(dropper, std::nullopt);
        run(10);
        session->click(dropper, std::nullopt);
        run(3);
        return dropper;
    }

    Outcome after(bool saved_and_loaded)
    {
        // A new scene for each run lets the straight and the reloaded outcome start from the same
        // state.
        session = std::make_unique<qvlab::SceneSession>();
        kernel::RigidBody& dropper = drop_hanging();
        EXPECT_EQ(dropper.drop_count, 1);
        if (saved_and_loaded) {
            platform::ArchiveWriter out;
            session->store(out);
            // Loading replaces the scene's bodies, so from here on they are looked up by number
            // and the dropper reference is left alone.
            session->load(out.bytes());
            EXPECT_EQ(session->body(2)->drop_count, 1);
        }
        // One second is enough for the drop to fall and mix into the water.
        run(20);
        const auto* beaker = dynamic_cast<const Vessel*>(session->body(1));
        const auto* dropper_back = dynamic_cast<const Vessel*>(session->body(2));
        return {sodium(*beaker), dropper_back->incomp_contents()->give_stuff()->volume};
    }

    // Gives the amount in mol, mass over molar mass, and 0.0 when the mixture has no sodium ions.
    // The vessel must have contents.
    static double sodium(const Vessel& vessel)
    {
        for (const chemistry::StuffComponent& entry : vessel.incomp_contents()->give_stuff()->entries)
            if (entry.species->formula == "Na+")
                return entry.mass / entry.species->molar_mass;
        return 0.0;
    }

    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            session->tick(50);
    }
};

TEST_F(HangingDropTest, ASavedDropStillHangsOnItsBodyAndFallsIntoTheBeakerBelow)
{
    const Outcome straight = after(false);
    const Outcome reloaded = after(true);
    // Each drop of 0.012 cm³ of 0.10 M carries 1.2e-6 mol.
    EXPECT_NEAR(straight.sodium_in_beaker, 1.2e-6, 1e-8);
    // The two runs are compared far more tightly than the expected amount above, since saving must
    // not alter the result.
    EXPECT_NEAR(reloaded.sodium_in_beaker, straight.sodium_in_beaker, 1e-12);
    EXPECT_NEAR(reloaded.left_in_dropper, straight.left_in_dropper, 1e-9);
}

// The drop's place is spoilt in memory and then saved, so the archive is well formed except for
// that one value. The end marker accepts only two values, which makes 2 the first wrong one.
TEST_F(HangingDropTest, ADropOnNoEdgeOfItsBodyIsRefused)
{
    const struct {
        const char* label;
        int part;
        int edge;
        int at_start;
    } cases[] = {{"a part beyond the outline", 9, 0, 0},
                 {"an edge beyond the outline", 0, 999, 0},
                 {"a negative edge", 0, -1, 0},
                 {"an end that is neither", 0, 0, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session = std::make_unique<qvlab::SceneSession>();
        kernel::RigidBody& dropper = drop_hanging();
        ASSERT_EQ(dropper.drop_count, 1);
        dropper.drops[0].part = c.part;
        dropper.drops[0].edge = c.edge;
        dropper.drops[0].at_start = c.at_start;
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        // The refused load must leave the running scene untouched, with the very same dropper
        // object in it.
        EXPECT_EQ(session->body(2), &dropper);
    }
}

}  // namespace apparatus::test
