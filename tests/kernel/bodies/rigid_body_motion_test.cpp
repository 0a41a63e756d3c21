// Falls, stops, tilts and stacks of bodies; a body held by the mouse; the
// body's own step; drops on its edges.

#include <gtest/gtest.h>

#include <algorithm>

#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/sound.h"
#include "motion_fixture.h"

namespace kernel::test {
namespace {

using RigidBodyMotionTest = MotionTest;

TEST_F(RigidBodyMotionTest, FallAcceleratesToAHundredPixelsPerPass)
{
    RigidBody& body = place(50, 1000, 20, 20);
    std::vector<int> steps;
    for (int i = 0; i < 6; ++i)
        steps.push_back(fall(body));
    EXPECT_EQ(steps, (std::vector<int>{20, 40, 60, 80, 100, 100}));
    EXPECT_EQ(body.give_cog().y, 1010 - 400);
}

TEST_F(RigidBodyMotionTest, NothingGoesBelowTheLaboratoryFloor)
{
    // The bounds reach two pixels below the outline.
    RigidBody& body = place(50, 32, 20, 20);
    ASSERT_EQ(body.bounds.min_y, 30);
    int dx = 0;
    int dy = -100;
    int moved = 0;
    body.try_move(dx, dy, moved, false);
    EXPECT_EQ(dy, -30);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(body.bounds.min_y, 0);

    // On the floor with nothing to tilt over it comes to rest.
    body.fall_speed = 60.0;
    dy = -20;
    EXPECT_EQ(body.try_move(dx, dy, moved, false), Rectangle::empty());
    EXPECT_EQ(moved, 0);
    EXPECT_EQ(body.fall_speed, 0.0);
    EXPECT_FALSE(body.flags & body_unsettled);
}

TEST_F(RigidBodyMotionTest, ABodyThatDoesNotFallOrIsNotAskedToMoveStays)
{
    RigidBody& fixed = place(50, 100, 20, 20);
    fixed.flags &= ~std::uint32_t{body_falls};
    RigidBody& still = place(100, 100, 20, 20);
    for (RigidBody* body : {&fixed, &still}) {
        int dx = 0;
        int dy = body == &fixed ? -20 : 0;
        int moved = 0;
        EXPECT_EQ(body->try_move(dx, dy, moved, false), Rectangle::empty());
        EXPECT_EQ(moved, 1);
        EXPECT_FALSE(body->flags & body_unsettled);
        EXPECT_EQ(body->give_cog().y, 110);
    }
}

TEST_F(RigidBodyMotionTest, AFallStopsOnTheBenchWithAContactAndARestingRelation)
{
    RigidBody& bench = place_bench();
    RigidBody& body = place(50, 75, 20, 20);
    // 20, 40: the second step is cut short at the bench top.
    EXPECT_EQ(fall(body), 20);
    EXPECT_EQ(fall(body), 35);
    EXPECT_EQ(body.give_cog().y, 30);
    EXPECT_TRUE(body.supports.contains(&bench));
    EXPECT_TRUE(bench.carried.contains(&body));
    ASSERT_GT(scene.contact_list.size(), 0);
    EXPECT_EQ(scene.sounds.back(), &snd_glwood);
    EXPECT_EQ(fall(body), 0);
    EXPECT_EQ(body.fall_speed, 0.0);
}

struct PutDownCase {
    const char* what;
    int y;
    bool on_block;
    int rest_y;
};

TEST_F(RigidBodyMotionTest, ABodyPutDownTouchingWhatHoldsItComesToRestOnIt)
{
    // The bench top is y = 20; a block put down on it reaches y = 40. Put
    // down touching, a body has no contacts until its first step looks.
    RigidBody& bench = place_bench();
    const PutDownCase cases[] = {{"on the bench top", 20, false, 30},
                                 {"above the bench", 25, false, 30},
                                 {"on a block put down on the bench", 40, true, 50},
                                 {"above a block put down on the bench", 47, true, 50}};
    std::vector<std::pair<RigidBody*, RigidBody*>> put;
    int x = 10;
    for (const PutDownCase& c : cases) {
        RigidBody* under = c.on_block ? &place(x, 20, 40, 20) : &bench;
        put.emplace_back(&place(x + 10, c.y, 20, 20), under);
        x += 90;
    }
    EXPECT_LT(settle(), 60);
    for (std::size_t i = 0; i < put.size(); ++i) {
        const auto [body, under] = put[i];
        SCOPED_TRACE(cases[i].what);
        EXPECT_FALSE(body->flags & body_unsettled);
        EXPECT_EQ(body->give_cog().y, cases[i].rest_y);
        EXPECT_TRUE(body->supports.contains(under));
        EXPECT_TRUE(under->carried.contains(body));
    }
}

TEST_F(RigidBodyMotionTest, ABodyPutDownOverhangingAnEdgeTiltsOverIt)
{
    RigidBody& ledge = place(0, 0, 60, 50);
    ledge.flags &= ~std::uint32_t{body_falls | body_unsettled};
    RigidBody& body = place(40, 50, 60, 10);
    int dx = 0;
    int dy = -20;
    int moved = 0;
    body.try_move(dx, dy, moved, false);
    EXPECT_EQ(moved, 1);
    EXPECT_GT(body.angle, ANGLE_270);
}

TEST_F(RigidBodyMotionTest, AFallingBodyCarriesWhatRestsOnIt)
{
    place_bench();
    RigidBody& lower = place(50, 100, 40, 20);
    RigidBody& upper = place(55, 120, 20, 20);
    lower.add_carried(upper);
    upper.add_support(lower);
    fall(lower);
    EXPECT_EQ(lower.give_cog().y, 90);
    EXPECT_EQ(upper.give_cog().y, 110);
}

TEST_F(RigidBodyMotionTest, AMoveOfAnAttachedBodyFollowsItsParent)
{
    RigidBody& parent = place(50, 100, 40, 20);
    RigidBody& child = place(60, 120, 10, 10);
    child.flags |= body_attached;
    child.parent = &parent;
    parent.attached.add(&child);
    child.relative_transform = child.transform.compose(parent.transform.inverse_rotation());

    // Moved directly, the child keeps its place on the parent.
    child.move_by(30, 30);
    EXPECT_EQ(child.give_cog(), (Point2D{65, 125}));

    // Moved with the parent, it moves once, by the parent's step.
    RigidBodyList group;
    parent.collect_attached(group);
    ASSERT_EQ(group.items, (std::vector<RigidBody*>{&parent, &child}));
    group.move_by(5, -7);
    EXPECT_EQ(child.give_cog(), (Point2D{70, 118}));
    EXPECT_EQ(parent.give_cog(), (Point2D{75, 103}));
}

TEST_F(RigidBodyMotionTest, UpdateRectangleCoversBothPlacesOfAMove)
{
    RigidBody& body = place(50, 100, 20, 20);
    const Rectangle before = body.bounds_rectangle();
    const Rectangle rect = body.move_by(10, -5);
    EXPECT_EQ(rect.left, before.left);
    EXPECT_EQ(rect.right, before.right + 10);
    EXPECT_EQ(rect.top, before.top);
    EXPECT_EQ(rect.bottom, before.bottom - 5);
    EXPECT_EQ(unite(Rectangle::empty(), before), before);
}

TEST_F(RigidBodyMotionTest, MovingTheMarkedVesselOrASliderBodyTellsTheDocument)
{
    RigidBody& body = place(50, 100, 20, 20);
    document.marked = &body;
    body.slider_part = 1;
    body.move_by(3, 4);
    EXPECT_EQ(document.stale_frames, 1);
    ASSERT_EQ(document.handle_moves.size(), 1u);
    EXPECT_EQ(document.handle_moves[0].dx, 3);
    body.rotate_by(100, body.give_cog());
    EXPECT_EQ(document.stale_frames, 2);
    body.slider_part = 0;
}

struct DampingCase {
    int t;
    int damped;
};

TEST(TiltDampingTest, SlowsLargeTiltsAndHalvesMiddlingOnes)
{
    const DampingCase cases[] = {{500, 468}, {97, 65},  {96, 64},  {64, 48}, {33, 32},
                                 {32, 32},   {-33, -32}, {-96, -64}, {-97, -65}, {0, 0}};
    for (const DampingCase& c : cases)
        EXPECT_EQ(damp_tilt(c.t), c.damped) << c.t;
}

struct SnapCase {
    int angle;
    int t;
    int turn;
};

TEST(UprightSnapTest, ATurnEndingNearUprightEndsExactlyUpright)
{
    const SnapCase cases[] = {{30, -15, -30}, {30, -50, -30}, {30, -51, -51},  {5750, 25, 10},
                              {5700, 40, 60}, {5700, 39, 39}, {100, 50, 50}, {0, 20, 0}};
    for (const SnapCase& c : cases)
        EXPECT_EQ(snap_upright(c.angle, c.t), c.turn) << c.angle << " " << c.t;
}

TEST_F(RigidBodyMotionTest, ABodyOverhangingAnEdgeTiltsOverIt)
{
    // A ledge under the left half of a body: the right half hangs free.
    RigidBody& ledge = place(0, 0, 60, 50);
    ledge.flags &= ~std::uint32_t{body_falls | body_unsettled};
    RigidBody& body = place(40, 60, 60, 10);
    int dx = 0;
    int dy = -20;
    int moved = 0;
    body.try_move(dx, dy, moved, false);
    ASSERT_EQ(dy, -10);
    ASSERT_GT(scene.contact_list.size(), 0);
    dy = -20;
    body.try_move(dx, dy, moved, false);
    EXPECT_EQ(moved, 1);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    // Clockwise, over the ledge's corner.
    EXPECT_GT(body.angle, ANGLE_270);
}

TEST_F(RigidBodyMotionTest, ABodySunkIntoAnotherWithoutAContactWaitsForItToLeave)
{
    // The top corner of a ledge turned by 30 degrees, at (127, 93), sunk two
    // pixels into the body's underside: past the reach of the contact
    // search, yet the crossing outlines block every fall.
    RigidBody& bench = place_bench();
    RigidBody& ledge = place(0, 0, 60, 50);
    ledge.flags &= ~std::uint32_t{body_falls | body_unsettled};
    ledge.set_position(100, 20, 480);
    RigidBody& body = place(100, 91, 60, 10);
    EXPECT_EQ(fall(body), 0);
    ASSERT_EQ(scene.contact_list.size(), 0);
    EXPECT_EQ(body.fall_speed, 0.0);
    EXPECT_TRUE(body.flags & body_unsettled);

    ledge.move_by(150, 0);
    settle();
    EXPECT_EQ(body.give_cog().y, 25);
    EXPECT_TRUE(body.supports.contains(&bench));
    EXPECT_FALSE(body.flags & body_unsettled);
}

TEST_F(RigidBodyMotionTest, ABodyAPixelInsideAnotherNeitherFallsNorSpinsThroughIt)
{
    // A block left a pixel inside the one below it, as rounding in a turn
    // leaves it: neither a fall nor a blast's spin may take it deeper.
    RigidBody& below = place(0, 0, 100, 60);
    below.flags &= ~std::uint32_t{body_falls | body_unsettled};
    RigidBody& block = place(0, 59, 100, 60);
    const auto lowest = [&] {
        Distance y = block.parts[0]->edge(0).lab_vertex.y;
        for (const PolyEdge& e : block.parts[0]->edges())
            y = std::min(y, e.lab_vertex.y);
        return y;
    };
    fall(block);
    EXPECT_EQ(lowest(), 59);
    block.rotate_with_contacts(-200, {0, 59});
    EXPECT_GE(lowest(), 58);
}

TEST_F(RigidBodyMotionTest, AHeldBodyPassesThroughOthersAndTheFirstOverlapStartsAGroupDrag)
{
    place_bench();
    RigidBody& other = place(100, 20, 40, 40);
    RigidBody& held = place(20, 30, 20, 20);
    scene.current = &held;
    int dx = 30;
    int dy = 0;
    int moved = 0;
    held.try_move(dx, dy, moved, false);
    EXPECT_EQ(held.give_cog().x, 60);
    EXPECT_TRUE(scene.group_drags.empty()) << "the bench does not stop a held body";

    // Across the other body's left edge.
    dx = 45;
    held.try_move(dx, dy, moved, false);
    EXPECT_EQ(held.give_cog().x, 105) << "a held body moves into others";
    ASSERT_EQ(scene.group_drags.size(), 1u);
    EXPECT_EQ(scene.group_drags[0].obstacle, &other);
    EXPECT_EQ(scene.group_drags[0].group, (std::vector<RigidBody*>{&held}));
    EXPECT_EQ(scene.note.flag, 0);
}

// A vessel with a capacity and liquid contents, as the apparatus makes them.
class TestVessel : public RigidBody {
public:
    using RigidBody::RigidBody;
    bool is_vessel() const override { return true; }
    double give_capacity() const override { return capacity; }
    const chemistry::Stuff* give_liquid_stuff() const override { return contents; }
    double capacity = 100.0;
    const chemistry::Stuff* contents = nullptr;
};

TEST_F(RigidBodyMotionTest, AHeldVesselWithContentsOverAnUprightVesselNotesATransfer)
{
    chemistry::Stuff liquid;
    liquid.volume = 50.0;
    const std::string text = "Nprt 1\n" + square_part(0, 0, 20, "=Pat NULL\n=Col red") + body_tail();
    auto make_vessel = [&](int x, int y) -> TestVessel& {
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text), chemistry::DataFile::Mode::strict);
        auto vessel = std::make_unique<TestVessel>(in);
        TestVessel& v = *vessel;
        v.scene = &scene;
        v.flags |= body_placed;
        v.set_position(x, y, 0);
        scene.placed.add(&v);
        bodies.push_back(std::move(vessel));
        return v;
    };
    TestVessel& beaker = make_vessel(100, 20);
    TestVessel& bottle = make_vessel(60, 25);
    bottle.contents = &liquid;

    struct Case {
        int beaker_angle;
        std::uint32_t beaker_flags;
        int note;
        bool drag;
    };
    const Case cases[] = {
        {0, 0, 1, true},                               // upright: a noted transfer
        {ANGLE_180, 0, 0, true},                       // upside down: a plain group drag
        {0, body_neck_vessel | body_sealed, 0, true},  // sealed, and 52.5 cm³ do not fit in 100 − 60
        {0, body_condenser, 0, true},
    };
    for (const Case& c : cases) {
        beaker.angle = c.beaker_angle;
        beaker.flags = (beaker.flags & ~std::uint32_t{body_neck_vessel | body_sealed | body_condenser}) | c.beaker_flags;
        chemistry::Stuff held_in_beaker;
        held_in_beaker.volume = 60.0;
        beaker.contents = &held_in_beaker;
        bottle.set_position(60, 25, 0);
        scene.current = &bottle;
        scene.note = {};
        scene.group_drags.clear();
        int dx = 45;
        int dy = 0;
        int moved = 0;
        bottle.try_move(dx, dy, moved, false);
        EXPECT_EQ(scene.note.flag, c.note) << c.beaker_angle << " " << c.beaker_flags;
        EXPECT_EQ(scene.group_drags.size(), c.drag ? 1u : 0u) << c.beaker_angle << " " << c.beaker_flags;
        if (c.note) {
            EXPECT_EQ(scene.note.held, &bottle);
            EXPECT_EQ(scene.note.receiving, &beaker);
        }
        beaker.contents = nullptr;
    }
}

TEST_F(RigidBodyMotionTest, ABodysOwnStepIsQueuedOnceUntilItRuns)
{
    RigidBody& body = place(50, 100, 20, 20);
    body.schedule_process(500);
    body.schedule_process_now();
    body.schedule_process_next_tick();
    ASSERT_EQ(scene.processes.size(), 1u);
    EXPECT_EQ(scene.processes[0].queue, ProcessQueue::delayed);
    EXPECT_EQ(scene.processes[0].delay, 500);
    EXPECT_NE(body.pending_process, nullptr);

    body.pending_process = nullptr;
    body.schedule_process_next_tick();
    ASSERT_EQ(scene.processes.size(), 2u);
    EXPECT_EQ(scene.processes[1].queue, ProcessQueue::next_tick);
}

}  // namespace
}  // namespace kernel::test
