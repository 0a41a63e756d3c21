/*
 * Keeps the queues of actions a document has yet to perform, and saves and restores them with the
 * simulated clock. Actions enter by the schedule methods, delayed ones pass to the current queue
 * once the clock reaches them, and the tick takes them from its head one by one. An entry leaves
 * its queue before it is deleted, since destructors may call back into the cancel methods. Reading
 * a document builds and checks everything in locals before the old state is given up.
 */
#include "kernel/scheduler/scheduler.h"

#include <algorithm>

#include "kernel/scheduler/transfer_actions.h"

namespace kernel {

QV_IMPLEMENT_PERSISTENT(DelayedAction, platform::Persistent, 1);
QV_IMPLEMENT_PERSISTENT(Scheduler, platform::Persistent, 1);

UiHooks* loading_document = nullptr;

namespace {

constexpr float max_rate = 100.0f;
// Twelve days of simulated time; the clock counts milliseconds in 31 bits.
constexpr std::int32_t max_stored_time = 1 << 30;

}  // namespace

void DelayedAction::store(platform::ArchiveWriter& out) const
{
    out.write_object(action.get());
    out.write_i32(due);
}

void DelayedAction::load(platform::ArchiveReader& in)
{
    action = in.take_object<Action>();
    // The cancel methods and the promotion use an entry's action without testing for null, so an
    // entry without one is refused here.
    if (!action)
        in.fail("A delayed entry holds no action");
    due = in.read_i32();
}

Scheduler::Scheduler() : document(loading_document) {}

Scheduler::Scheduler(UiHooks* document) : document(document) {}

Scheduler::~Scheduler()
{
    // Done while all members still exist, because an action's destructor may search the queues.
    destroy_queues();
}

void Scheduler::schedule_now(std::unique_ptr<Action> action)
{
    current_queue->push_back(std::move(action));
}

void Scheduler::schedule_next_tick(std::unique_ptr<Action> action)
{
    next_queue->push_back(std::move(action));
}

void Scheduler::schedule_delayed(std::unique_ptr<Action> action, std::int32_t delay)
{
    // The due time is fixed now, from the present clock: at time 1000 a delay of 500 gives 1500. A
    // delay of 0 is already due at the next promotion.
    auto wrapper = std::make_unique<DelayedAction>(std::move(action), clock_add(time, delay));
    // Stops at the first entry not earlier than the new one. With 100, 200, 200 queued, a new 200
    // goes in at index 1, ahead of both equals; with none as late, it goes to the end.
    const auto place = std::find_if(delayed_queue.begin(), delayed_queue.end(),
                                    [due = wrapper->due](const auto& entry) { return entry->due >= due; });
    delayed_queue.insert(place, std::move(wrapper));
}

void Scheduler::promote_due_actions()
{
    // Only the head is tested, which is enough because the queue is sorted by due time. At time
    // 250, entries due at 100 and 250 move over in that order and one due at 300 ends the loop.
    while (!delayed_queue.empty() && delayed_queue.front()->due <= time) {
        current_queue->push_back(std::move(delayed_queue.front()->action));
        delayed_queue.pop_front();
    }
}

// The queue must not be empty. The caller becomes the owner, so an action being performed is no
// longer in the queue and a cancel made meanwhile cannot delete it.
std::unique_ptr<Action> Scheduler::pop_action()
{
    std::unique_ptr<Action> action = std::move(current_queue->front());
    current_queue->pop_front();
    return action;
}

namespace {

// Removes the first entry that matches and deletes its action. The action is
// taken out of the queue before it is deleted, so a destructor that cancels
// further actions finds the queue consistent.
template <class Match>
bool remove_first(Scheduler::Queue& queue, Match match)
{
    const auto found = std::find_if(queue.begin(), queue.end(), [&](const auto& a) { return match(*a); });
    if (found == queue.end())
        return false;
    std::unique_ptr<Action> action = std::move(*found);
    queue.erase(found);
    return true;
}

template <class Match>
bool remove_first(Scheduler::DelayedQueue& queue, Match match)
{
    const auto found = std::find_if(queue.begin(), queue.end(), [&](const auto& e) { return match(*e->action); });
    if (found == queue.end())
        return false;
    // The local deletes the wrapper, and the action with it, on return, after the erase has
    // finished.
    std::unique_ptr<DelayedAction> entry = std::move(*found);
    queue.erase(found);
    return true;
}

}  // namespace

int Scheduler::cancel_action(const Action* action)
{
    const auto match = [action](const Action& a) { return !action || &a == action; };
    // The short circuit stops at the first queue with a match, so one call deletes at most one
    // action.
    if (remove_first(*current_queue, match) || remove_first(*next_queue, match))
        return 1;
    return remove_first(delayed_queue, match) ? 1 : 0;
}

// To be rid of all actions that name a body, a caller has to repeat the call until it returns 0.
int Scheduler::cancel_action_referring_to(const RigidBody& body)
{
    const auto match = [&body](const Action& a) { return a.refers_to(body); };
    if (remove_first(*current_queue, match) || remove_first(*next_queue, match))
        return 1;
    return remove_first(delayed_queue, match) ? 1 : 0;
}

int Scheduler::cancel_delayed_action(const Action* action)
{
    return remove_first(delayed_queue, [action](const Action& a) { return !action || &a == action; }) ? 1 : 0;
}

int Scheduler::cancel_delayed_action_referring_to(const RigidBody& body)
{
    return remove_first(delayed_queue, [&body](const Action& a) { return a.refers_to(body); }) ? 1 : 0;
}

// The transfer stays queued and only loses its destination; when performed it still takes its
// amount from the source. The address comparison proves the type, so the static cast needs no
// check.
int Scheduler::detach_transfer(const Stream_Transfer_Incomp* transfer)
{
    for (Queue* queue : {current_queue, next_queue})
        for (const auto& action : *queue)
            if (action.get() == transfer)
                static_cast<Stream_Transfer_Incomp&>(*action).detach_destination();
    return 0;
}

void Scheduler::detach_transfers_into(const VesselBody& vessel)
{
    for (Queue* queue : {current_queue, next_queue})
        for (const auto& action : *queue)
            if (auto* transfer = dynamic_cast<Stream_Transfer_Incomp*>(action.get());
                transfer && transfer->destination == &vessel)
                transfer->detach_destination();
}

void Scheduler::destroy_queues()
{
    // One at a time from the head: an action's destructor may cancel others.
    for (Queue* queue : {current_queue, next_queue})
        while (!queue->empty()) {
            std::unique_ptr<Action> action = std::move(queue->front());
            queue->pop_front();
        }
    while (!delayed_queue.empty()) {
        std::unique_ptr<DelayedAction> entry = std::move(delayed_queue.front());
        delayed_queue.pop_front();
    }
    mouse_move_action.reset();
}

void Scheduler::set_mouse_move_action(std::unique_ptr<Action> action)
{
    // A move still held from earlier is deleted by the assignment.
    mouse_move_action = std::move(action);
}

namespace {

bool is_transient(const Action& action)
{
    return action.is_transient();
}

bool is_transient(const DelayedAction& entry)
{
    return entry.action && entry.action->is_transient();
}

void write_queue(platform::ArchiveWriter& out, const auto& queue)
{
    // The count has to equal the number of objects written below, as read_queue reads exactly that
    // many. Both passes use the same test: five entries with two transient ones give a count of 3.
    const auto kept = std::count_if(queue.begin(), queue.end(), [](const auto& entry) { return !is_transient(*entry); });
    out.write_count(static_cast<std::size_t>(kept));
    for (const auto& entry : queue)
        if (!is_transient(*entry))
            out.write_object(entry.get());
}

template <class T>
void read_queue(platform::ArchiveReader& in, std::deque<std::unique_ptr<T>>& queue)
{
    // Each element is at least a four-byte reference tag.
    const std::size_t count = in.read_count(4);
    for (std::size_t i = 0; i < count; ++i) {
        std::unique_ptr<T> entry = in.take_object<T>();
        if (!entry)
            in.fail("A queue of the scheduler holds an empty entry");
        queue.push_back(std::move(entry));
    }
}

}  // namespace

void Scheduler::store(platform::ArchiveWriter& out) const
{
    // The order of the fields is the archive's format, and load reads them in the same order. The
    // held mouse move is not written.
    out.write_i32(step);
    out.write_i32(time);
    out.write_i32(advanced_time);
    out.write_i32(last_tick_time);
    out.write_i32(running);
    out.write_i32(cursor.x);
    out.write_i32(cursor.y);
    out.write_float(rate);
    write_queue(out, *current_queue);
    write_queue(out, *next_queue);
    write_queue(out, delayed_queue);
}

void Scheduler::load(platform::ArchiveReader& in)
{
    const std::int32_t new_step = in.read_i32();
    const std::int32_t new_time = in.read_i32();
    const std::int32_t new_advanced_time = in.read_i32();
    const std::int32_t new_last_tick_time = in.read_i32();
    const std::int32_t new_running = in.read_i32();
    // Braces evaluate their items from left to right, so x is read before y.
    const Point2D new_cursor{in.read_i32(), in.read_i32()};
    // The range test below is written as a negation so that a NaN, for which every comparison is
    // false, is refused too.
    const float new_rate = in.read_float();
    // The clock runs at the rate given; a document holds an ordinary one and
    // simulated time far from the end of its range.
    if (!(new_rate >= 0.0f && new_rate <= max_rate))
        in.fail("Bad rate of the simulated clock");
    if (new_time < 0 || new_time > max_stored_time || new_advanced_time < 0 || new_advanced_time > max_stored_time)
        in.fail("Bad simulated time");
    Queue current;
    Queue next;
    DelayedQueue delayed;
    read_queue(in, current);
    read_queue(in, next);
    read_queue(in, delayed);
    // Promotion and insertion depend on this order. Equal due times pass, so 100, 200, 200 is
    // accepted and the equals keep their stored order.
    if (!std::is_sorted(delayed.begin(), delayed.end(),
                        [](const auto& a, const auto& b) { return a->due < b->due; }))
        in.fail("The delayed actions are out of order");

    // Emptied one by one before the new queues are moved in; a plain assignment would run action
    // destructors in the middle of changing a queue.
    destroy_queues();
    step = new_step;
    time = new_time;
    advanced_time = new_advanced_time;
    last_tick_time = new_last_tick_time;
    running = new_running;
    cursor = new_cursor;
    rate = new_rate;
    *current_queue = std::move(current);
    *next_queue = std::move(next);
    delayed_queue = std::move(delayed);
    document = loading_document;
    // Makes the next tick restore the frames and leave out the exchange between containers; the
    // end of that tick clears it.
    frames_pending = 1;
}

}  // namespace kernel
