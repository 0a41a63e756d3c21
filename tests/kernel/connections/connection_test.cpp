#include <gtest/gtest.h>

#include "kernel/connections/connection.h"
#include "kernel/connections/pipe_bko.h"
#include "kernel/connections/rubber_fgo.h"
#include "kernel/connections/wire_bgo.h"
#include "pipe_fixture.h"
#include "tick_fixture.h"

namespace kernel::test {
namespace {

class ConnectionTest : public TickTest {
protected:
    ConnectionTest()
    {
        left = std::make_unique<FakePipeEnd>(std::vector<int>{sfd_glass_tube}, 1);
        right = std::make_unique<FakePipeEnd>(std::vector<int>{sfd_glass_tube}, 1);
        Transform2D shift;
        shift.set_translation(100, 50);
        static_cast<Stubs&>(*right->stubs).place(shift, 0);
    }

    // A pipe from the left body's stub plugged into the right body's.
    Pipe& lay_pipe()
    {
        auto* pipe = new Pipe(left->stub(0), scene);
        pipe->place_free_end(left->stub(0).position);
        pipe->drag_free_end({60, 30});
        pipe->attach_end(right->stub(0));
        return *pipe;
    }

    bool has_drawing() const { return !scene.background_objects().empty(); }

    std::unique_ptr<FakePipeEnd> left;
    std::unique_ptr<FakePipeEnd> right;
};

TEST_F(ConnectionTest, DrawingAppearsHalfASecondAfterTheSecondEndIsPlugged)
{
    Pipe& pipe = lay_pipe();
    EXPECT_NE(pipe.give_rubber(), nullptr);
    for (int t = 50; t < regenerate_delay; t += 50) {
        scheduler.tick(50);
        EXPECT_FALSE(has_drawing()) << t;
    }
    scheduler.tick(50);
    EXPECT_TRUE(has_drawing());
    EXPECT_EQ(pipe.give_rubber(), nullptr);
    EXPECT_EQ(pipe.rubber_shown, 0);
    EXPECT_EQ(pipe.pending, nullptr);
}

TEST_F(ConnectionTest, MovingAnEndRestartsTheWait)
{
    Pipe& pipe = lay_pipe();
    for (int i = 0; i < 6; ++i)
        scheduler.tick(50);
    Transform2D shift;
    shift.set_translation(110, 50);
    static_cast<Stubs&>(*right->stubs).place(shift, 0);
    EXPECT_EQ(pipe.ends[1].state, end_moving);
    pipe.end_settled(right->stub(0));
    for (int i = 0; i < 9; ++i) {
        scheduler.tick(50);
        EXPECT_FALSE(has_drawing()) << i;
    }
    scheduler.tick(50);
    EXPECT_TRUE(has_drawing());

    // A move by no pixels leaves the finished drawing alone.
    static_cast<Stubs&>(*right->stubs).place(shift, 0);
    EXPECT_TRUE(has_drawing());
    EXPECT_EQ(pipe.rubber_shown, 0);
}

TEST_F(ConnectionTest, AParentComingToRestSettlesThePipesOfItsAttachedBodies)
{
    Pipe& pipe = lay_pipe();
    Transform2D shift;
    shift.set_translation(110, 50);
    static_cast<Stubs&>(*right->stubs).place(shift, 0);
    ASSERT_EQ(pipe.ends[1].state, end_moving);
    RigidBody stand;
    right->attach_to(stand);
    stand.settle_connections();
    EXPECT_NE(pipe.ends[1].state, end_moving);
    right->detach();
}

TEST_F(ConnectionTest, WhenPausedTheDrawingAppearsOnTheNextTick)
{
    document.flags().pause_mask = pause_user;
    lay_pipe();
    scheduler.tick(50);
    EXPECT_TRUE(has_drawing());
}

TEST_F(ConnectionTest, RemovingLeavesNoDrawingAndFreesTheStubs)
{
    Pipe& shown = lay_pipe();
    shown.fix_ends();
    EXPECT_EQ(left->stub(0).enabled, 0);
    shown.remove();
    EXPECT_TRUE(scene.foreground_objects().empty());
    EXPECT_EQ(left->stub(0).connection, nullptr);
    EXPECT_EQ(right->stub(0).connection, nullptr);
    EXPECT_EQ(left->stub(0).enabled, 1);
    // The cancelled rebuild does nothing when its time comes.
    for (int i = 0; i < 12; ++i)
        scheduler.tick(50);
    EXPECT_FALSE(has_drawing());

    Pipe& drawn = lay_pipe();
    for (int i = 0; i < 10; ++i)
        scheduler.tick(50);
    ASSERT_TRUE(has_drawing());
    drawn.remove();
    EXPECT_FALSE(has_drawing());
}

TEST_F(ConnectionTest, DeletingABodyHoldingBothEndsRemovesThePipeOnce)
{
    auto both = std::make_unique<FakePipeEnd>(std::vector<int>{sfd_spigot_end_0, sfd_spigot_end_1}, 2);
    auto* pipe = new Pipe(both->stub(0), scene);
    pipe->place_free_end({0, 0});
    pipe->attach_end(both->stub(1));
    both.reset();
    EXPECT_TRUE(scene.foreground_objects().empty());
    scheduler.tick(50);
}

// A damaged document can name a stub from a pipe that is not plugged into it,
// or a pipe from a stub that is none of its ends; whichever goes first must
// leave the other nothing to reach.
TEST_F(ConnectionTest, StubsAndPipesThatNameEachOtherOneWayLetGoWhenEitherGoes)
{
    auto* pipe = new Pipe(left->stub(0), scene);
    pipe->ends[1].stub = &right->stub(0);
    right.reset();
    EXPECT_EQ(pipe->ends[1].stub, nullptr);

    auto stray = std::make_unique<FakePipeEnd>(std::vector<int>{sfd_glass_tube}, 1);
    stray->stub(0).connection = pipe;
    pipe->remove();
    EXPECT_EQ(stray->stub(0).connection, nullptr);
    EXPECT_EQ(left->stub(0).connection, nullptr);
}

TEST_F(ConnectionTest, RemovalRelinksOnlyTheEndThatOutlivesThePipe)
{
    lay_pipe();
    EXPECT_EQ(right->link(0).target, left.get());
    EXPECT_EQ(left->link(0).target, right.get());
    const int asked = left->targets_asked;
    right.reset();
    EXPECT_TRUE(left->link(0).is_none());
    EXPECT_GT(left->targets_asked, asked);
}

TEST_F(ConnectionTest, DetachingFreesTheEndAndShowsTheRubber)
{
    Pipe& pipe = lay_pipe();
    for (int i = 0; i < 10; ++i)
        scheduler.tick(50);
    pipe.detach_end(right->stub(0), {70, 70});
    EXPECT_FALSE(has_drawing());
    EXPECT_EQ(pipe.ends[1].state, end_free);
    EXPECT_EQ(right->stub(0).connection, nullptr);
    EXPECT_TRUE(left->link(0).is_none());
    ASSERT_NE(pipe.give_rubber(), nullptr);
    EXPECT_EQ(pipe.give_rubber()->give_b(), (Point2D{70, 70}));
    pipe.remove();
}

TEST_F(ConnectionTest, RubberLineKeepsInsideTheLaboratory)
{
    auto* wire = new Wire(left->stub(0), scene);
    wire->place_free_end({-40, lab_height + 30});
    IndexedImage image(lab_width, lab_height, 0, false);
    wire->give_rubber()->show(image);
    EXPECT_EQ(image.get_pixel(5, lab_height - 6), RubberFGO::line_colour);
    EXPECT_EQ(image.get_pixel(4, lab_height - 5), 0);
    wire->remove();
    EXPECT_TRUE(scene.foreground_objects().empty());
}

}  // namespace
}  // namespace kernel::test
