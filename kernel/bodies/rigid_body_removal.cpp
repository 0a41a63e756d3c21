// Taking a body out of the laboratory, and the attachment of a body to a
// parent that moves it along. A removed body leaves no pointer to itself in
// the Scheduler, the scene or another body, because everything that held one
// is told before the body is deleted.

#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

void RigidBody::set_placed(bool on)
{
    if (on)
        flags |= body_placed;
    else
        flags &= ~std::uint32_t{body_placed};
}

void RigidBody::remove_from_lab()
{
    if (marker != live_marker)
        return;
    auto* lab = laboratory_of(*this);
    if (!lab)
        return;
    UiHooks& hooks = lab->hooks();
    DocumentFlags& document = hooks.flags();
    if (document.pause_mask & pause_user)
        document.force_advance = 1;

    if (Scheduler* scheduler = hooks.scheduler()) {
        // The Scheduler owns each action once, so one cancel finds it; and a
        // null action would cancel whatever comes first.
        if (pending_process)
            scheduler->cancel_action(pending_process);
        if (auto* vessel = dynamic_cast<VesselBody*>(this)) {
            scheduler->detach_transfers_into(*vessel);
            vessel->pending_pour = nullptr;
        }
    }
    pending_process = nullptr;

    if (document.marked_vessel == this)
        hooks.clear_info_bar();
    // A clamped body would stay on the document's clamp list and its clamps
    // on the background after it is gone.
    if (flags & body_clamped)
        unclamp();
    erase();
    lab->remove_from_queue(*this, RedrawQueue::rebuild);
    lab->remove_from_queue(*this, RedrawQueue::paint);
    // Any marked body is unmarked, not only an open container, or the
    // document would keep pointing at it.
    if (document.marked_vessel == this)
        hooks.unmark_vessel();

    if (flags & body_turning) {
        hooks.end_drag(false);
        flags &= ~std::uint32_t{body_turning};
    } else if (flags & body_carried) {
        set_placed(false);
        hooks.end_drag(true);
        flags &= ~std::uint32_t{body_carried};
    }

    detach();
    while (!attached.empty())
        attached.items.front()->detach();

    if (const int index = lab->body_index(*this); index >= 0) {
        lab->contacts().remove_body(*lab, index, -1);
        lab->bodies().remove_at(index, false);
    } else if (const int lifted = lab->lifted().index_of(this); lifted >= 0) {
        lab->lifted().remove_at(lifted, false);
    }
    set_placed(false);

    if (lab->framed_body == this) {
        hooks.disable_readout('B');
        if (lab->selection_frame) {
            lab->selection_frame->hide(lab->screen_image());
            lab->selection_frame.reset();
        }
        lab->set_framed_body(nullptr);
    }
    lab->forget_body(*this);
    delete this;
}

void RigidBody::attach_to(RigidBody& new_parent)
{
    if (flags & body_attached)
        detach();
    flags |= body_attached;
    parent = &new_parent;
    new_parent.attached.add(this);
    relative_transform = transform.compose(new_parent.transform.inverse_rotation());
    add_carried(new_parent);
    add_support(new_parent);
    new_parent.add_carried(*this);
    new_parent.add_support(*this);
}

void RigidBody::detach()
{
    flags &= ~std::uint32_t{body_attached};
    if (!parent)
        return;
    parent->attached.remove(this);
    remove_carried(*parent);
    remove_support(*parent);
    parent->remove_carried(*this);
    parent->remove_support(*this);
    parent->flags |= body_unsettled;
    parent = nullptr;
}

std::unique_ptr<RigidBodyList> RigidBody::collect_group()
{
    auto group = std::make_unique<RigidBodyList>();
    collect_attached(*group);
    const RigidBody* held = scene ? scene->current_body() : nullptr;
    for (std::size_t i = 0; i < group->items.size(); ++i)
        for (RigidBody* resting : group->items[i]->carried.items)
            if ((resting->flags & body_falls) && resting != held && !group->contains(resting) &&
                resting->rests_only_on(*group))
                resting->collect_attached(*group);
    return group;
}

}  // namespace kernel
