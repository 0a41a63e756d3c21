#pragma once
// The simulated clock of one document and the owner of every queued Action.
// Its tick is the program's main loop: the laboratory view's 50 ms timer calls
// it with the elapsed clock milliseconds, and nothing else drives the
// simulation. A tick decides whether simulated time advances, moves the
// bodies, lets the containers exchange their contents, runs the queued
// actions, samples the probes, ticks the sound player and redraws the scene.
//
// Three queues: the current one (drained by this tick; what is appended while
// it drains runs in the same drain), the next tick's (the two swap at the end
// of every tick) and the delayed one, in non-decreasing due time, where among
// equal due times the newest stands first. Simulated time counts milliseconds.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <memory>

#include "kernel/scheduler/action.h"
#include "kernel/geometry/point.h"
#include "platform/archive.h"

namespace kernel {

class Stream_Transfer_Incomp;
class VesselBody;
class UiHooks;

// Simulated time t moved on by d: held at the end of the clock's range rather
// than wrapping round to the past.
constexpr std::int32_t clock_add(std::int32_t t, std::int32_t d)
{
    const std::int64_t sum = std::int64_t{t} + d;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min(),
                                                              std::numeric_limits<std::int32_t>::max()));
}

// An action waiting for the simulated time `due`.
class DelayedAction : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    DelayedAction() = default;
    DelayedAction(std::unique_ptr<Action> action, std::int32_t due) : action(std::move(action)), due(due) {}

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    std::unique_ptr<Action> action;
    std::int32_t due = 0;
};

// The document whose archive is being read; a Scheduler read from it belongs
// to it.
extern UiHooks* loading_document;

class Scheduler : public platform::Persistent {
    QV_DECLARE_PERSISTENT()
public:
    using Queue = std::deque<std::unique_ptr<Action>>;
    using DelayedQueue = std::deque<std::unique_ptr<DelayedAction>>;

    // The elapsed time one tick takes at most (a stalled timer must not throw
    // the simulation forward).
    static constexpr int max_elapsed = 1000;

    // For reading from a document: the document is loading_document.
    Scheduler();
    explicit Scheduler(UiHooks* document);
    ~Scheduler() override;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    void schedule_now(std::unique_ptr<Action> action);
    void schedule_next_tick(std::unique_ptr<Action> action);
    void schedule_delayed(std::unique_ptr<Action> action, std::int32_t delay);
    void promote_due_actions();
    std::unique_ptr<Action> pop_action();

    // Each removes and deletes the first match (current, then next, then
    // delayed queue); a null action matches any. 1 when one was found.
    int cancel_action(const Action* action);
    int cancel_action_referring_to(const RigidBody& body);
    int cancel_delayed_action(const Action* action);
    int cancel_delayed_action_referring_to(const RigidBody& body);
    // Every queued copy of the transfer lands nowhere; 0.
    int detach_transfer(const Stream_Transfer_Incomp* transfer);
    // Every queued transfer landing in the vessel lands nowhere: a vessel
    // remembers only the latest one poured into it.
    void detach_transfers_into(const VesselBody& vessel);
    // Deletes every queued action and the held mouse move.
    void destroy_queues();

    Point2D give_cursor_position() const { return cursor; }
    // The pointer read again between ticks, for a body taken up by the mouse
    // there and then rather than by a queued action.
    void take_cursor_position();
    // Only the latest mouse move of a tick survives.
    void set_mouse_move_action(std::unique_ptr<Action> action);

    void tick(int elapsed);

    // The tick's passes.
    void move_bodies();
    void process_intersump();
    void process_circuits();
    void update_atmosphere();

    void store(platform::ArchiveWriter& out) const override;
    // Reads into fresh queues and takes them only when all three were read.
    void load(platform::ArchiveReader& in) override;

    const Queue& current() const { return *current_queue; }
    const Queue& next() const { return *next_queue; }
    const DelayedQueue& delayed() const { return delayed_queue; }
    const Action* held_mouse_move() const { return mouse_move_action.get(); }

    std::int32_t step = 0;
    std::int32_t time = 0;
    std::int32_t advanced_time = 0;
    std::int32_t last_tick_time = -1;
    std::int32_t running = 1;
    UiHooks* document = nullptr;
    int frames_pending = 1;
    float rate = 1.0f;

private:
    // The steps of the tick, in the tick's order.
    void take_mouse_move();
    bool decide_advancing();
    void advance_clock(int elapsed);
    void restore_frames();
    void run_tap_jet();
    void drain(bool advancing);
    void refresh_marked_frame();
    void log_vessel_reading();
    void redraw();
    void finish_tick();

    std::unique_ptr<Action> mouse_move_action;
    Point2D cursor;
    Queue queue_a;
    Queue queue_b;
    Queue* current_queue = &queue_a;
    Queue* next_queue = &queue_b;
    DelayedQueue delayed_queue;
};

}  // namespace kernel
