/*
 * Drives the Scheduler through whole ticks and checks what it did from the records the fixture's
 * fakes keep. A test sets up the clock, flags and queues first, calls tick with an elapsed time,
 * and then compares logs, counters and the scheduler's own fields. Logged actions write their name
 * when performed and the name with a tilde when destroyed, so one log shows both the running order
 * and the moment an action is freed. Later tests cover actions that point at bodies, the order of
 * calls within a tick, the archive form and the end of the clock's range.
 */
#include "kernel/scheduler/scheduler.h"

#include <limits>

#include <gtest/gtest.h>

#include "kernel/scheduler/body_actions.h"
#include "kernel/scheduler/process_all_stuff.h"
#include "kernel/scheduler/scene_actions.h"
#include "kernel/scheduler/transfer_actions.h"
#include "tick_fixture.h"

namespace kernel::test {

// These complete the QV_DECLARE_PERSISTENT lines in the fixture header. They stand in one source
// file because the header is included by more than one test, and a class that gains the
// declaration there needs its line here.
QV_IMPLEMENT_PERSISTENT(Logged_Action, Action, 1);
QV_IMPLEMENT_PERSISTENT(FakeIncomp, IncompHost, 1);
QV_IMPLEMENT_PERSISTENT(FakeVessel, VesselBody, 1);

namespace {

using Log = std::vector<std::string>;

// One row of the table below: the state set before a single tick, and whether simulated time
// should move in it.
struct AdvanceCase {
    const char* name;
    int running;
    // Zero means no drag; the rows use both 1 and 2 for a drag in progress.
    int mouse_mode;
    bool urgent_queued;
    int force_advance;
    int elapsed;
    // The one expected result, from which the test derives the clock, the number of chemistry
    // passes and the number of times the queued action ran.
    bool advances;
};

class AdvanceTest : public TickTest, public testing::WithParamInterface<AdvanceCase> {};

TEST_P(AdvanceTest, SimulatedTimeAdvancesOnlyWhenAllowed)
{
    const AdvanceCase& c = GetParam();
    // With a single mixture in the scene, the number of mixtures stepped equals the number of
    // chemistry passes.
    scene.add_stuff(&add_vessel().fill(10.0));
    scheduler.running = c.running;
    document.mode = c.mouse_mode;
    document.flags().force_advance = c.force_advance;
    // The urgent action goes in ahead of the ordinary one, so a drag row shows the ordinary action
    // being held back behind it.
    if (c.urgent_queued)
        queue("mouse", true);
    queue("heat", false);

    scheduler.tick(c.elapsed);

    // In the row with no elapsed time this holds either way, 0 being expected in both cases; there
    // the chemistry count below is what proves that the tick advanced.
    EXPECT_EQ(scheduler.time, c.advances ? c.elapsed : 0);
    EXPECT_EQ(chemistry.stepped.size(), c.advances ? 1u : 0u) << "one chemistry pass per advancing tick";
    // Counts exact matches, so the "~heat" entry written on destruction is not taken for a second
    // run.
    EXPECT_EQ(std::count(log.begin(), log.end(), "heat"), c.advances ? 1 : 0);
    // The tick spends the flag whether or not the row had set it, which is why forcing lasts for
    // one tick.
    EXPECT_EQ(document.flags().force_advance, 0);
    EXPECT_EQ(scheduler.last_tick_time, scheduler.advanced_time);
}

// Time stands still in two cases: when paused, and when a drag coincides with an urgent action.
// Forcing overrides both. The row names become test names, so they must be unique and keep to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, AdvanceTest,
    testing::Values(AdvanceCase{"running", 1, 0, false, 0, 50, true},
                    AdvanceCase{"paused", 0, 0, false, 0, 50, false},
                    AdvanceCase{"paused_but_forced", 0, 0, false, 1, 50, true},
                    AdvanceCase{"drag_without_urgent_action", 1, 1, false, 0, 50, true},
                    AdvanceCase{"drag_with_urgent_action", 1, 1, true, 0, 50, false},
                    AdvanceCase{"urgent_action_without_drag", 1, 0, true, 0, 50, true},
                    AdvanceCase{"drag_with_urgent_action_forced", 1, 2, true, 1, 50, true},
                    AdvanceCase{"elapsed_zero_still_runs_chemistry", 1, 0, false, 0, 0, true}),
    [](const auto& info) { return std::string(info.param.name); });

// The first tick is forced while paused, so 5000 is cut to max_elapsed. The second finds the flag
// spent and leaves the clock alone, although 50 more has elapsed.
TEST_F(TickTest, ForceAdvanceLastsOneTickAndElapsedIsCapped)
{
    scheduler.running = 0;
    document.flags().force_advance = 1;
    scheduler.tick(5000);
    EXPECT_EQ(scheduler.time, Scheduler::max_elapsed);
    scheduler.tick(50);
    EXPECT_EQ(scheduler.time, Scheduler::max_elapsed);
    EXPECT_EQ(scheduler.step, Scheduler::max_elapsed) << "a standing tick keeps the last step";
}

// At half rate 45 becomes 22.5, and the whole-number step drops the fraction to give 22.
TEST_F(TickTest, RateScalesTheStep)
{
    scheduler.rate = 0.5f;
    scheduler.tick(45);
    EXPECT_EQ(scheduler.step, 22);
    EXPECT_EQ(scheduler.advanced_time, 22);
}

// A new entry goes in front of those with the same due time. Adding a, b and then c, all due at
// 100, therefore gives c, b, a, with "early" before them and "late" after.
TEST_F(TickTest, DelayedActionsOfEqualDueTimeRunNewestFirst)
{
    auto logged = [this](const char* name) { return std::make_unique<Logged_Action>(&log, name, false); };
    scheduler.schedule_delayed(logged("a"), 100);
    scheduler.schedule_delayed(logged("b"), 100);
    scheduler.schedule_delayed(logged("late"), 200);
    scheduler.schedule_delayed(logged("early"), 10);
    scheduler.schedule_delayed(logged("c"), 100);

    std::vector<std::int32_t> dues;
    for (const auto& entry : scheduler.delayed())
        dues.push_back(entry->due);
    EXPECT_EQ(dues, (std::vector<std::int32_t>{10, 100, 100, 100, 200}));

    scheduler.tick(100);
    // Each action is destroyed straight after it has run and before the next one starts, so no
    // action may count on an earlier one still existing.
    EXPECT_EQ(log, (Log{"early", "~early", "c", "~c", "b", "~b", "a", "~a"}));
    EXPECT_EQ(scheduler.delayed().size(), 1u);
}

// The clock reads 49 after the first tick and 50 after the second, and the action runs within that
// second tick. Looking for due actions before moving the clock would make it one tick late.
TEST_F(TickTest, ActionDueNowIsPromotedAfterTheClockAdvances)
{
    scheduler.schedule_delayed(std::make_unique<Logged_Action>(&log, "due", false), 50);
    scheduler.tick(49);
    EXPECT_TRUE(log.empty());
    scheduler.tick(1);
    EXPECT_EQ(log, (Log{"due", "~due"}));
}

// While paused, ordinary actions stay in the current queue in their original order and urgent ones
// are taken out from between them. Repeated paused ticks must neither drop nor reorder what is
// held.
TEST_F(TickTest, PausedTicksCarryNonUrgentActionsInOrderAndRunUrgentOnes)
{
    scheduler.running = 0;
    queue("first", false);
    queue("click", true);
    queue("second", false);
    scheduler.tick(50);
    scheduler.tick(50);
    EXPECT_EQ(log, (Log{"click", "~click"}));
    ASSERT_EQ(scheduler.current().size(), 2u);
    EXPECT_EQ(static_cast<const Logged_Action&>(*scheduler.current()[0]).name, "first");
    EXPECT_EQ(static_cast<const Logged_Action&>(*scheduler.current()[1]).name, "second");

    scheduler.running = 1;
    scheduler.tick(50);
    EXPECT_EQ(log, (Log{"click", "~click", "first", "~first", "second", "~second"}));
}

// Mouse moves have a single slot of their own instead of a queue, so a burst of moves costs one
// action per tick.
TEST_F(TickTest, OnlyTheLatestMouseMoveRunsAndTheHeldOneIsFreed)
{
    scheduler.set_mouse_move_action(std::make_unique<Logged_Action>(&log, "move 1", true));
    scheduler.set_mouse_move_action(std::make_unique<Logged_Action>(&log, "move 2", true));
    // A destruction entry with no "move 1" before it shows that the replaced move was freed
    // without being run.
    EXPECT_EQ(log, (Log{"~move 1"}));
    scheduler.tick(50);
    EXPECT_EQ(log, (Log{"~move 1", "move 2", "~move 2"}));

    scheduler.set_mouse_move_action(std::make_unique<Logged_Action>(&log, "move 3", true));
    // The slot owns its action outside the three queues, so emptying the queues has to release it
    // as well.
    scheduler.destroy_queues();
    EXPECT_EQ(log.back(), "~move 3");
    EXPECT_EQ(scheduler.held_mouse_move(), nullptr);
}

// Given a pointer, cancel_action removes that very action, in whichever queue it waits. Given
// null, it removes the first action it comes to. The result tells whether anything was cancelled.
TEST_F(TickTest, CancelSearchesCurrentThenNextThenDelayed)
{
    auto logged = [this](const char* name) { return std::make_unique<Logged_Action>(&log, name, false); };
    scheduler.schedule_delayed(logged("delayed"), 10);
    scheduler.schedule_next_tick(logged("next"));
    // The queue keeps ownership; this pointer serves to identify the action and dangles once the
    // cancel below has destroyed it.
    const Action* delayed = scheduler.delayed().front()->action.get();

    EXPECT_EQ(scheduler.cancel_action(delayed), 1);
    // The delayed action is already gone, so null finds the one waiting for the next tick, and the
    // same call after that finds nothing and returns 0.
    EXPECT_EQ(scheduler.cancel_action(nullptr), 1);
    EXPECT_EQ(scheduler.cancel_action(nullptr), 0);
    EXPECT_EQ(log, (Log{"~delayed", "~next"}));
}

// Five actions reach the vessel by different routes, as source, destination, dropper, process
// owner or through its contents, and they are spread over all three queues. The sixth involves
// only the other vessel and has to survive.
TEST_F(TickTest, RemovingABodyCancelsEveryActionThatHoldsIt)
{
    FakeVessel& vessel = add_vessel();
    FakeVessel& other = add_vessel();
    vessel.fill(5.0).volume = 5.0;
    // Two of the actions hold the contents and not the vessel itself; this sets the link from the
    // contents back to their vessel.
    vessel.incomp->holder = &vessel;
    auto process = std::make_unique<RigidBody_Process>(&vessel);
    // The body keeps a plain pointer to its queued process. Cancelling has to clear it, or it
    // would point at a destroyed action.
    vessel.pending_process = process.get();
    scheduler.schedule_delayed(std::move(process), 100);
    scheduler.schedule_now(std::make_unique<Transfer_Incomp>(&other, &vessel, 1.0));
    scheduler.schedule_next_tick(std::make_unique<Dropper_Drop>(&vessel, 0, 1, 1, Point2D{3, 4}));
    scheduler.schedule_next_tick(std::make_unique<Liquid_Bubbling>(vessel.incomp.get()));
    scheduler.schedule_now(std::make_unique<Stream_Transfer_Incomp>(&scene, vessel.incomp.get(), &other, nullptr, 0,
                                                                    *vessel.incomp->stuff, 1.0, "pour"));
    scheduler.schedule_now(std::make_unique<Transfer_Incomp>(&other, &other, 1.0));

    int cancelled = 0;
    // One call cancels one action, so a caller that is removing a body must repeat it until it
    // returns zero.
    while (scheduler.cancel_action_referring_to(vessel))
        ++cancelled;
    EXPECT_EQ(cancelled, 5);
    EXPECT_EQ(vessel.pending_process, nullptr) << "the body may ask for its process again";
    // Constructing the stream transfer had filled slot 0 of the source, so destroying the action
    // without ending the pour would leave a dangling pointer here.
    EXPECT_EQ(vessel.incomp->slots[0], nullptr) << "the cancelled pour ended";
    EXPECT_EQ(scheduler.current().size(), 1u);
    EXPECT_TRUE(scheduler.next().empty());
    EXPECT_TRUE(scheduler.delayed().empty());
}

// Detaching takes away the destination but keeps the action queued, because the source must still
// lose its volume and have its outlet slot released.
TEST_F(TickTest, DetachedTransferStillEndsThePour)
{
    FakeVessel& source = add_vessel();
    FakeVessel& destination = add_vessel();
    source.fill(8.0);
    auto transfer = std::make_unique<Stream_Transfer_Incomp>(&scene, source.incomp.get(), &destination, nullptr, 2,
                                                             *source.incomp->stuff, 2.0, "pour");
    // The constructor alone registers the pour at both ends, before it is queued at all.
    EXPECT_EQ(destination.pending_pour, transfer.get());
    EXPECT_EQ(source.incomp->slots[2], transfer.get());
    // Ownership moves into the queue on the next line, so the address has to be taken first.
    const Stream_Transfer_Incomp* queued = transfer.get();
    scheduler.schedule_next_tick(std::move(transfer));

    // Returns 0 here although the transfer was queued, and the transfer stays there to be run by
    // the ticks below.
    EXPECT_EQ(scheduler.detach_transfer(queued), 0);
    scheduler.tick(50);
    scheduler.tick(50);
    EXPECT_EQ(source.incomp->removed, (std::vector<double>{2.0}));
    EXPECT_EQ(source.incomp->slots[2], nullptr);
    EXPECT_TRUE(destination.added.empty());
    // A tick leaves this flag at 0 unless something sets it while the tick runs, so the 1 comes
    // from the pour ending in the second tick.
    EXPECT_EQ(document.flags().force_advance, 1);
}

// The bodies and the document each keep their own log, and each comparison fixes the order within
// one of them. No body is framed here, so channel B is disabled and gets no reading.
TEST_F(TickTest, TickOrderAroundTheDrainAndTheRedraw)
{
    // A full redraw would put the checkpoint off to a later tick, and "checkpoint" would be
    // missing from the log.
    scene.full_redraw = 0;
    document.flags().checkpoint_pending = 1;
    bodies.message = "Toxic gas";
    queue("action", false);
    scheduler.tick(50);
    EXPECT_EQ(bodies.log, (Log{"renew air", "ventilate", "rebuild", "paint"}));
    EXPECT_EQ(document.log, (Log{"clear info", "sample", "disable B", "info Toxic gas", "checkpoint"}))
        << "chemistry in the drain, then the probes, the readout and the redraw";
    EXPECT_EQ(document.flags().checkpoint_pending, 0);
    EXPECT_EQ(scheduler.frames_pending, 0);
}

// The tick that does the full redraw clears full_redraw but leaves the checkpoint pending; the
// next tick, with nothing left to redraw in full, takes it.
TEST_F(TickTest, FullRedrawPutsTheCheckpointOff)
{
    document.flags().checkpoint_pending = 1;
    scene.full_redraw = 1;
    scheduler.frames_pending = 0;
    scheduler.tick(50);
    EXPECT_EQ(document.flags().checkpoint_pending, 1);
    EXPECT_EQ(scene.full_redraw, 0);
    scheduler.tick(50);
    EXPECT_EQ(document.flags().checkpoint_pending, 0);
}

// The count goes from 0 to 1 over two ticks, so a test that relies on the exchange has to tick
// twice.
TEST_F(TickTest, FirstTickLeavesOutTheContainerExchange)
{
    FakeVessel& vessel = add_vessel();
    scheduler.tick(50);
    EXPECT_EQ(vessel.exchanges, 0);
    scheduler.tick(50);
    EXPECT_EQ(vessel.exchanges, 1);
}

// With contents present the readout follows the mixture: 25.0 of mass in a volume of 20.0 gives a
// density of 1.25, and the temperature is the mixture's 310, not the vessel's 298.
TEST_F(TickTest, SelectedVesselIsReadIntoTheReadout)
{
    FakeVessel& vessel = add_vessel();
    chemistry::Stuff& stuff = vessel.fill(20.0);
    stuff.mass = 25.0;
    stuff.ph = 3.5;
    stuff.own_temperature = 310.0;
    scene.framed_body = &vessel;
    scheduler.tick(50);
    ASSERT_EQ(document.readings.size(), 1u);
    EXPECT_EQ(document.readings[0].first, 'B');
    EXPECT_DOUBLE_EQ(document.readings[0].second.density, 1.25);
    EXPECT_DOUBLE_EQ(document.readings[0].second.ph, 3.5);
    EXPECT_DOUBLE_EQ(document.readings[0].second.temperature, 310.0);

    // This destroys the mixture, so the reference taken above must not be used from here on. The
    // empty vessel still gets a reading, with a neutral pH and no volume.
    vessel.incomp.reset();
    scheduler.tick(50);
    EXPECT_DOUBLE_EQ(document.readings[1].second.temperature, 298.0);
    EXPECT_DOUBLE_EQ(document.readings[1].second.ph, 7.0);
    EXPECT_DOUBLE_EQ(document.readings[1].second.volume, 0.0);
}

// A scheduler with an action of every class in its three queues, written and
// read back in the document's form.
TEST_F(TickTest, ArchiveRoundTripKeepsEveryQueueAndField)
{
    // The clock has to be set before the delayed actions are added, since their due times are
    // worked out from it. The distinct values let a swapped pair of fields show up after reading.
    scheduler.time = 1234;
    scheduler.step = 50;
    scheduler.advanced_time = 1200;
    scheduler.last_tick_time = 1150;
    scheduler.running = 0;
    scheduler.rate = 0.5f;
    chemistry::Stuff mixture;
    mixture.volume = 4.0;
    scheduler.schedule_now(std::make_unique<Liquid_Bubbling>());
    scheduler.schedule_now(std::make_unique<Heated_Area>(BoundingBox{1, 2, 30, 40}, 0.25, 900.0));
    scheduler.schedule_now(std::make_unique<Transfer_Incomp>(nullptr, nullptr, 2.5));
    // Asks for 10.0 from a mixture of 4.0, which brings in the limit checked after reading: three
    // quarters of 4.0 is 3.0.
    scheduler.schedule_now(std::make_unique<Stream_Transfer_Incomp>(&scene, nullptr, nullptr, nullptr, 1, mixture,
                                                                    10.0, "Beaker"));
    scheduler.schedule_next_tick(std::make_unique<Process_All_Stuff>());
    scheduler.schedule_next_tick(std::make_unique<Dropper_Drop>(nullptr, 2, 3, 0, Point2D{-20000, 17}));
    scheduler.schedule_next_tick(std::make_unique<RigidBody_Process>());
    scheduler.schedule_delayed(std::make_unique<Delete_FGObj>(), 5);
    scheduler.schedule_delayed(std::make_unique<Regenerate_Conn>(), 500);
    scheduler.schedule_delayed(std::make_unique<Animate_Explosion>(), 500);
    scheduler.schedule_delayed(std::make_unique<Restart_ContSound>(), 700);
    platform::ArchiveWriter out;
    out.write_object(&scheduler);

    // A different document from the one written, to show that the copy takes its document from
    // loading_document and not from the archive.
    TickDocument other;
    loading_document = &other;
    platform::ArchiveReader in(out.bytes());
    std::unique_ptr<Scheduler> copy = in.take_object<Scheduler>();
    // The global must not go on pointing at a local document that ends with this test.
    loading_document = nullptr;

    ASSERT_TRUE(copy);
    // Reading has used up exactly the bytes that were written; a field stored but not loaded would
    // leave some over.
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(copy->document, &other);
    EXPECT_EQ(copy->time, 1234);
    EXPECT_EQ(copy->step, 50);
    EXPECT_EQ(copy->advanced_time, 1200);
    EXPECT_EQ(copy->last_tick_time, 1150);
    EXPECT_EQ(copy->running, 0);
    EXPECT_EQ(copy->rate, 0.5f);
    EXPECT_EQ(copy->frames_pending, 1);
    auto names = [](const auto& queue) {
        std::vector<std::string> result;
        for (const auto& entry : queue) {
            // Delayed entries wrap an action together with its due time, while the other two
            // queues hold the actions directly. The check is made at compile time, so one lambda
            // serves both kinds.
            if constexpr (requires { entry->action; })
                result.emplace_back(entry->action->runtime_class().name);
            else
                result.emplace_back(entry->runtime_class().name);
        }
        return result;
    };
    EXPECT_EQ(names(copy->current()),
              (Log{"Liquid_Bubbling", "Heated_Area", "Transfer_Incomp", "Stream_Transfer_Incomp"}));
    EXPECT_EQ(names(copy->next()), (Log{"Process_All_Stuff", "Dropper_Drop", "RigidBody_Process"}));
    // The two actions due at 1734 come back newest first, so reading keeps the stored order and
    // does not turn it round by inserting them again.
    EXPECT_EQ(names(copy->delayed()), (Log{"Delete_FGObj", "Animate_Explosion", "Regenerate_Conn",
                                           "Restart_ContSound"}));

    // These casts are unchecked and rely on the class names compared above.
    const auto& heat = static_cast<const Heated_Area&>(*copy->current()[1]);
    EXPECT_EQ(heat.area, (BoundingBox{1, 2, 30, 40}));
    EXPECT_EQ(heat.area_temperature, 900.0);
    EXPECT_EQ(static_cast<const Transfer_Incomp&>(*copy->current()[2]).amount, 2.5);
    const auto& pour = static_cast<const Stream_Transfer_Incomp&>(*copy->current()[3]);
    EXPECT_EQ(pour.amount, 3.0) << "asked for more than the copy holds: three quarters of it";
    EXPECT_EQ(pour.name, "Beaker");
    EXPECT_EQ(pour.outlet, 1);
    const auto& drop = static_cast<const Dropper_Drop&>(*copy->next()[1]);
    EXPECT_EQ(drop.nozzle, (Point2D{-20000, 17}));
    EXPECT_EQ(drop.part, 2);
    EXPECT_EQ(drop.edge, 3);
    EXPECT_EQ(drop.first, 0);
    std::vector<std::int32_t> dues;
    for (const auto& entry : copy->delayed())
        dues.push_back(entry->due);
    // Delays of 5, 500, 500 and 700 added to the clock's 1234.
    EXPECT_EQ(dues, (std::vector<std::int32_t>{1239, 1734, 1734, 1934}));
}

// clock_add stops at the ends of the 32-bit range, where plain signed addition would overflow,
// which C++ leaves undefined.
TEST_F(TickTest, TheClockHoldsAtTheEndOfItsRange)
{
    constexpr std::int32_t last = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t first = std::numeric_limits<std::int32_t>::min();
    static_assert(clock_add(5, 7) == 12);
    static_assert(clock_add(last - 1, 50) == last);
    static_assert(clock_add(first + 1, -50) == first);
    scheduler.time = scheduler.advanced_time = last - 10;
    // Adding 1000 to a clock 10 short of the limit stops at the limit, so the due time stays
    // reachable.
    scheduler.schedule_delayed(std::make_unique<Logged_Action>(&log, "late", false), 1000);
    scheduler.tick(50);
    EXPECT_EQ(scheduler.time, last);
    EXPECT_EQ(scheduler.advanced_time, last);
    // Due at the end of the range, so it falls due there rather than never.
    scheduler.tick(50);
    EXPECT_EQ(log, (Log{"late", "~late"}));
}

// Cuts the archive at every length from nothing up to one byte short of the whole; each cut has to
// end in an ArchiveError and not in a partly filled scheduler.
TEST_F(TickTest, DamagedSchedulerIsRefused)
{
    scheduler.schedule_delayed(std::make_unique<Restart_ContSound>(), 5);
    scheduler.schedule_delayed(std::make_unique<Restart_ContSound>(), 9);
    platform::ArchiveWriter out;
    out.write_object(&scheduler);
    const std::vector<std::byte>& bytes = out.bytes();

    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        // The span only borrows the writer's bytes, so the writer has to outlive each reader.
        platform::ArchiveReader in(std::span(bytes.data(), cut));
        EXPECT_THROW(in.take_object<Scheduler>(), platform::ArchiveError) << "cut at " << cut;
    }

}

}  // namespace
}  // namespace kernel::test
