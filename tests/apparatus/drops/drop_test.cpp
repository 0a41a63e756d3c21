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

class DropTest : public ApparatusLab {
protected:
    kernel::VariableThings& lab() { return session->scene(); }
    std::unique_ptr<chemistry::Stuff> liquid = water(10);
};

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
    for (int i = 0; i < Drop::frame_count; ++i)
        frames[static_cast<std::size_t>(i)] = std::make_unique<kernel::IndexedImage>(12, i == 2 ? 15 : 14, 234, false);
    EXPECT_EQ(test_support::fatal_message([&] { Drop::set_frames(std::move(frames)); }),
              "Drop frames must all be the same size");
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
    EXPECT_EQ(back->give_frame(), 1);
    EXPECT_NEAR(back->give_volume(), 0.02, 1e-12);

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
        const int angle = kernel::Angle(outline.edge(e).angle).normalised_signed();
        if (angle < 0 && angle != -2880)
            edge = e;
    }
    ASSERT_GE(edge, 0);
    const int index = lab().bodies().index_of(&beaker);
    const kernel::Point2D at = outline.edge(edge).give_start();
    const Throat throat(at, at + kernel::Point2D{2, 0}, 1.0, 0);
    const Stream& first = *new Stream(throat, index, part, edge, 1, *liquid, 0.006, 1, "Jet", lab(), 0);
    EXPECT_EQ(first.final_state(), state_drop);
    EXPECT_FALSE(first.is_visible());
    const kernel::Drop* hanging = beaker.find_drop(part, edge);
    ASSERT_NE(hanging, nullptr);
    const Stream& second = *new Stream(throat, index, part, edge, 1, *liquid, 0.006, 1, "Jet", lab(), 0);
    EXPECT_EQ(second.final_state(), state_drop);
    EXPECT_EQ(beaker.find_drop(part, edge), nullptr);

    // A solid never collects in a drop: it falls.
    const std::unique_ptr<chemistry::Stuff> sand = mixture("SChem\n=Temp 25\n=Spec Mg[s] 1.0 0.001\nEChem\n");
    const Stream& solid = *new Stream(throat, index, part, edge, 1, *sand, 0.006, 1, "Jet", lab(), 0);
    EXPECT_NE(solid.final_state(), state_drop);
    EXPECT_EQ(beaker.find_drop(part, edge), nullptr);
}

}  // namespace apparatus::test
