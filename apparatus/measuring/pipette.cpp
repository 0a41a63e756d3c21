/*
 * Runs the pipette as a small state machine that looks at where the tip is on a repeating step. An
 * empty pipette draws its charge from the liquid under the tip, turns from filled to carried once
 * the tip is outside the other containers, and pours when the tip next enters one. Filling moves
 * the liquid at once, while pouring starts a stream that takes it out later. The state and the
 * delivery guard are archived together, and loading checks them against the contents.
 */
#include "apparatus/measuring/pipette.h"

#include <cmath>
#include <sstream>

#include "apparatus/contents/incomp.h"
#include "apparatus/measuring/measuring_steps.h"
#include "chemistry/database/code_texts.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/bodies/sound.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/transfer_actions.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Pipette, LabelledVessel, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_pipette(chemistry::DataFile& in) { return std::make_unique<Pipette>(in); }

const kernel::PrototypeTypeRegistration pipette_registration("Pipette", read_pipette);

}  // namespace

Pipette::Pipette(chemistry::DataFile& in) : LabelledVessel(in)
{
    flags &= ~std::uint32_t{kernel::body_rotatable};
    read_bottom_opening(in);
    const MeasuredVolumes volumes =
        read_volumes(in, "Real volume must be greater than zero", "Pixel volume must be greater than zero");
    real_volume = volumes.real;
    pixel_volume = volumes.pixels;
    pixels_per_volume = volumes.pixels_per_volume();
}

Pipette::Pipette(kernel::BodyScene* scene, const Pipette& prototype)
    : LabelledVessel(scene, prototype),
      real_volume(prototype.real_volume),
      pixel_volume(prototype.pixel_volume),
      pixels_per_volume(prototype.pixels_per_volume)
{
}

std::unique_ptr<kernel::RigidBody> Pipette::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Pipette>(into, *this);
}

void Pipette::store(platform::ArchiveWriter& out) const
{
    LabelledVessel::store(out);
    out.write_double(real_volume);
    out.write_i32(pixel_volume);
    out.write_double(pixels_per_volume);
    // The delivery guard rides in the state word, above the states.
    out.write_u16(static_cast<std::uint16_t>(state | (delivered_here ? delivered_bit : 0)));
}

void Pipette::load(platform::ArchiveReader& in)
{
    LabelledVessel::load(in);
    real_volume = in.read_double();
    pixel_volume = in.read_i32();
    pixels_per_volume = in.read_double();
    const std::uint16_t word = in.read_u16();
    // A word of 0x100 reads as empty with the guard set; 0x101 would be filled with the guard set
    // and is refused below. Other high bits stay in the state and fail its range check.
    state = word & ~delivered_bit;
    delivered_here = (word & delivered_bit) != 0;
    if (state < empty || state > carried)
        in.fail("Bad state of a pipette");
    const Incomp* charge = incomp_contents();
    // Without a charge discharge() returns early and leaves the state as it is, so such a pipette
    // would stay carried and not get back to fill().
    if (state != empty && !(charge && charge->give_stuff()))
        in.fail("A filled pipette holds no charge");
    if (delivered_here && state != empty)
        in.fail("A filled pipette has just delivered");
    check_volumes(real_volume, pixel_volume, pixels_per_volume);
    // The step keeps itself going by rescheduling, so a loaded pipette is queued here for its
    // first one.
    kernel::process_after_load.push_back(this);
}

std::string Pipette::give_display_name() const
{
    std::ostringstream name;
    name << real_volume << ' ' << chemistry::code_text("PPSIZE") << ' ' << chemistry::code_text("PP");
    return name.str();
}

kernel::Point2D Pipette::give_fill_point() const
{
    // The shift halves and rounds down: edges at 10 and 15 give 12.
    return {(bounds.min_x + bounds.max_x) >> 1, (bounds.min_y + bounds.max_y) >> 1};
}

bool Pipette::tip_in_vessel() const
{
    const kernel::VariableThings* lab = kernel::laboratory_of(*this);
    if (!lab)
        return false;
    kernel::BodyIterator walk = lab->iterate(kernel::body_placed | kernel::body_container, 0);
    // The whole bounding box counts, not the liquid, so a tip held above the surface inside a
    // beaker is already in the vessel.
    while (const kernel::RigidBody* body = walk.next())
        if (body != this && box_holds(body->bounds, bottom_opening_point))
            return true;
    return false;
}

Vessel* Pipette::find_source() const
{
    const kernel::VariableThings* lab = kernel::laboratory_of(*this);
    if (!lab)
        return nullptr;
    // The pipette's own charge is no source: it would fill from itself.
    kernel::BodyIterator walk = lab->iterate(kernel::body_placed | kernel::body_has_contents, 0);
    // Here the tip must lie in the box of the contents, so a pipette above the liquid finds no
    // source though tip_in_vessel() is true.
    while (kernel::RigidBody* body = walk.next()) {
        auto* vessel = dynamic_cast<Vessel*>(body);
        const Incomp* contents = vessel && vessel != this ? vessel->incomp_contents() : nullptr;
        if (contents && contents->give_stuff() && box_holds(contents->contents_box, bottom_opening_point))
            return vessel;
    }
    return nullptr;
}

void Pipette::discharge()
{
    kernel::VariableThings* lab = kernel::laboratory_of(*this);
    Incomp* contents = incomp_contents();
    const int index = lab ? lab->body_index(*this) : -1;
    // Slot 2 is the outlet the stream below uses, so a second stream is not started while one is
    // connected there. Returning keeps the state carried, and the next step tries again.
    if (!contents || !contents->give_stuff() || contents->is_connected_to_stl(2) || index < 0)
        return;
    start_tip_stream(*this, *lab, index, 2, *contents->give_stuff(), contents->give_desired_volume(), true);
    // The state changes as soon as the stream starts, before the liquid has left the contents; the
    // guard then keeps the following steps from calling fill().
    state = empty;
    delivered_here = true;
}

void Pipette::fill()
{
    kernel::VariableThings* lab = kernel::laboratory_of(*this);
    Vessel* source = find_source();
    const chemistry::Stuff* mixture = source ? source->incomp_contents()->give_stuff() : nullptr;
    if (!lab || !mixture ||
        (mixture->kind != chemistry::MixtureKind::solution && mixture->kind != chemistry::MixtureKind::liquid))
        return;
    kernel::SoundPlayer* sounds = lab->give_sound_player();
    // A 20 cm³ pipette over 19.5 cm³ draws nothing and stays empty, so the next step tries again;
    // exactly 20 cm³ is enough.
    if (mixture->volume < real_volume) {
        if (sounds)
            sounds->play(kernel::snd_slurp);
        return;
    }
    if (sounds)
        sounds->play(kernel::snd_suck);
    // The charge is taken at once: a second pipette dipped into the same
    // liquid in the same step finds only what this one left.
    kernel::Transfer_Incomp take(source, this, real_volume);
    // The transfer is run directly instead of being scheduled, so its scene is set here before
    // perform().
    take.scene = lab;
    take.perform();
    // The state follows what arrived: if the transfer leaves no contents, the pipette stays empty.
    if (incomp_contents())
        state = filled;
}

void Pipette::process()
{
    if (flags & kernel::body_placed) {
        // The guard is cleared before the state is looked at, so a pipette lifted out of its
        // target may fill again in the same step.
        if (delivered_here && !tip_in_vessel())
            delivered_here = false;
        // One branch runs per step. Filled has to become carried outside the containers before
        // discharge() can run, which keeps the charge from going straight back into its source.
        if (state == carried && tip_in_vessel())
            discharge();
        else if (state == empty && !delivered_here)
            fill();
        else if (state == filled && !tip_in_vessel())
            state = carried;
    }
    // Rescheduled outside the test for being placed, so the step is still running when the pipette
    // is put down later.
    schedule_process(step_ms);
}

}  // namespace apparatus
