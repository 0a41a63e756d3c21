#include <gtest/gtest.h>

#include "kernel/connections/pipe_bko.h"
#include "kernel/connections/wire_bgo.h"
#include "scene_fixture.h"

namespace kernel {
namespace {

using Points = std::vector<Point2D>;

class ConnectionDrawingTest : public test_support::SceneTest {};

TEST_F(ConnectionDrawingTest, FacingStubsGiveOneStraightSegment)
{
    const Point2D a{50, 100};
    const Point2D b{150, 100};
    const PipeBKO pipe(a, b, 0, 2880, scene);
    EXPECT_EQ(pipe.give_points(), (Points{a, a, a, b, b, b}));
    EXPECT_EQ(pipe.give_bb(), BoundingBox(43, 93, 157, 107));
}

TEST_F(ConnectionDrawingTest, LeadsThatBendTheLineTooFarDrawItStraight)
{
    // A's stub points up and B's down, close beside each other: the leads
    // tilt the line A–B by about 18 degrees.
    const Point2D a{100, 100};
    const Point2D b{150, 100};
    const PipeBKO pipe(a, b, 1440, 4320, scene);
    EXPECT_EQ(pipe.give_points(), (Points{a, b}));
}

TEST_F(ConnectionDrawingTest, BendsFollowArcsFromEachStub)
{
    // A's stub points up, B lies to the right at the same height, B's stub
    // points up too: the path rises out of both stubs.
    const Point2D a{100, 100};
    const Point2D b{200, 100};
    const PipeBKO pipe(a, b, 1440, 1440, scene);
    const Points& points = pipe.give_points();
    ASSERT_GT(points.size(), 4u);
    EXPECT_EQ(points.front(), a);
    EXPECT_EQ(points.back(), b);
    for (Point2D p : points)
        EXPECT_GE(p.y, 100);
}

TEST_F(ConnectionDrawingTest, EndsAreClampedInsideTheLaboratory)
{
    const PipeBKO pipe({2, 100}, {lab_width + 10, 100}, 0, 2880, scene);
    EXPECT_EQ(pipe.give_points().front().x, 5);
    EXPECT_EQ(pipe.give_points().back().x, lab_width - 5);
}

TEST(PipeGeometry, LeadAndArcStep)
{
    EXPECT_EQ(pipe_lead(8, 1440), 0);
    EXPECT_EQ(pipe_lead(8, 0), 8);
    EXPECT_EQ(pipe_lead(8, 4320), 16);
    EXPECT_EQ(pipe_arc_step(8), 756);
    EXPECT_EQ(pipe_arc_step(100), 216);
    EXPECT_EQ(pipe_arc_step(0), 5760);
}

TEST_F(ConnectionDrawingTest, UndirectedWireRunsUpFromTheLowerEnd)
{
    const WireBGO wire({50, 50}, 0, {150, 120}, 0, 0x008000, scene, false, false);
    ASSERT_EQ(wire.give_count(), 4);
    const auto& p = wire.give_points();
    EXPECT_EQ((Points{p[0], p[1], p[2], p[3]}), (Points{{50, 50}, {50, 70}, {150, 100}, {150, 120}}));
    EXPECT_EQ(wire.give_bb(), BoundingBox(47, 47, 153, 123));
}

TEST_F(ConnectionDrawingTest, DirectedEndPointingAwayTakesASidewaysDetour)
{
    // A's stub points down while B lies higher and to the right.
    const WireBGO wire({50, 50}, 4320, {150, 120}, 0, 0x008000, scene, true, false);
    ASSERT_EQ(wire.give_count(), 5);
    EXPECT_EQ(wire.give_points()[1], (Point2D{50, 30}));
    EXPECT_EQ(wire.give_points()[2], (Point2D{70, 30}));
    EXPECT_EQ(wire_lead_direction(720), 0);
    EXPECT_EQ(wire_lead_direction(2160), 1);
    EXPECT_EQ(wire_lead_direction(-1), 3);
}

TEST_F(ConnectionDrawingTest, ArchivesKeepThePathAndRefuseBadCounts)
{
    const WireBGO wire({50, 50}, 0, {150, 120}, 0, 0x008000, scene, false, false);
    const PipeBKO pipe({50, 100}, {150, 100}, 0, 2880, scene);
    platform::ArchiveWriter out;
    wire.store(out);
    pipe.store(out);
    platform::ArchiveReader in(out.bytes());
    WireBGO wire_back;
    wire_back.load(in);
    PipeBKO pipe_back;
    pipe_back.load(in);
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(wire_back.give_points(), wire.give_points());
    EXPECT_EQ(wire_back.give_count(), 4);
    EXPECT_EQ(pipe_back.give_points(), pipe.give_points());

    // The count sits after the base fields and the colour byte.
    for (std::int32_t count : {11, -1}) {
        platform::ArchiveWriter bad;
        wire.BackgroundObject::store(bad);
        bad.write_u8(0);
        bad.write_i32(count);
        for (int i = 0; i < WireBGO::max_points; ++i)
            write_point(bad, {});
        platform::ArchiveReader bad_in(bad.bytes());
        WireBGO damaged;
        EXPECT_THROW(damaged.load(bad_in), platform::ArchiveError) << count;
    }
    platform::ArchiveWriter long_pipe;
    pipe.BackgroundObject::store(long_pipe);
    long_pipe.write_i32(1 << 30);
    platform::ArchiveReader long_in(long_pipe.bytes());
    PipeBKO damaged;
    EXPECT_THROW(damaged.load(long_in), platform::ArchiveError);
}

}  // namespace
}  // namespace kernel
