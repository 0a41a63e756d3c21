/*
 * Makes the bottle known to the prototype reader and turns clicks on it into drops. A click either
 * records the bottle as the laboratory's held source or, when something is already held, the flag
 * is nonzero or the bottle is carried, schedules one drop at the bottom opening. Outside a
 * laboratory a click does nothing.
 */
#include "apparatus/measuring/dropper.h"

#include "apparatus/contents/incomp.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scheduler/transfer_actions.h"
#include "platform/audio.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Dropper, LabelledVessel, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_dropper(chemistry::DataFile& in) { return std::make_unique<Dropper>(in); }

const kernel::PrototypeTypeRegistration dropper_registration("Dropper", read_dropper);

}  // namespace

Dropper::Dropper(chemistry::DataFile& in) : LabelledVessel(in)
{
    flags &= ~std::uint32_t{kernel::body_rotatable};
}

Dropper::Dropper(kernel::BodyScene* scene, const Dropper& prototype) : LabelledVessel(scene, prototype)
{
    // Set on the scene's copy; the constructor that reads the data file does not add it.
    flags |= kernel::body_dropper;
}

std::unique_ptr<kernel::RigidBody> Dropper::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Dropper>(into, *this);
}

void Dropper::click(int, int, int, int flag)
{
    kernel::VariableThings* lab = kernel::laboratory_of(*this);
    if (!lab)
        return;
    const Incomp* contents = incomp_contents();
    // An empty bottle leaves here in silence with nothing held, so the beep below needs a nonzero
    // flag, a carried bottle or a source already held.
    if (flag == 0 && !(flags & kernel::body_carried) && !lab->transfer.held) {
        // Only the source is noted; the mouse handling forgets it again.
        if (contents && contents->give_stuff())
            lab->transfer.held = this;
        return;
    }
    if (!contents) {
        platform::audio().message_beep();
        return;
    }
    if (kernel::Scheduler* scheduler = lab->hooks().scheduler())
        scheduler->schedule_now(std::make_unique<kernel::Dropper_Drop>(this, bottom_opening_part, bottom_opening_edge,
                                                                       1, bottom_opening_point));
}

}  // namespace apparatus
