// Drops hanging on a body's edges: how many it holds, where they go when the
// body turns, and how they fall when it moves.

#include <gtest/gtest.h>

#include "kernel/bodies/drop.h"
#include "motion_fixture.h"
#include "support/fatal_message.h"

namespace kernel::test {
namespace {

struct DropLog {
    std::vector<int> fallen;
    std::vector<int> destroyed;
};

class TestDrop : public Drop {
public:
    TestDrop(DropLog& log, int id) : Drop(nullptr, foreground_depth::stream), log(log), id(id) {}
    ~TestDrop() override { log.destroyed.push_back(id); }
    void fall_from(RigidBody&) override { log.fallen.push_back(id); }
    void centre_on(Point2D p) override { centre = p; }
    void draw(IndexedImage&) override {}

    DropLog& log;
    int id;
    Point2D centre;
};

class BodyDropsTest : public MotionTest {
protected:
    // The bodies' drops report to the log as they go, so the bodies go first.
    void TearDown() override
    {
        bodies.clear();
        MotionTest::TearDown();
    }
    std::unique_ptr<Drop> drop(int id) { return std::make_unique<TestDrop>(log, id); }
    DropLog log;
};

TEST_F(BodyDropsTest, ASeventhDropOrASecondOnOneEdgeFallsAtOnce)
{
    RigidBody& body = place(50, 100, 20, 20);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(body.add_drop(0, i, drop(i), 1));
    EXPECT_FALSE(body.add_drop(0, 2, drop(10), 1));
    EXPECT_EQ(log.fallen, (std::vector<int>{10}));
    EXPECT_EQ(log.destroyed, (std::vector<int>{10}));
    EXPECT_TRUE(body.add_drop(1, 0, drop(4), 0));
    EXPECT_TRUE(body.add_drop(1, 1, drop(5), 0));
    EXPECT_FALSE(body.add_drop(1, 2, drop(11), 0));
    EXPECT_EQ(log.fallen, (std::vector<int>{10, 11}));
    EXPECT_EQ(body.drop_count, max_body_drops);
    EXPECT_NE(body.find_drop(1, 1), nullptr);
    EXPECT_EQ(body.find_drop(1, 2), nullptr);
}

TEST_F(BodyDropsTest, DeletingADropClosesTheGapAndAMissingOneIsAnInternalError)
{
    RigidBody& body = place(50, 100, 20, 20);
    body.add_drop(0, 0, drop(0), 1);
    body.add_drop(0, 1, drop(1), 1);
    body.add_drop(0, 2, drop(2), 1);
    body.delete_drop(0, 1);
    EXPECT_EQ(log.destroyed, (std::vector<int>{1}));
    EXPECT_EQ(body.drop_count, 2);
    EXPECT_EQ(body.drops[1].edge, 2);
    EXPECT_EQ(test_support::fatal_message([&] { body.delete_drop(0, 1); }), "Could not find drop to delete");
}

TEST_F(BodyDropsTest, AMoveLetsEveryDropFallATurnKeepsThemOnTheirEdges)
{
    RigidBody& body = place(50, 100, 20, 20);
    body.add_drop(0, 0, drop(0), 1);
    body.add_drop(0, 1, drop(1), 0);
    body.rotate_by(ANGLE_90, body.give_cog());
    EXPECT_TRUE(log.fallen.empty());
    ASSERT_EQ(body.drop_count, 2);
    const PolyEdge& first = body.parts[0]->edge(0);
    const PolyEdge& second = body.parts[0]->edge(1);
    EXPECT_EQ(static_cast<TestDrop*>(body.drops[0].drop.get())->centre, first.give_second_point());
    EXPECT_EQ(static_cast<TestDrop*>(body.drops[1].drop.get())->centre, second.give_next_second_point());

    body.move_by(0, -5);
    EXPECT_EQ(log.fallen, (std::vector<int>{0, 1}));
    EXPECT_EQ(log.destroyed, (std::vector<int>{0, 1}));
    EXPECT_EQ(body.drop_count, 0);
}

}  // namespace
}  // namespace kernel::test
