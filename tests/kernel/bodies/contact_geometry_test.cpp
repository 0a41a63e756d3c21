#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "kernel/geometry/circle.h"
#include "kernel/geometry/poly_edge.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/geometry/segment.h"
#include "kernel/geometry/trig_tables.h"

namespace kernel {
namespace {

PolyEdge edge(Point2D from, Point2D to)
{
    PolyEdge e;
    e.vertex = e.lab_vertex = from;
    e.next_vertex = e.lab_next_vertex = to;
    e.update_derived();
    return e;
}

// A counter-clockwise outline placed where its body coordinates say, with the
// box of the whole outline.
struct Placed {
    PolyCurve curve;
    BoundingBox box;
};

Placed outline(std::initializer_list<Point2D> vertices)
{
    std::vector<OutlineCorner> corners;
    for (Point2D v : vertices)
        corners.push_back({v, v});
    Placed placed{PolyCurve(corners), {}};
    placed.curve.transform(Transform2D(), placed.box);
    return placed;
}

TEST(Segment2D, CrossingDistance)
{
    const Segment2D s{{0, 0}, {10, 0}};
    struct Case {
        Segment2D t;
        std::optional<Distance> want;
    } cases[] = {
        {{{5, -5}, {5, 5}}, 5},
        {{{20, -5}, {20, 5}}, std::nullopt},
        {{{10, 0}, {10, 5}}, 10},
        {{{0, 0}, {-3, 7}}, 0},
        {{{0, 1}, {10, 1}}, std::nullopt},
        {{{3, -5}, {3, -1}}, std::nullopt},
        {{{7, 4}, {9, -4}}, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(s.crossing_distance(c.t), c.want) << c.t.start.x << "," << c.t.start.y;
    EXPECT_EQ(s.length(), 10);
    EXPECT_EQ((Segment2D{{0, 0}, {3, 4}}).length(), 5);
}

TEST(Segment2D, ContainsPointAndIsLeft)
{
    const Segment2D diagonal{{0, 0}, {10, 10}};
    struct Case {
        Point2D p;
        bool on;
    } on_cases[] = {
        {{5, 5}, true}, {{5, 6}, true}, {{0, 0}, true}, {{5, 7}, false}, {{11, 11}, false},
    };
    for (const auto& c : on_cases)
        EXPECT_EQ(diagonal.contains_point(c.p), c.on) << c.p.x << "," << c.p.y;
    EXPECT_TRUE((Segment2D{{3, 0}, {3, 9}}).contains_point({3, 4}));

    const Segment2D along_x{{0, 0}, {10, 0}};
    EXPECT_TRUE(along_x.is_left({5, 1}));
    EXPECT_TRUE(along_x.is_left({5, 0}));
    EXPECT_FALSE(along_x.is_left({5, -1}));
    EXPECT_TRUE(along_x.reversed().is_left({5, -1}));
}

TEST(Circle, LimitTurn)
{
    const Circle circle{{0, 0}, 10};
    const Segment2D far_away{{50, -5}, {50, 5}};
    EXPECT_EQ(circle.limit_turn(far_away, {10, 0}, 0, 0), 0);
    EXPECT_EQ(circle.limit_turn(far_away, {10, 0}, 700, 0), 700);
    EXPECT_EQ(circle.limit_turn(far_away, {10, 0}, -700, 0), -700);

    // A wall at x = 5 facing the point: the circle meets it at ±60°, at the whole
    // pixels (5, ∓8), so at ±58°; the root nearer the segment's start comes first.
    const Segment2D wall{{5, -20}, {5, 20}};
    const CircleCrossings hits = circle.crossings(wall);
    ASSERT_EQ(hits.count, 2);
    EXPECT_EQ(hits.first, -928);
    EXPECT_EQ(hits.second, 928);
    EXPECT_EQ(circle.limit_turn(wall, {10, 0}, 1440, 0), 928);
    EXPECT_EQ(circle.limit_turn(wall, {10, 0}, -1440, 0), -928);
    EXPECT_EQ(circle.limit_turn(wall, {10, 0}, 500, 0), 500);
}

TEST(PolyEdge, MoveClearance)
{
    const Ratio down_sine = TrigTables::sine(4320);
    const Ratio down_cosine = TrigTables::cosine(4320);
    ASSERT_EQ(down_sine, -65536);
    ASSERT_EQ(down_cosine, 0);
    const PolyEdge floor = edge({0, 0}, {10, 0});
    const PolyEdge above = edge({10, 10}, {0, 10});
    EXPECT_EQ(above.move_clearance(floor, down_sine, down_cosine, 20), 10);
    EXPECT_EQ(above.move_clearance(floor, down_sine, down_cosine, 5), 5);
    EXPECT_EQ(edge({10, 10}, {0, 0}).move_clearance(floor, down_sine, down_cosine, 20), 0);
    // Only one vertex reaches the other edge.
    EXPECT_EQ(edge({30, 10}, {5, 10}).move_clearance(floor, down_sine, down_cosine, 20), 10);
}

TEST(PolyEdge, ClassifyContact)
{
    const PolyEdge e = edge({0, 0}, {10, 0});
    struct Case {
        PolyEdge f;
        std::vector<Point2D> points;
        int side;
        std::int32_t angle;
    } cases[] = {
        {edge({10, 0}, {20, 0}), {{10, 0}}, 4, 4320},
        {edge({5, 0}, {5, -10}), {{5, 0}}, 2, 4320},
        {edge({8, 0}, {2, 0}), {{8, 0}, {2, 0}}, 3, 4320},
        {edge({12, 0}, {-2, 0}), {{10, 0}, {0, 0}}, 3, 4320},
        {edge({5, -10}, {5, 10}), {}, 0, 0},
        {edge({30, 0}, {40, 0}), {}, 0, 0},
    };
    for (const auto& c : cases) {
        std::array<Contact, 2> slots;
        const int n = e.classify_contact(c.f, slots);
        ASSERT_EQ(n, static_cast<int>(c.points.size())) << c.f.lab_vertex.x << "," << c.f.lab_vertex.y;
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(slots[i].point, c.points[i]);
            EXPECT_EQ(slots[i].side, c.side);
            EXPECT_EQ(slots[i].angle, c.angle);
            EXPECT_EQ(slots[i].first, ContactEnd{});
        }
    }
    // A vertex of this edge on the other: the angle faces back from the other edge.
    std::array<Contact, 2> slots;
    ASSERT_EQ(edge({5, 0}, {5, -10}).classify_contact(e, slots), 1);
    EXPECT_EQ(slots[0].point, (Point2D{5, 0}));
    EXPECT_EQ(slots[0].side, 1);
    EXPECT_EQ(slots[0].angle, 1440);
}

TEST(PolyEdge, HeightAt)
{
    const PolyEdge top = edge({10, 5}, {0, 5});
    ASSERT_EQ(top.angle, 1440);
    ASSERT_EQ(top.box, BoundingBox(-2, 3, 12, 7));
    const HeightProbe hit = top.height_at(4, 6, 3);
    EXPECT_TRUE(hit.found);
    EXPECT_EQ(hit.height, 5);
    EXPECT_TRUE(hit.horizontal);
    EXPECT_EQ(hit.angle, 1440);
    EXPECT_FALSE(top.height_at(4, 4, 3).found);
    EXPECT_FALSE(top.height_at(13, 6, 3).found);
    // An underside faces down and never carries anything.
    EXPECT_FALSE(edge({0, 5}, {10, 5}).height_at(4, 6, 3).found);

    const HeightProbe slope = edge({10, 10}, {0, 0}).height_at(4, 6, 5);
    EXPECT_TRUE(slope.found);
    EXPECT_EQ(slope.height, 4);
    EXPECT_FALSE(slope.horizontal);
}

TEST(PolyCurve, MoveClearanceOfABoxOverAFloor)
{
    const Placed floor = outline({{-20, -10}, {30, -10}, {30, 0}, {-20, 0}});
    const Placed box = outline({{0, 10}, {10, 10}, {10, 20}, {0, 20}});
    struct Case {
        std::int32_t direction;
        Distance distance, want;
    } cases[] = {
        {4320, 30, 10},
        {4320, 5, 5},
        {0, 30, 30},
        {1440, 30, 30},
    };
    for (const auto& c : cases) {
        Distance d = c.distance;
        const BoundingBox swept = box.box.stretched(TrigTables::cosine(c.direction).scale(d),
                                                    TrigTables::sine(c.direction).scale(d));
        EXPECT_EQ(box.curve.move_clearance(floor.curve, c.direction, d, swept, floor.box), c.want) << c.direction;
        EXPECT_EQ(d, c.want);
    }

    const Placed resting = outline({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    Distance d = 30;
    EXPECT_EQ(resting.curve.move_clearance(floor.curve, 4320, d, resting.box.stretched(0, -30), floor.box), 0);
    EXPECT_EQ(d, 0);
}

TEST(PolyCurve, TurnClearanceStopsAtTheFirstTouch)
{
    const Placed bar = outline({{0, 0}, {10, 0}, {10, 2}, {0, 2}});
    const Placed block = outline({{4, 6}, {6, 6}, {6, 10}, {4, 10}});
    Angle alpha = 1440;
    EXPECT_TRUE(bar.curve.turn_clearance(block.curve, 0, 0, alpha));
    // The block's corner (6, 6) meets the bar's upper side after about 31.4°
    // (502), less the rounding of the crossing to whole pixels.
    EXPECT_NEAR(alpha, 502, 10);

    Angle away = -1440;
    EXPECT_FALSE(bar.curve.turn_clearance(block.curve, 0, 0, away));
    EXPECT_EQ(away, -1440);
}

TEST(PolyCurve, AVertexSunkByRoundingGoesNoDeeper)
{
    // Rounding has left the box a pixel inside the floor's top: every probe
    // starts past that edge, yet moving on down or turning down about the
    // left corner would carry the box through the floor.
    const Placed floor = outline({{-20, -10}, {30, -10}, {30, 0}, {-20, 0}});
    const Placed sunk = outline({{0, -1}, {10, -1}, {10, 9}, {0, 9}});
    Distance d = 30;
    EXPECT_EQ(sunk.curve.move_clearance(floor.curve, 4320, d, sunk.box.stretched(0, -30), floor.box), 0);
    d = 30;
    EXPECT_EQ(sunk.curve.move_clearance(floor.curve, 1440, d, sunk.box.stretched(0, 30), floor.box), 30);

    const Placed tilted = outline({{0, 0}, {20, -1}, {20, 4}, {0, 5}});
    Angle down = -200;
    EXPECT_TRUE(tilted.curve.turn_clearance(floor.curve, 0, 0, down));
    EXPECT_EQ(down, 0);
    Angle up = 200;
    EXPECT_FALSE(tilted.curve.turn_clearance(floor.curve, 0, 0, up));
    EXPECT_EQ(up, 200);
}

TEST(PolyCurve, FindContactsMergesByPoint)
{
    const Placed floor = outline({{-20, -10}, {30, -10}, {30, 0}, {-20, 0}});
    // Left edge first, so the corner (0, 0) is met as a vertex before the
    // bottom edge finds it along the floor.
    const Placed box = outline({{0, 10}, {0, 0}, {10, 0}, {10, 10}});

    EXPECT_TRUE(box.curve.find_contacts(floor.curve, -1, 4, 0, 0).empty());
    EXPECT_TRUE(box.curve.find_contacts(floor.curve, 3, -1, 0, 0).empty());

    const std::vector<Contact> found = box.curve.find_contacts(floor.curve, 3, 4, 1, 2);
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].point, (Point2D{0, 0}));
    EXPECT_EQ(found[1].point, (Point2D{10, 0}));
    for (const Contact& c : found) {
        EXPECT_EQ(c.side, 3);
        EXPECT_EQ(c.angle, 4320);
        EXPECT_EQ(c.first, (ContactEnd{4, 2, 2}));
        EXPECT_EQ(c.second, (ContactEnd{3, 1, 1}));
        EXPECT_EQ(c.spare_a, 0);
        EXPECT_EQ(c.spare_b, 0);
    }

    const Placed apart = outline({{0, 50}, {0, 40}, {10, 40}, {10, 50}});
    EXPECT_TRUE(apart.curve.find_contacts(floor.curve, 3, 4, 1, 2).empty());
}

TEST(PolyCurve, FindContactsKeepsAVertexContactWhenNothingLiesAlong)
{
    const Placed floor = outline({{-20, -10}, {30, -10}, {30, 0}, {-20, 0}});
    // A diamond standing on its lower corner.
    const Placed diamond = outline({{5, 0}, {10, 5}, {5, 10}, {0, 5}});
    const std::vector<Contact> found = diamond.curve.find_contacts(floor.curve, 0, 1, 0, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].point, (Point2D{5, 0}));
    EXPECT_EQ(found[0].side, 1);
    EXPECT_EQ(found[0].angle, 4320);
}

}  // namespace
}  // namespace kernel
