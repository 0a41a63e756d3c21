// The scene under its moving bodies: their steps on the document's Scheduler,
// their contacts when they go, the lifting of a pushed group, and a stack
// dropped on the bench that the tick brings to rest.

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"
#include "chemistry/database/named_objects.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/audio.h"
#include "scene_fixture.h"

namespace {

using kernel::ProcessQueue;
using kernel::RigidBody;

class SceneMotionTest : public test_support::SceneTest {
protected:
    SceneMotionTest()
    {
        chemistry::add_named_object("red", chemistry::NamedKind::colour, chemistry::colour_value(0x0000FF));
    }
    ~SceneMotionTest() override
    {
        scene.destroy_all();
        prototypes.clear();
        chemistry::free_named_objects();
    }

    // A w × h rectangle with its lower-left corner at (x, y), placed in the
    // scene: falling, unsettled and rotatable like every new body.
    RigidBody& place(int x, int y, int w, int h)
    {
        auto corner = [](int cx, int cy) {
            const std::string p = std::to_string(cx) + " " + std::to_string(cy);
            return "=Pnl " + p + " " + p + "\n";
        };
        const std::string text = "Nprt 1\nNPcv 4\n" + corner(0, 0) + corner(w, 0) + corner(w, h) + corner(0, h) +
                                 "=Pat NULL\n=Col red\n=Mass 10\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog " +
                                 std::to_string(w / 2) + " " + std::to_string(h / 2) + "\n=Slider 0\nEnd\n";
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text), chemistry::DataFile::Mode::strict);
        prototypes.push_back(std::make_unique<RigidBody>(in));
        auto* body = new RigidBody(&scene, *prototypes.back());
        body->flags |= kernel::body_placed;
        body->set_position(x, y, 0);
        scene.bodies().add(body);
        return *body;
    }

    // A wooden bench along the bottom that never falls.
    RigidBody& place_bench()
    {
        RigidBody& bench = place(0, 0, lab_width, 20);
        bench.flags = (bench.flags & ~std::uint32_t{kernel::body_falls | kernel::body_unsettled |
                                                    kernel::body_rotatable}) |
                      kernel::body_bench | kernel::body_wooden;
        return bench;
    }

    // Ticks until nothing is unsettled; the ticks it took (at most max_ticks).
    int tick_until_settled(int max_ticks = 60)
    {
        for (int ticks = 0; ticks < max_ticks; ++ticks) {
            bool unsettled = false;
            for (auto walk = scene.iterate(kernel::body_unsettled, 0); walk.next();)
                unsettled = true;
            if (!unsettled)
                return ticks;
            scheduler.tick(50);
        }
        return max_ticks;
    }

    bool touches(const RigidBody& body, const RigidBody& other)
    {
        const int a = scene.body_index(body);
        const int b = scene.body_index(other);
        for (int i = 0; i < contact_list().size(); ++i) {
            const kernel::Contact& c = contact_list().at(i);
            if ((c.first.body == a && c.second.body == b) || (c.first.body == b && c.second.body == a))
                return true;
        }
        return false;
    }
    kernel::ContactList& contact_list() { return scene.contacts(); }

    std::vector<std::unique_ptr<RigidBody>> prototypes;
};

TEST_F(SceneMotionTest, ABodysStepGoesOnTheQueueItAsksForAndNowhereWithoutAScheduler)
{
    struct Case {
        ProcessQueue queue;
        std::size_t current, next, delayed;
    };
    for (const Case c : {Case{ProcessQueue::current, 1, 0, 0}, Case{ProcessQueue::next_tick, 0, 1, 0},
                         Case{ProcessQueue::delayed, 0, 0, 1}}) {
        RigidBody& body = place(100, 100, 20, 20);
        kernel::RigidBody_Process* process = scene.queue_process(body, c.queue, 300);
        ASSERT_NE(process, nullptr);
        EXPECT_EQ(process->body, &body);
        EXPECT_EQ(process->scene, &scene);
        EXPECT_EQ(scheduler.current().size(), c.current);
        EXPECT_EQ(scheduler.next().size(), c.next);
        ASSERT_EQ(scheduler.delayed().size(), c.delayed);
        if (c.delayed) {
            EXPECT_EQ(scheduler.delayed().front()->due, scheduler.time + 300);
        }
        // Removing the body takes its step with it.
        body.remove_from_lab();
        EXPECT_TRUE(scheduler.current().empty() && scheduler.next().empty() && scheduler.delayed().empty());
    }

    hooks.the_scheduler = nullptr;
    RigidBody& body = place(100, 100, 20, 20);
    body.schedule_process_now();
    EXPECT_EQ(body.pending_process, nullptr);
}

TEST_F(SceneMotionTest, ARemovedBodyLeavesTheContactsAndItsNeighboursFallAgain)
{
    RigidBody& bench = place_bench();
    RigidBody& lower = place(100, 30, 40, 20);
    RigidBody& upper = place(110, 60, 20, 20);
    tick_until_settled();
    ASSERT_TRUE(touches(upper, lower));
    ASSERT_TRUE(touches(lower, bench));
    const int vacated = scene.body_index(lower);

    lower.remove_from_lab();
    for (int i = 0; i < contact_list().size(); ++i) {
        EXPECT_NE(contact_list().at(i).first.body, vacated);
        EXPECT_NE(contact_list().at(i).second.body, vacated);
    }
    EXPECT_TRUE(upper.flags & kernel::body_unsettled);
    EXPECT_TRUE(upper.supports.empty());
    EXPECT_FALSE(bench.carried.contains(&lower));

    scene.clear();
    EXPECT_EQ(contact_list().size(), 0);
}

TEST_F(SceneMotionTest, AHeldBodyRunningIntoAnotherIsLiftedAndForgottenWhenItGoes)
{
    RigidBody& bench = place_bench();
    RigidBody& other = place(100, 30, 40, 40);
    RigidBody& held = place(20, 30, 20, 20);
    tick_until_settled();
    ASSERT_TRUE(touches(held, bench));
    scene.current = &held;
    scene.queue_rebuild(held);

    int dx = 75;
    int dy = 0;
    int moved = 0;
    held.try_move(dx, dy, moved, false);
    ASSERT_EQ(hooks.group_drags.size(), 1u);
    EXPECT_EQ(hooks.group_drags[0].body, &held);
    EXPECT_EQ(hooks.group_drags[0].group, (std::vector<RigidBody*>{&held}));
    EXPECT_EQ(scene.drag_group.items, (std::vector<RigidBody*>{&held}));
    EXPECT_EQ(scene.body_index(held), -1);
    EXPECT_GE(scene.lifted().index_of(&held), 0);
    EXPECT_FALSE(held.flags & kernel::body_placed);
    for (const auto queue : {kernel::RedrawQueue::rebuild, kernel::RedrawQueue::paint})
        EXPECT_EQ(std::count(scene.queued(queue).begin(), scene.queued(queue).end(), &held), 0);
    EXPECT_GE(scene.body_index(other), 0);
    EXPECT_FALSE(bench.carried.contains(&held));

    // The lifted body goes: nothing of the drag state points at it.
    scene.transfer_note() = {1, &held, &other};
    held.remove_from_lab();
    EXPECT_TRUE(scene.drag_group.empty());
    EXPECT_EQ(scene.transfer_note().held, nullptr);
    EXPECT_EQ(scene.transfer_note().receiving, nullptr);
    EXPECT_EQ(scene.lifted().count(), 0);
}

TEST_F(SceneMotionTest, AStackOfThreeDroppedOnTheBenchComesToRest)
{
    RigidBody& bench = place_bench();
    RigidBody& a = place(100, 60, 60, 20);
    RigidBody& b = place(110, 110, 40, 20);
    RigidBody& c = place(120, 170, 20, 20);
    EXPECT_LT(tick_until_settled(), 60);
    for (RigidBody* body : {&a, &b, &c}) {
        EXPECT_EQ(body->fall_speed, 0.0);
        EXPECT_EQ(int{body->angle}, 0);
    }
    EXPECT_EQ(a.supports.items, (std::vector<RigidBody*>{&bench}));
    EXPECT_EQ(b.supports.items, (std::vector<RigidBody*>{&a}));
    EXPECT_EQ(c.supports.items, (std::vector<RigidBody*>{&b}));
    EXPECT_EQ(bench.carried.items, (std::vector<RigidBody*>{&a}));
    // Each rests on the top of the one below: outlines touch, none overlaps.
    EXPECT_EQ(a.give_cog().y, 30);
    EXPECT_EQ(b.give_cog().y, 50);
    EXPECT_EQ(c.give_cog().y, 70);
    EXPECT_TRUE(touches(a, bench));
    EXPECT_TRUE(touches(b, a));
    EXPECT_TRUE(touches(c, b));
    EXPECT_FALSE(touches(c, a));
    for (int i = 0; i < contact_list().size(); ++i)
        EXPECT_NE(contact_list().at(i).first.body, contact_list().at(i).second.body);
}

TEST_F(SceneMotionTest, APickedBodyOnASupportIgnoresSmallMovesAndFollowsFromFivePixels)
{
    RigidBody& bench = place_bench();
    RigidBody& body = place(100, 21, 20, 20);
    bench.flags &= ~std::uint32_t{kernel::body_unsettled};
    body.flags &= ~std::uint32_t{kernel::body_unsettled};
    body.add_support(bench);
    bench.add_carried(body);
    const kernel::Point2D corner{body.bounds.min_x, body.bounds.min_y};
    // The middle of the square, placed with its template origin at (100, 21).
    const kernel::Point2D press{110, 31};

    body.pick(0, press.x, press.y, 0);
    EXPECT_TRUE(body.flags & kernel::body_carried);
    EXPECT_FALSE(body.flags & kernel::body_wins_pick);
    EXPECT_EQ(scene.press_point, press);
    EXPECT_EQ(kernel::grab_point, (kernel::Point2D{10, 10}));
    ASSERT_EQ(hooks.view_calls.size(), 1u);
    EXPECT_EQ(hooks.view_calls[0], (test_support::RecordingHooks::ViewCall{"start", press, 1}));
    // The view holds the body where it was pressed.
    scene.grab_position = press;

    struct Case {
        int dx;
        int dy;
        int moved_x;
    };
    for (const Case c : {Case{4, 0, 0}, Case{0, 4, 0}, Case{3, 3, 0}, Case{5, 0, 5}}) {
        const kernel::Point2D to = press + kernel::Point2D{c.dx, c.dy};
        hooks.cursor = {to.x, 239 - to.y};
        scheduler.tick(0);
        body.drag_to(0, to.x, to.y);
        EXPECT_EQ(body.bounds.min_x, corner.x + c.moved_x) << c.dx << "," << c.dy;
    }
    const kernel::Point2D followed = press + kernel::Point2D{5, 0};
    EXPECT_EQ(scene.grab_position, followed);
    EXPECT_EQ(hooks.cursors, (std::vector<int>{144}));

    // A second pick puts it down.
    body.pick(0, followed.x, followed.y, 0);
    EXPECT_FALSE(body.flags & kernel::body_carried);
    EXPECT_EQ(hooks.view_calls.back(), (test_support::RecordingHooks::ViewCall{"drop", followed, 0}));
}

TEST_F(SceneMotionTest, ClickingTurnsOnlyRotatableBodiesAndAClampedOneBeeps)
{
    platform::NullAudio audio;
    platform::set_audio_backend(&audio);
    RigidBody& fixed = place(20, 100, 20, 20);
    fixed.flags &= ~std::uint32_t{kernel::body_rotatable};
    fixed.click(0, 30, 110, 0);
    EXPECT_FALSE(fixed.flags & kernel::body_turning);
    EXPECT_TRUE(hooks.view_calls.empty());

    RigidBody& turning = place(100, 100, 20, 20);
    turning.click(0, 110, 110, 0);
    EXPECT_TRUE(turning.flags & kernel::body_turning);
    EXPECT_EQ(hooks.view_calls.back(), (test_support::RecordingHooks::ViewCall{"start", {110, 110}, 2}));
    turning.click(0, 110, 110, 0);
    EXPECT_FALSE(turning.flags & kernel::body_turning);
    EXPECT_EQ(hooks.view_calls.back(), (test_support::RecordingHooks::ViewCall{"end", {}, 0}));

    turning.flags |= kernel::body_clamped;
    turning.click(0, 110, 110, 0);
    EXPECT_FALSE(turning.flags & kernel::body_turning);
    EXPECT_EQ(hooks.view_calls.back(), (test_support::RecordingHooks::ViewCall{"cancel", {}, 0}));
    ASSERT_FALSE(audio.requests().empty());
    EXPECT_EQ(audio.requests().back().call, platform::NullAudio::Call::Beep);
    platform::set_audio_backend(nullptr);
}

TEST_F(SceneMotionTest, ATurnFollowsThePointerAboutTheCentreAtMost200SixteenthsAStep)
{
    struct Case {
        kernel::Point2D pointer;
        int turn;
    };
    // From the last pointer point the centre lies at 180°; from these
    // pointers at 270° and 90°. The quarter turn is cut to 200, which the
    // turn of a body then damps like any other.
    for (const Case c : {Case{{110, 130}, kernel::damp_tilt(200)}, Case{{110, 90}, kernel::damp_tilt(-200)}}) {
        RigidBody& body = place(100, 100, 20, 20);
        body.flags |= kernel::body_turning;
        const kernel::Angle before = body.angle;
        scene.rotation_centre = {110, 110};
        scene.last_pointer = {130, 110};
        hooks.cursor = {c.pointer.x, 239 - c.pointer.y};
        scheduler.tick(0);
        body.drag_to(0, c.pointer.x, c.pointer.y);
        EXPECT_EQ(kernel::Angle(body.angle - before).normalised_signed(), c.turn) << c.pointer.y;
        EXPECT_EQ(scene.last_pointer, c.pointer);
        EXPECT_EQ(scene.grab_position, scene.rotation_centre);

        // The same pointer again, or one outside the laboratory, turns nothing.
        const kernel::Angle turned = body.angle;
        body.drag_to(0, c.pointer.x, c.pointer.y);
        hooks.cursor = {-1, 100};
        scheduler.tick(0);
        body.drag_to(0, 0, 0);
        EXPECT_EQ(body.angle, turned);
        body.remove_from_lab();
    }
}

// Records what the lifted bodies take off the screen.
struct LiftServices : kernel::ApparatusServices {
    void remove_label(RigidBody& body) override { calls.push_back({"label", &body}); }
    void stop_burning(RigidBody& body) override { calls.push_back({"burning", &body}); }
    void reattach_plate(RigidBody& body) override { calls.push_back({"plate", &body}); }
    void extinguish(RigidBody& body) override { calls.push_back({"flame", &body}); }
    struct Call {
        std::string what;
        const RigidBody* body;
        bool operator==(const Call&) const = default;
    };
    std::vector<Call> calls;
};

class Burner : public RigidBody {
public:
    using RigidBody::RigidBody;
    bool is_bunsen() const override { return true; }
};

TEST_F(SceneMotionTest, ABodyStartingAGroupDragTakesItsOverlaysOffAndTheLiftedBurnersGoOut)
{
    LiftServices services;
    kernel::ApparatusServices* previous = kernel::set_apparatus_services(&services);
    RigidBody& collector = place(20, 100, 20, 20);
    collector.flags |= kernel::body_labelled_vessel | kernel::body_gas_collector;
    RigidBody& plain = place(100, 100, 20, 20);
    auto* burner = new Burner(&scene, *prototypes.back());
    burner->flags |= kernel::body_placed;
    burner->set_position(200, 100, 0);
    scene.bodies().add(burner);

    kernel::RigidBodyList group;
    group.items = {&collector, burner};
    collector.begin_group_drag(nullptr, group, 0, 0, 0, 0);
    plain.begin_group_drag(nullptr, kernel::RigidBodyList{}, 0, 0, 0, 0);
    EXPECT_EQ(services.calls, (std::vector<LiftServices::Call>{{"label", &collector}, {"plate", &collector},
                                                              {"flame", burner}}));
    EXPECT_EQ(scene.lifted().count(), 2);
    kernel::set_apparatus_services(previous);
}

}  // namespace
