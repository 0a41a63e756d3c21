// Body lists, group moves and tilts, and the lifting of a group.

#include <gtest/gtest.h>

#include "support/fatal_message.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/geometry/trig_tables.h"
#include "motion_fixture.h"
#include "platform/archive.h"

namespace kernel::test {
namespace {

using RigidBodyListTest = MotionTest;

TEST_F(RigidBodyListTest, GrowsByTwentyAndWalksWhatIsAppendedMeanwhile)
{
    RigidBody& a = place(0, 0, 10, 10);
    RigidBody& b = place(20, 0, 10, 10);
    RigidBodyList list;
    for (int i = 0; i < 20; ++i)
        list.add(&a);
    EXPECT_EQ(list.capacity(), 20);
    list.add(&b);
    EXPECT_EQ(list.capacity(), 40);
    EXPECT_EQ(list.scene, &scene);

    RigidBodyList walk;
    walk.add(&a);
    int seen = 0;
    while (RigidBody* body = walk.next()) {
        ++seen;
        if (body == &a)
            walk.add(&b);
    }
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(walk.next(), nullptr);

    walk.remove(&a);
    EXPECT_EQ(walk.items, (std::vector<RigidBody*>{&b}));
    EXPECT_EQ(test_support::fatal_message([&] { walk.remove(&a); }), "Removing a non-existent item from a list");
}

TEST_F(RigidBodyListTest, AListReadWithNoBodiesHasRoomForTwo)
{
    RigidBodyList empty;
    empty.spare = 9;
    platform::ArchiveWriter out;
    write_body_list(out, empty);
    RigidBodyList read;
    platform::ArchiveReader in(out.bytes());
    read_body_list(in, read);
    EXPECT_EQ(read.count(), 0);
    EXPECT_EQ(read.capacity(), 2);
    EXPECT_EQ(read.spare, 9);
}

TEST_F(RigidBodyListTest, LimitMoveKeepsToTheDirectionGridAndStopsAtObstacles)
{
    RigidBody& body = place(50, 100, 20, 20);
    RigidBodyList group;
    group.add(&body);
    int dx = 0;
    int dy = -20;
    group.limit_move(dx, dy);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, -20);

    dx = 3;
    dy = 4;
    group.limit_move(dx, dy);
    EXPECT_EQ(TrigTables::square_root(dx * dx + dy * dy), 5);

    // A floor 10 pixels below stops a fall of 30 there; one that does not
    // collide with the body does not.
    place(0, 60, 200, 30);
    dx = 0;
    dy = -30;
    group.limit_move(dx, dy);
    EXPECT_EQ(dy, -10);
}

// A body that lets another pass: a neck vessel and its own stopper.
class PassingBody : public RigidBody {
public:
    using RigidBody::RigidBody;
    bool collides_with(const RigidBody&) const override { return false; }
};

TEST_F(RigidBodyListTest, AGroupMoveRedrawsItsBodiesAndMovesAnAttachedChildOnce)
{
    RigidBody& parent = place(50, 100, 40, 20);
    RigidBody& child = place(60, 120, 10, 10);
    child.flags |= body_attached;
    child.parent = &parent;
    parent.attached.add(&child);
    child.relative_transform = child.transform.compose(parent.transform.inverse_rotation());
    RigidBodyList group;
    parent.collect_attached(group);
    scene.rebuilds.clear();
    const Rectangle rect = group.move_by(10, 0);
    EXPECT_EQ(child.give_cog(), (Point2D{75, 125}));
    EXPECT_EQ(rect.right, parent.bounds.max_x);
    EXPECT_EQ(std::count(scene.rebuilds.begin(), scene.rebuilds.end(), &child), 1);

    const Angle before = child.angle;
    group.rotate_by(100, parent.give_cog());
    EXPECT_EQ(int{child.angle}, before + 100);
}

TEST_F(RigidBodyListTest, AGroupTouchingOnlyItselfDoesNotTilt)
{
    RigidBody& lower = place(50, 100, 20, 20);
    RigidBody& upper = place(50, 120, 20, 20);
    scene.contact_list.add({{index(upper), 0, 0}, {index(lower), 0, 2}, {60, 122}, 1, ANGLE_90});
    RigidBodyList group;
    group.add(&lower);
    group.add(&upper);
    Angle angle = 0;
    Point2D pivot{60, 120};
    EXPECT_FALSE(group.find_tilt(angle, pivot, {pivot, {60, 100}}, TiltMode::derive_angle));
    // A turn asked for without outside contacts goes ahead.
    angle = 50;
    EXPECT_TRUE(group.find_tilt(angle, pivot, {}, TiltMode::angle_given));
    EXPECT_EQ(int{angle}, 50);
}

TEST_F(RigidBodyListTest, ABodyThatCannotTurnNeverTilts)
{
    RigidBody& body = place(50, 100, 20, 20);
    RigidBodyList group;
    group.add(&body);
    for (std::uint32_t change : {std::uint32_t{body_rotatable}, std::uint32_t{body_falls}}) {
        body.flags &= ~change;
        Angle angle = 50;
        Point2D pivot = body.give_cog();
        EXPECT_FALSE(group.find_tilt(angle, pivot, {}, TiltMode::angle_given));
        body.flags |= change;
    }
}

TEST_F(RigidBodyListTest, TiltsUnderTheMouseGrowWithThePushOthersStayWithinBounds)
{
    // A body resting on a ledge corner to the left of its centre.
    RigidBody& ledge = place(0, 0, 50, 100);
    RigidBody& body = place(40, 102, 60, 10);
    const Point2D corner{50, 102};
    scene.contact_list.add({{index(ledge), 0, 2}, {index(body), 0, 0}, corner, 1, ANGLE_270});
    RigidBodyList group;
    group.add(&body);
    auto tilt_for = [&](int push) {
        Angle angle = 0;
        Point2D pivot = body.give_cog();
        const bool ok = group.find_tilt(angle, pivot, {pivot, pivot + Point2D{0, -push}}, TiltMode::derive_angle);
        EXPECT_TRUE(ok);
        EXPECT_EQ(pivot, corner);
        return int{angle};
    };
    const int free_tilt = tilt_for(20);
    EXPECT_LE(free_tilt, -100);
    EXPECT_GE(free_tilt, -500);

    scene.current = &body;
    EXPECT_EQ(tilt_for(3), 0);
    EXPECT_LT(tilt_for(40), tilt_for(10));
    EXPECT_GE(tilt_for(100000), -720);
}

TEST_F(RigidBodyListTest, LiftingAGroupLeavesNoContactNamingTheIndicesItVacates)
{
    place_bench();
    RigidBody& lower = place(100, 40, 40, 20);
    RigidBody& upper = place(105, 80, 20, 20);
    settle();
    ASSERT_TRUE(upper.supports.contains(&lower));
    RigidBody& held = place(30, 30, 20, 20);
    scene.current = &held;
    int dx = 65;
    int dy = 0;
    int moved = 0;
    held.try_move(dx, dy, moved, false);
    ASSERT_EQ(scene.group_drags.size(), 1u);
    const int held_index = index(held);
    for (int i = 0; i < scene.contact_list.size(); ++i) {
        EXPECT_NE(scene.contact_list.at(i).first.body, held_index);
        EXPECT_NE(scene.contact_list.at(i).second.body, held_index);
    }
    // The scene lifts the group; a new body takes the vacated slot and finds
    // no contact of the lifted body waiting for it.
    scene.placed.remove_at(held_index, false);
    RigidBody& newcomer = place(300, 100, 10, 10);
    ASSERT_EQ(index(newcomer), held_index);
    scene.contact_list.begin_walk(held_index);
    EXPECT_EQ(scene.contact_list.next_contact(), nullptr);
}

}  // namespace
}  // namespace kernel::test
