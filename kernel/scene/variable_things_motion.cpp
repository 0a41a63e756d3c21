// What the motion code asks of the scene: sounds, a body's own step on the
// document's Scheduler, the actions that must not outlive a body, and the
// lifting of a group that a held body pushes.

#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

void VariableThings::play_sound(const SoundEffect& sound)
{
    if (sound_player)
        sound_player->play(sound);
}

RigidBody_Process* VariableThings::queue_process(RigidBody& body, ProcessQueue queue, int delay)
{
    Scheduler* scheduler = hooks().scheduler();
    if (!scheduler)
        return nullptr;
    auto action = std::make_unique<RigidBody_Process>(&body);
    action->scene = this;
    RigidBody_Process* queued = action.get();
    switch (queue) {
    case ProcessQueue::delayed:
        scheduler->schedule_delayed(std::move(action), delay);
        break;
    case ProcessQueue::current:
        scheduler->schedule_now(std::move(action));
        break;
    case ProcessQueue::next_tick:
        scheduler->schedule_next_tick(std::move(action));
        break;
    }
    return queued;
}

void VariableThings::cancel_actions_referring_to(RigidBody& body)
{
    Scheduler* scheduler = hooks().scheduler();
    if (!scheduler)
        return;
    while (scheduler->cancel_action_referring_to(body) != 0) {
    }
}

void VariableThings::begin_group_drag(RigidBody& body, RigidBody* obstacle, const RigidBodyList& group, int dx, int dy,
                                      int dx0, int dy0)
{
    if (obstacle)
        contact_list.remove_body(*this, body_index(body), body_index(*obstacle));
    drag_group.items = group.items;
    drag_group.cursor = 0;
    hooks().start_group_drag(body, drag_group, dx, dy, dx0, dy0);
    // Lifted bodies are neither drawn nor stepped until the drop puts them
    // back.
    for (RigidBody* lifted : drag_group.items) {
        if (lifted->is_bunsen())
            apparatus_services().extinguish(*lifted);
        lifted->erase();
        remove_from_queue(*lifted, RedrawQueue::rebuild);
        remove_from_queue(*lifted, RedrawQueue::paint);
        placed->move_to(lifted, *lifted_bodies);
        lifted->set_placed(false);
    }
}

}  // namespace kernel
