#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/transform.h"

namespace kernel {
namespace {

TEST(Point2D, RotateAboutAndDirections)
{
    Point2D p{10, 0};
    p.rotate_about({0, 0}, 1440);
    EXPECT_EQ(p, (Point2D{0, 10}));
    p = {10, 0};
    p.rotate_about({0, 0}, 2880);
    EXPECT_EQ(p, (Point2D{-10, 0}));
    // Each product is rounded on its own: 45° of (10, 0) about (2, 2).
    p = {10, 0};
    p.rotate_about({2, 2}, 720);
    EXPECT_EQ(p, (Point2D{9, 7}));

    EXPECT_EQ(angle_between({3, 4}, {5, 5}), 424);
    EXPECT_EQ(angle_between_coords(3, 4, 4, 6), 1015);
}

TEST(BoundingBox, UnionIntersectionOverlapContains)
{
    const BoundingBox empty;
    const BoundingBox a{0, 0, 10, 10};
    const BoundingBox b{10, 0, 20, 10};
    EXPECT_EQ(bb_union(empty, BoundingBox(1, 2, 3, 4)), BoundingBox(1, 2, 3, 4));
    EXPECT_EQ(bb_intersection(a, b), empty);
    EXPECT_EQ(bb_intersection(a, BoundingBox(5, -5, 20, 5)), BoundingBox(5, 0, 10, 5));
    EXPECT_FALSE(a.overlaps(b));
    EXPECT_TRUE(a.overlaps(BoundingBox(9, 9, 20, 20)));
    EXPECT_FALSE(empty.overlaps(a));
    EXPECT_TRUE(a.contains(a));
    EXPECT_FALSE(a.contains(BoundingBox(0, 0, 11, 10)));
}

TEST(BoundingBox, IncludesStretchAndCentre)
{
    BoundingBox box;
    box.include_min_x(10);
    box.include_max_x(10);
    EXPECT_EQ(box.min_x, 8);
    EXPECT_EQ(box.max_x, 12);
    box.include_min_y(3);
    box.include_max_y(-3);
    EXPECT_EQ(box.min_y, 1);
    EXPECT_EQ(box.max_y, -1);

    BoundingBox point_box;
    point_box.include({5, 5});
    EXPECT_EQ(point_box, BoundingBox(5, 5, 5, 5));

    const BoundingBox a{0, 0, 10, 10};
    EXPECT_EQ(a.stretched(-5, 3), BoundingBox(-5, 0, 10, 13));
    EXPECT_EQ(a.stretched(0, 0), a);
    BoundingBox moved = a;
    moved.offset(3, -4);
    EXPECT_EQ(moved, BoundingBox(3, -4, 13, 6));
    EXPECT_EQ(BoundingBox(-3, 0, 0, 5).give_centre(), (Point2D{-2, 2}));
    moved.make_empty();
    EXPECT_EQ(moved, BoundingBox());
}

TEST(BoundingBox, RotatedCoversBeforeAndAfter)
{
    struct Case {
        BoundingBox box;
        Point2D centre;
        std::int32_t angle;
        BoundingBox want;
    } cases[] = {
        {{0, 0, 10, 2}, {0, 0}, 1440, {-2, 0, 10, 10}},
        {{0, 0, 10, 2}, {0, 0}, 1440 - 5760, {-2, 0, 10, 10}},
        {{0, 0, 10, 2}, {0, 0}, -1440, {0, -10, 10, 2}},
        {{0, 0, 10, 2}, {5, 1}, 2880, {0, 0, 10, 2}},
        {{0, 0, 10, 10}, {0, 0}, 0, {0, 0, 10, 10}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.box.rotated(c.centre.x, c.centre.y, c.angle), c.want) << c.angle;
}

TEST(Transform2D, RotationScalingAndRounding)
{
    Transform2D t;
    t.set_rotation({0, 0}, 1440);
    EXPECT_EQ(t.apply({10, 0}), (Point2D{0, 10}));
    t.set_rotation({5, 5}, 2880);
    EXPECT_EQ(t.apply({10, 5}), (Point2D{0, 5}));

    t.set_scaling({0, 0}, 0.5);
    EXPECT_EQ(t.apply({5, -5}), (Point2D{3, -3}));
    t.set_scaling({2, 2}, 2.0);
    EXPECT_EQ(t.apply({3, 3}), (Point2D{4, 4}));

    t.set_translation(5, -2);
    EXPECT_EQ(t.apply({1, 1}), (Point2D{6, -1}));
    EXPECT_EQ(t.transform_box({0, 0, 10, 10}), BoundingBox(5, -2, 15, 8));
    t.set_rotation({0, 0}, 2880);
    EXPECT_EQ(t.transform_box({0, 0, 10, 4}), BoundingBox(-10, -4, 0, 0));
    t.set_identity();
    EXPECT_EQ(t.apply({7, -9}), (Point2D{7, -9}));
}

TEST(Transform2D, ComposeAppliesThisFirst)
{
    Transform2D shift;
    shift.set_translation(5, 0);
    Transform2D turn;
    turn.set_rotation({0, 0}, 1440);
    EXPECT_EQ(shift.compose(turn).apply({0, 0}), (Point2D{0, 5}));
    EXPECT_EQ(turn.compose(shift).apply({0, 0}), (Point2D{5, 0}));
}

TEST(Transform2D, InverseRotationUndoesTheRotation)
{
    Transform2D turn;
    turn.set_rotation({7, 3}, 1000);
    const Transform2D round_trip = turn.inverse_rotation().compose(turn);
    for (int x = -40; x <= 40; x += 7)
        for (int y = -40; y <= 40; y += 9)
            EXPECT_EQ(round_trip.apply({x, y}), (Point2D{x, y}));
}

TEST(DataForm, PointAndBoxFromOneLine)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", "=Pos -3 7 // comment\n=Box 1 -2 30 40\nEnd\n"),
                           chemistry::DataFile::Mode::strict);
    EXPECT_EQ(in.read_identifier(), "=Pos");
    EXPECT_EQ(Point2D::read(in), (Point2D{-3, 7}));
    EXPECT_EQ(in.read_identifier(), "=Box");
    EXPECT_EQ(BoundingBox::read(in), BoundingBox(1, -2, 30, 40));
    EXPECT_EQ(in.read_identifier(), "End");
}

}  // namespace
}  // namespace kernel
