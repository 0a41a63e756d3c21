/*
 * Keeps a syringe's volume, its plunger's place in the barrel and the printed reading in step.
 * Syringe and Plunger point at each other through held and owner; set_plunger, let_go and both
 * destructors see to it that neither side is left pointing at a lost partner. A plunger has to be
 * in place, through fit_plunger or a load, before move_plunger does anything. It then turns
 * changes of volume into whole pixels and lets the plunger go once the barrel is overfull.
 * Plugging and unplugging are Spigot's, but pipes get an empty link here.
 */
#include "apparatus/plumbing/syringe.h"

#include <algorithm>
#include <cmath>

#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "kernel/bodies/body_array.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/bodies/sound.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"
#include "platform/text.h"
#include "platform/text_raster.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Plunger, kernel::RigidBody, 1);
QV_IMPLEMENT_PERSISTENT(Syringe, Spigot, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_syringe(chemistry::DataFile& in) { return std::make_unique<Syringe>(in); }

std::unique_ptr<kernel::RigidBody> read_plunger(chemistry::DataFile& in) { return std::make_unique<Plunger>(in); }

const kernel::PrototypeTypeRegistration syringe_registration("Syringe", read_syringe);
const kernel::PrototypeTypeRegistration plunger_registration("Plunger", read_plunger);

constexpr std::uint32_t reading_colour = 0x000000;
constexpr kernel::Point2D reading_at{30, 10};
constexpr kernel::Point2D cubed_at{69, 14};
constexpr int cubed_width = 6;
// Blanks the reading is written over, so a shorter one leaves nothing behind.
constexpr std::string_view blank_reading = "          ";

}  // namespace

Plunger::~Plunger()
{
    if (owner)
        owner->held = nullptr;
}

std::unique_ptr<kernel::RigidBody> Plunger::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Plunger>(into, *this);
}

std::string Syringe::reading_for(double volume)
{
    // clamp would hand a NaN back unchanged, so it becomes 0 first. A volume of 5 ends up as "
    // 5.0cm" and 12.5 as "12.5cm".
    const double shown = std::clamp(std::isnan(volume) ? 0.0 : volume, 0.0, full_volume);
    std::string text = platform::format_fixed(shown, 1);
    // "%4.1lf": at least four places.
    if (text.size() < 4)
        text.insert(0, 4 - text.size(), ' ');
    return text + "cm";
}

Syringe::Syringe()
{
    is_syringe = 1;
}

Syringe::Syringe(chemistry::DataFile& in) : Spigot(in, PlugStatements::none)
{
    is_syringe = 1;
    flags = (flags & ~std::uint32_t{kernel::body_rotatable}) | kernel::body_syringe;
}

Syringe::Syringe(kernel::BodyScene* into, const Syringe& prototype) : Spigot(into, prototype), volume(prototype.volume)
{
    is_syringe = 1;
    // The Spigot copy took over the prototype's links, but a syringe takes no pipe. held is not
    // copied either, as a plunger has one owner.
    link(0) = kernel::SFD();
    link(1) = kernel::SFD();
}

Syringe::~Syringe()
{
    if (held)
        held->owner = nullptr;
}

std::unique_ptr<kernel::RigidBody> Syringe::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Syringe>(into, *this);
}

void Syringe::store(platform::ArchiveWriter& out) const
{
    Spigot::store(out);
    out.write_double(volume);
    out.write_object(held);
    kernel::write_coordinate(out, plunger_offset);
}

void Syringe::load(platform::ArchiveReader& in)
{
    Spigot::load(in);
    if (!is_syringe)
        in.fail("A syringe that is not one");
    volume = in.read_double();
    if (!std::isfinite(volume))
        in.fail("Bad volume of a syringe");
    Plunger* plunger = in.read_object<Plunger>();
    if (plunger && plunger->owner && plunger->owner != this)
        in.fail("Two syringes hold one plunger");
    // Only held is stored here, so set_plunger puts the plunger's owner back as well.
    set_plunger(plunger);
    plunger_offset = kernel::read_coordinate(in);
    // The vessel learns its syringe from the syringe, as it learns its plug.
    if (plugged_vessel)
        plugged_vessel->syringe = this;
}

Plunger* Syringe::fit_plunger()
{
    const auto* prototype = dynamic_cast<const Plunger*>(kernel::lab_definition().plunger_proto);
    if (!prototype || !scene)
        return nullptr;
    std::unique_ptr<kernel::RigidBody> made = prototype->clone(scene);
    auto* plunger = static_cast<Plunger*>(made.get());
    plunger->set_name("plunger");
    // In the barrel the plunger cannot be picked up by itself; move_plunger sets both cleared
    // flags when it pops out.
    plunger->flags = (plunger->flags | kernel::body_falls | (flags & kernel::body_placed)) &
                     ~std::uint32_t{kernel::body_unsettled | kernel::body_pickable};
    plunger->set_position(bounds.min_x + plunger_at.x, bounds.min_y + plunger_at.y, kernel::Angle(0));
    scene->bodies().add(made.release());
    plunger->attach_to(*this);
    set_plunger(plunger);
    return plunger;
}

// Both old partners are released before the new pair is joined, so no third body keeps a pointer
// to either. Null just empties the barrel.
void Syringe::set_plunger(Plunger* plunger)
{
    if (held)
        held->owner = nullptr;
    if (plunger && plunger->owner)
        plunger->owner->held = nullptr;
    held = plunger;
    if (held)
        held->owner = this;
}

// Needs a held plunger. The caller must keep its own reference, since held is null afterwards.
void Syringe::let_go()
{
    held->owner = nullptr;
    held = nullptr;
}

void Syringe::build_image()
{
    RigidBody::build_image();
    // Set even without an image, because move_plunger compares it to see whether a redraw is due.
    reading = reading_for(volume);
    if (!image)
        return;
    const int width = platform::label_fonts.normal.measure(reading).cx;
    image->draw_text(reading_at.x, reading_at.y, blank_reading, reading_colour, width, platform::label_fonts.normal,
                     false);
    image->draw_text(reading_at.x, reading_at.y, reading, reading_colour, width, platform::label_fonts.normal, true);
    image->draw_text(cubed_at.x, cubed_at.y, "3", reading_colour, cubed_width, platform::label_fonts.small, true);
}

kernel::SFD Syringe::give_pipe_target(const kernel::Stub&)
{
    return kernel::SFD();
}

void Syringe::move_plunger(double change)
{
    if (!held)
        return;
    volume += change;
    // The offset comes from the whole volume, cut to a full pixel, so changes too small to move
    // the plunger still add up.
    const auto p = static_cast<std::int32_t>(volume * pixels_per_cm3);
    const int delta = p - plunger_offset;
    if (delta == 0) {
        // The plunger stays within its pixel, but the barrel's reading is the
        // measurement: it follows every tenth of a cm³.
        if (reading_for(volume) != reading) {
            build_image();
            request_redraw();
        }
        return;
    }
    Plunger& plunger = *held;
    plunger.paint();
    // The plunger is lost when one large change overfills the barrel, or when it is pushed
    // outwards while touching another body; moving inwards is still allowed then. A smaller
    // overfill makes it pop out below as a loose body.
    if ((volume > full_volume && change >= losing_change) || (plunger.touches_other_body() && delta > 0)) {
        if (scene)
            scene->add_dirty_rect(kernel::bb_union(bounds, plunger.bounds));
        // From here on later changes find no held plunger and leave volume alone.
        let_go();
        plunger.remove_from_lab();
        request_redraw();
        return;
    }
    if (volume > full_volume) {
        let_go();
        plunger.detach();
        plunger.move_by(pop_distance, 0);
        plunger.flags |= kernel::body_unsettled | kernel::body_pickable;
        request_redraw();
        plunger.request_redraw();
        if (scene)
            scene->play_sound(kernel::snd_plop);
        return;
    }
    plunger.detach();
    plunger.move_by(delta, 0);
    plunger.attach_to(*this);
    build_image();
    if (scene)
        scene->add_dirty_rect(kernel::bb_union(bounds, plunger.bounds));
    request_redraw();
    plunger.request_redraw();
    // Stored only after the move, since delta is the distance from the old offset.
    plunger_offset = p;
}

}  // namespace apparatus
