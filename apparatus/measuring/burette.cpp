/*
 * Lets liquid out of a vessel through a tap and shows what is left on a scale view. At each tick
 * the slider becomes a tap setting, the setting picks an amount from the flow table, and that
 * amount either hangs at the tip as a growing drop or leaves as a stream. The view belongs to the
 * burette and is built when contents arrive or rise, and dropped when they go or the burette is
 * lifted. Flowing may destroy the contents, so they have to be fetched again after it.
 */
#include "apparatus/measuring/burette.h"

#include <algorithm>
#include <cmath>

#include "apparatus/contents/incomp.h"
#include "apparatus/drops/drop.h"
#include "apparatus/measuring/measuring_steps.h"
#include "apparatus/overlays/scale_views.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/bodies/sound.h"
#include "kernel/geometry/point.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Burette, Vessel, 1);

// Shared by all burettes, so several running at once reach the next checkpoint sooner.
int burette_flowing_ticks = 0;

void reset_burette_flowing_ticks()
{
    burette_flowing_ticks = 0;
}

namespace {

std::unique_ptr<kernel::RigidBody> read_burette(chemistry::DataFile& in) { return std::make_unique<Burette>(in); }

const kernel::PrototypeTypeRegistration burette_registration("Burette", read_burette);

// A tiny offset so that a knob set to a step's value lands on that step.
constexpr double setting_rounding = 0.16;
// A rise of the contents by more than this rebuilds the scale.
constexpr double refill_margin = 0.01;
constexpr chemistry::PackedColour white = 0xFFFFFF;

bool is_liquid(const chemistry::Stuff& stuff)
{
    return stuff.kind == chemistry::MixtureKind::solution || stuff.kind == chemistry::MixtureKind::liquid;
}

std::uint8_t palette_index(chemistry::PackedColour colour)
{
    return static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(colour));
}

}  // namespace

int tap_setting_for(double slider_value)
{
    // A document's slider may hold anything: the flow table has 13 rows.
    const double setting = slider_value * Burette::top_setting + setting_rounding;
    // The negated test sends NaN to 0 as well, before the cast to int, which is undefined for it.
    if (!(setting > 0.0))
        return 0;
    // With a top setting of 12, a slider at 0.25 gives 3.16 and so step 3. Large values, infinity
    // included, are caught before the cast.
    return setting >= Burette::top_setting ? Burette::top_setting : static_cast<int>(setting);
}

Burette::Burette() = default;

Burette::Burette(chemistry::DataFile& in) : Vessel(in)
{
    RigidBody::heat_capacity = 0.0;
    flags &= ~std::uint32_t{kernel::body_rotatable};
    // The block is read in a fixed order: the bottom opening, the two volumes, then the viewer's
    // offset.
    read_bottom_opening(in);
    const MeasuredVolumes volumes =
        read_volumes(in, "Real volume must be greater than 0", "Pixel volume must be greater than 0");
    real_volume = volumes.real;
    pixel_volume = volumes.pixels;
    pixels_per_volume = volumes.pixels_per_volume();
    in.expect_identifier("=Viewer");
    viewer_offset.x = in.read_int();
    viewer_offset.y = in.read_int();
    reserved_c = 0;
    flags &= ~std::uint32_t{kernel::body_shows_contents};
}

// The view, the level and the colour are not copied; they come from the contents once these are
// attached.
Burette::Burette(kernel::BodyScene* scene, const Burette& prototype)
    : Vessel(scene, prototype),
      tap_setting(prototype.tap_setting),
      viewer_offset(prototype.viewer_offset),
      real_volume(prototype.real_volume),
      pixel_volume(prototype.pixel_volume),
      pixels_per_volume(prototype.pixels_per_volume)
{
    RigidBody::heat_capacity = 0.0;
    reserved_c = 0;
}

Burette::~Burette()
{
    drop_view();
    for (kernel::DropRecord& record : drops) {
        if (!record.drop)
            continue;
        // A drop still on the screen has to be hidden before it is deleted.
        if (kernel::VariableThings* lab = kernel::laboratory_of(*this); lab && lab->give_screen())
            record.drop->hide(*lab->give_screen());
        record.drop.reset();
    }
    drop_count = 0;
}

std::unique_ptr<kernel::RigidBody> Burette::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Burette>(into, *this);
}

void Burette::store(platform::ArchiveWriter& out) const
{
    Vessel::store(out);
    out.write_i32(tap_setting);
    kernel::write_point(out, viewer_offset);
    out.write_double(real_volume);
    out.write_u32(liquid_colour);
    out.write_double(level);
    out.write_i32(pixel_volume);
    out.write_double(pixels_per_volume);
    out.write_object(view.get());
}

void Burette::load(platform::ArchiveReader& in)
{
    Vessel::load(in);
    // Clamped because the setting is used as an index into the flow table.
    tap_setting = std::clamp(in.read_i32(), 0, top_setting);
    viewer_offset = kernel::read_point(in);
    real_volume = in.read_double();
    liquid_colour = in.read_u32();
    level = in.read_double();
    pixel_volume = in.read_i32();
    pixels_per_volume = in.read_double();
    check_volumes(real_volume, pixel_volume, pixels_per_volume);
    view = in.take_object<BuretteView>();
    // The view's place among the scene's foreground objects is not part of what is read here, so a
    // placed burette adds it again.
    if (view && (flags & kernel::body_placed))
        if (kernel::VariableThings* lab = kernel::laboratory_of(*this))
            lab->add_foreground(view.get());
    // Zero makes the first step after the load treat any contents above the margin as a refill and
    // build the view anew.
    shown_level = 0.0;
    kernel::process_after_load.push_back(this);
}

kernel::Point2D Burette::view_centre() const
{
    // The offset counts from the left edge across, but from the middle height upwards: with min_x
    // 100, y from 40 to 240 and an offset of (8, 10) the centre is (108, 150).
    return {bounds.min_x + viewer_offset.x, viewer_offset.y + (bounds.min_y + bounds.max_y) / 2};
}

kernel::Point2D Burette::give_fill_point() const
{
    // Four fifths of the way to the right edge, at half height: x from 100 to 110 gives 108.
    return {(bounds.min_x + 4 * bounds.max_x) / 5, (bounds.min_y + bounds.max_y) >> 1};
}

void Burette::drop_view()
{
    if (!view)
        return;
    // The view is hidden and its area invalidated while it still exists to give its rectangle.
    if (kernel::VariableThings* lab = kernel::laboratory_of(*this)) {
        if (view->is_shown() && lab->give_screen())
            view->hide(*lab->give_screen());
        lab->invalidate(view->give_rect(), false);
    }
    view.reset();
}

void Burette::build_view()
{
    // Dropped before the checks, so a burette without contents or laboratory ends up with no view
    // at all.
    drop_view();
    const Incomp* contents = incomp_contents();
    kernel::VariableThings* lab = kernel::laboratory_of(*this);
    if (!contents || !lab)
        return;
    view = std::make_unique<BuretteView>(lab, view_centre(), real_volume);
    lab->invalidate(view->give_rect(), false);
    view->centre_on(view_centre());
    const chemistry::Stuff* stuff = contents->give_stuff();
    // Contents that are not liquid are shown in white.
    liquid_colour = stuff && is_liquid(*stuff) ? stuff->colour().packed() : white;
    level = contents->give_desired_volume();
    view->set_reading(level, palette_index(liquid_colour));
}

void Burette::attach_incomp(std::unique_ptr<Incomp> contents)
{
    // The contents are attached first, because build_view() reads them back through
    // incomp_contents().
    Vessel::attach_incomp(std::move(contents));
    build_view();
}

void Burette::detach_incomp()
{
    Vessel::detach_incomp();
    drop_view();
}

void Burette::set_placed(bool on)
{
    if (!on)
        drop_view();
    Vessel::set_placed(on);
}

kernel::Rectangle Burette::move_by(int dx, int dy)
{
    // The body moves first, since view_centre() works from the new bounds.
    const kernel::Rectangle moved = Vessel::move_by(dx, dy);
    if (view)
        view->centre_on(view_centre());
    return moved;
}

// Handles one tick with the tap open. Taking a limit of 0.05 and a flow of 0.02 as an example, the
// first tick hangs a drop of 0.02, the second grows it to 0.04, and the third would pass the
// limit, so the drop falls with 0.06 in it. A flow above the limit with no drop hanging becomes a
// stream instead.
void Burette::flow(Incomp& contents)
{
    kernel::VariableThings* lab = kernel::laboratory_of(*this);
    chemistry::Stuff* stuff = contents.give_stuff();
    if (!lab || !stuff)
        return;
    // Counted before the checks below, so ticks spent waiting for a stream to land count too.
    burette_flowing_ticks = (burette_flowing_ticks + 1) % checkpoint_ticks;
    if (burette_flowing_ticks == 0)
        lab->hooks().flags().checkpoint_pending = 1;
    // A stream of an earlier tick still in flight.
    if (contents.is_connected_to_stl(2))
        return;
    // Never more than the burette holds: its last drops carry what is left.
    const double amount = std::min(flow_table[static_cast<std::size_t>(tap_setting)], stuff->volume);
    const kernel::Point2D tip = bottom_opening_point;
    auto* drop = dynamic_cast<Drop*>(find_drop(bottom_opening_part, bottom_opening_edge));
    if (!drop && amount > drop_limit) {
        // Its transfer takes the amount out when it lands.
        const int index = lab->body_index(*this);
        if (index >= 0)
            start_tip_stream(*this, *lab, index, 0, *stuff, amount, true);
        // Returns without removing anything: the stream's transfer does that, and removing it here
        // as well would take the amount twice.
        return;
    }
    if (!drop) {
        add_drop(bottom_opening_part, bottom_opening_edge,
                 std::make_unique<Drop>(lab, tip.x, tip.y, amount, *stuff), 0);
    } else if (drop->give_volume() + amount > drop_limit) {
        // The drop falls with this tick's flow in it, as the mixture it holds:
        // what is left in the burette may be less than the drop.
        drop->grow(amount);
        // The stream is given a pointer to the drop's own mixture, so it has to be started before
        // the drop is deleted.
        kernel::apparatus_services().start_stream(*lab, {tip, tip + kernel::Point2D{1, 0}, 12.0, 1, &drop->give_stuff(),
                                                         drop->give_volume(), false, give_display_name()});
        delete_drop(bottom_opening_part, bottom_opening_edge);
        if (kernel::SoundPlayer* sounds = lab->give_sound_player())
            sounds->play(kernel::snd_drip);
    } else {
        drop->grow(amount);
    }
    // Reached when the amount went into a drop. The contents may be gone after this call, so the
    // reference must not be used again.
    contents.remove(amount);
}

void Burette::process()
{
    tap_setting = tap_setting_for(slider_value);
    Incomp* contents = incomp_contents();
    const chemistry::Stuff* stuff = contents ? contents->give_stuff() : nullptr;
    // Contents that are not liquid cannot flow, so the tap counts as shut whatever the slider
    // says.
    if (stuff && !is_liquid(*stuff))
        tap_setting = 0;
    if (tap_setting > 0 && contents) {
        flow(*contents);
    } else {
        // With the tap shut or nothing inside, a hanging drop is let go rather than kept waiting.
        release_drops();
        tap_setting = 0;
    }
    // The flow may have emptied the contents, which are then gone.
    contents = incomp_contents();
    stuff = contents ? contents->give_stuff() : nullptr;
    // With no contents the last colour is kept.
    if (stuff && is_liquid(*stuff))
        liquid_colour = stuff->colour().packed();
    // A refill rebuilds the scale, and so does a burette put back after a
    // group drag took it up (and its view with it).
    if (contents && (contents->give_desired_volume() > shown_level + refill_margin ||
                     (!view && (flags & kernel::body_placed))))
        build_view();
    if (!contents)
        drop_view();
    if (scene)
        scene->queue_rebuild(*this);
    if (view && contents) {
        view->set_reading(contents->give_desired_volume(), palette_index(liquid_colour));
        view->centre_on(view_centre());
        // Follows the level down as well as up. After running from 50 to 10, a refill to 20 is
        // then seen as a rise and rebuilds the scale; measured against the old 50 it would go
        // unnoticed.
        shown_level = contents->give_desired_volume();
    }
    // Requested even with the tap shut, since the slider and the contents are looked at again in
    // the next step.
    schedule_process_next_tick();
}

}  // namespace apparatus
