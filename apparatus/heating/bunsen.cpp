/*
 * Runs a gas flame that is rebuilt at each step from the slider value and from the bodies above
 * it. The step picks the level, lights or extinguishes, measures the room for the flame, chooses
 * the colours, then queues a heated area and adds burned gas to the room air. The height search
 * also finds the wire, so it has to come before the colours. The burner owns its flame through a
 * raw pointer, which exists only while it is lit, and holds palette slots that it must give back.
 */
#include "apparatus/heating/bunsen.h"

#include <algorithm>
#include <cmath>

#include "apparatus/overlays/flame.h"
#include "apparatus/solids/platinum_wire.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/atmosphere.h"
#include "kernel/bodies/sound.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/fume_cupboard.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/scheduler/scheduler.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Bunsen, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_bunsen(chemistry::DataFile& in) { return std::make_unique<Bunsen>(in); }

const kernel::PrototypeTypeRegistration bunsen_registration("Bunsen", read_bunsen);

// Heat rectangle heights by flame level; any other level heats as level 1.
constexpr std::array<int, 4> heat_heights{45, 45, 70, 95};
constexpr int heat_half_width = 20;
// Above the heated area, so that nothing higher limits the flame.
constexpr int unlimited_height = 1000;

kernel::VariableThings* scene_of(kernel::BodyScene* scene) { return dynamic_cast<kernel::VariableThings*>(scene); }

chemistry::Colour named_colour(std::string_view name)
{
    const chemistry::NamedObject* entry = chemistry::find_named_entry(name);
    // The kind is checked before the cast, because the entry's value is untyped. An unknown name
    // or another kind gives the default colour, which counts as black and so gets no palette slot.
    if (!entry || entry->kind != chemistry::NamedKind::colour)
        return {};
    return chemistry::Colour::from_packed(*static_cast<const std::uint32_t*>(entry->value.get()));
}

bool is_black(const chemistry::Colour& colour) { return colour == chemistry::Colour(); }

}  // namespace

// A value of 50 gives 1.47, cut to 1, plus 1 makes level 2. From 102 on the sum would be 4 or
// more, and the minimum holds it at 3, the last index of the heat tables.
int flame_level_for(double slider_value) { return std::min(static_cast<int>(slider_value / 34.0) + 1, 3); }

// The coefficients start at zero here, not at default_heat; load() overwrites all four.
Bunsen::Bunsen() : heat{}
{
    ignite_box.make_empty();
    ignite_box_lab.make_empty();
    flame_level = 0;
}

Bunsen::Bunsen(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    // The prototype neither falls nor rotates; the copying constructor turns falling on again for
    // the burner in the scene.
    flags = (flags & ~std::uint32_t{kernel::body_falls | kernel::body_rotatable}) | kernel::body_bench_or_meter |
            kernel::body_wooden;
    read_definition(in);
}

void Bunsen::read_definition(chemistry::DataFile& in)
{
    in.expect_identifier("=FlamePos");
    const chemistry::DataPoint at = in.read_point();
    flame_position = {at.x, at.y};
    flame_position_lab = flame_position;
    in.expect_identifier("=Heat");
    for (std::size_t level = 1; level <= 3; ++level) {
        // The negated comparison also rejects NaN, which fails every comparison. A zero leaves the
        // default in place: "=Heat 0 500 0" gives 300, 500 and 1200.
        const double value = in.read_float();
        // A negative coefficient would cool what stands over the flame.
        if (!(value >= 0.0) || !std::isfinite(value))
            in.fatal_error("Heat values must be zero or greater");
        if (value > 0.0)
            heat[level] = value;
    }
    in.expect_identifier("=IgniteBox");
    ignite_box = kernel::BoundingBox::read(in);
    ignite_box_lab = ignite_box;
    in.expect_identifier("=Colours");
    for (chemistry::Colour& colour : default_flame_colours)
        colour = named_colour(in.read_constant());
}

// Only the definition is copied. The flame, the wire, the lit state and the palette slots start
// empty, so no two burners free the same flame or slot.
Bunsen::Bunsen(kernel::BodyScene* into, const Bunsen& prototype)
    : kernel::RigidBody(into, prototype),
      flame_position(prototype.flame_position),
      flame_position_lab(prototype.flame_position_lab),
      heat(prototype.heat),
      ignite_box(prototype.ignite_box),
      ignite_box_lab(prototype.ignite_box_lab),
      default_flame_colours(prototype.default_flame_colours)
{
    flags = (flags | kernel::body_falls | kernel::body_pickable) &
            ~std::uint32_t{kernel::body_rotatable | kernel::body_without_parts};
    // Runs once the default colours are copied, and allocates this burner's own slots.
    reset_flame_colours();
}

Bunsen::~Bunsen()
{
    // The flame exists only while lit is set, so this frees it in every case where there is one.
    extinguish();
    free_palette_slots();
}

std::unique_ptr<kernel::RigidBody> Bunsen::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Bunsen>(into, *this);
}

kernel::ForegroundObject* Bunsen::give_flame() const { return flame; }

void Bunsen::store(platform::ArchiveWriter& out) const
{
    // load() reads these values in the same order; a change here needs the same change there.
    RigidBody::store(out);
    out.write_i32(lit);
    out.write_i32(flame_level);
    kernel::write_point(out, flame_position);
    kernel::write_point(out, flame_position_lab);
    out.write_object(wire);
    for (const double value : heat)
        out.write_double(value);
    kernel::write_bounding_box(out, ignite_box);
    kernel::write_bounding_box(out, ignite_box_lab);
    for (const auto* colours : {&flame_colours, &default_flame_colours})
        for (const chemistry::Colour& colour : *colours)
            colour.store(out);
}

void Bunsen::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    lit = in.read_i32();
    flame_level = in.read_i32();
    flame_position = kernel::read_point(in);
    flame_position_lab = kernel::read_point(in);
    wire = in.read_object<PlatinumWire>();
    for (double& value : heat) {
        value = in.read_double();
        // A negative coefficient would cool what stands over the flame.
        if (!std::isfinite(value) || value < 0.0)
            in.fail("A burner's heat coefficients must be finite and not negative");
    }
    ignite_box = kernel::read_bounding_box(in);
    ignite_box_lab = kernel::read_bounding_box(in);
    for (auto* colours : {&flame_colours, &default_flame_colours})
        for (chemistry::Colour& colour : *colours)
            colour.load(in);
    // The flame was not stored: the burner is unlit until its next step
    // lights it again, and the palette slots are this program's own.
    palette_slots = {};
    // The slots were zeroed just before, so this allocates new ones. It also replaces the flame
    // colours just read with the defaults.
    reset_flame_colours();
    // Cleared first so that extinguish() has no flame to delete. It then resets the stored lit
    // value; if that stayed 1, ignite() would return early and no flame would ever be made.
    flame = nullptr;
    extinguish();
}

void Bunsen::update_geometry()
{
    RigidBody::update_geometry();
    // The laboratory values are worked out afresh from the untransformed ones, so rounding does
    // not add up over many moves.
    flame_position_lab = transform.apply(flame_position);
    ignite_box_lab = transform.transform_box(ignite_box);
}

void Bunsen::extinguish()
{
    if (!lit)
        return;
    drop_flame();
    wire = nullptr;
    lit = 0;
}

void Bunsen::drop_flame()
{
    // Outside a tick the flame may still be on the screen.
    if (flame && flame->is_shown())
        if (kernel::VariableThings* lab = scene_of(scene); lab && lab->give_screen())
            flame->hide(*lab->give_screen());
    // Hiding needs the object, so deletion comes after it. Deleting a null pointer does nothing.
    delete flame;
    flame = nullptr;
}

void Bunsen::make_flame(int limit)
{
    flame = new Flame(scene_of(scene), flame_position_lab.x, flame_position_lab.y, flame_level, limit, this);
}

void Bunsen::ignite()
{
    if (lit)
        return;
    // The limit depends on flame_level through heat_rect(), so the level has to be set before this
    // call.
    make_flame(flame_height_limit());
    lit = 1;
}

kernel::BoundingBox Bunsen::heat_rect() const
{
    const int h = flame_level >= 1 && flame_level <= 3 ? heat_heights[static_cast<std::size_t>(flame_level)]
                                                        : heat_heights[1];
    // At level 2 with the flame's foot at (100, 50) the box runs from x 80 to 120 and from y 50 to
    // 120.
    return {flame_position_lab.x - heat_half_width, flame_position_lab.y, flame_position_lab.x + heat_half_width,
            flame_position_lab.y + h};
}

int Bunsen::flame_height_limit()
{
    // Forgotten at each search, so a wire taken out of the flame stops colouring it.
    wire = nullptr;
    const kernel::BoundingBox area = heat_rect();
    // At level 1 with the foot at y 50 the area ends at 95 and the search starts from 1095; a body
    // with its underside at 130 brings the limit down to 130.
    int limit = area.max_y + unlimited_height;
    if (!scene)
        return limit;
    kernel::BodyArray& all = scene->bodies();
    for (int i = 0; i < all.count(); ++i) {
        kernel::RigidBody* body = all.get(i);
        // The burner itself is skipped, or it could limit its own flame.
        if (!body || body == this || body->marker != live_marker)
            continue;
        // A wire never limits the height, whether or not its end is in the flame. If several wires
        // are in the area, the last in the body array is kept.
        if (auto* held = dynamic_cast<PlatinumWire*>(body)) {
            if (held->has_end_in(area))
                wire = held;
            continue;
        }
        // Zero is taken to mean that the body sets no limit.
        const int underside = body->give_underside_above(area);
        if (underside != 0 && underside < limit)
            limit = underside;
    }
    return limit;
}

bool Bunsen::vents_to_room() const
{
    return !kernel::vented_point(ignite_box_lab.give_centre());
}

void Bunsen::reset_flame_colours()
{
    set_flame_colours(default_flame_colours[0], default_flame_colours[1], default_flame_colours[2]);
}

void Bunsen::set_flame_colours(chemistry::Colour outer, chemistry::Colour middle, chemistry::Colour inner)
{
    flame_colours = {outer, middle, inner};
    for (int i = 0; i < 3; ++i)
        set_palette_colour(i, flame_colours[static_cast<std::size_t>(i)]);
}

// Zone 0 is the outer, 1 the middle and 2 the inner one. Black gives the zone's slot back. Any
// other colour reuses the slot the zone already has, so calling this at each step does not use up
// the palette.
void Bunsen::set_palette_colour(int zone, chemistry::Colour colour)
{
    std::uint8_t& slot = palette_slots[static_cast<std::size_t>(zone)];
    if (is_black(colour)) {
        if (slot != 0)
            kernel::palette_manager.free_slot(slot);
        slot = 0;
        return;
    }
    if (slot == 0)
        slot = static_cast<std::uint8_t>(kernel::palette_manager.allocate_slot());
    kernel::palette_manager.set_slot_colour(slot, colour.packed());
}

void Bunsen::free_palette_slots()
{
    for (std::uint8_t& slot : palette_slots) {
        if (slot != 0)
            kernel::palette_manager.free_slot(slot);
        // Zeroed so that the slot cannot be freed twice.
        slot = 0;
    }
}

void Bunsen::process()
{
    kernel::VariableThings* lab = scene_of(scene);
    kernel::Scheduler* clock = lab ? lab->hooks().scheduler() : nullptr;
    // Counted at every step, lit or not, so that lighting up heats from then.
    const double steps = heat_step.steps_since_last(clock, step_ms);
    if (!(flags & kernel::body_placed)) {
        extinguish();
    } else {
        if (slider_value > 0.0) {
            // Set before ignite(), which sizes the new flame by it.
            flame_level = flame_level_for(slider_value);
            ignite();
        } else {
            extinguish();
        }
        if (lit) {
            if (lab && lab->give_sound_player())
                lab->give_sound_player()->play_continuous(kernel::snd_flames, this);
            // Searched again at each step, since bodies and wires may have moved. This also
            // refreshes the wire used below.
            const int limit = flame_height_limit();
            if (flame) {
                // Level and limit are fixed when a flame is made, so a change in either is shown
                // by replacing it.
                drop_flame();
                make_flame(limit);
            }
            if (wire) {
                const chemistry::Colour outer = wire->flame_colour(ignite_box_lab);
                // A black answer leaves the flame colours of the step before.
                if (!is_black(outer))
                    set_flame_colours(outer, default_flame_colours[1], default_flame_colours[2]);
            } else {
                reset_flame_colours();
            }
            if (clock) {
                // The coefficient grows with the time covered: at level 2 with the default 600, a
                // step that stands for 250 ms counts as 2.5 and gives 1500. The gas below is
                // scaled the same way, to 50 cm³.
                auto heating = std::make_unique<kernel::Heated_Area>(
                    heat_rect(), heat[static_cast<std::size_t>(flame_level)] * steps, flame_temperature);
                heating->scene = lab;
                clock->schedule_now(std::move(heating));
            }
            if (vents_to_room() && lab && lab->room_air() && chemistry::the_laboratory &&
                chemistry::the_laboratory->burned_gas)
                lab->room_air()->add(*chemistry::the_laboratory->burned_gas, gas_per_step * steps);
        }
        // A burner whose gas is off lets none into the room.
    }
    // Scheduled even when unlit or not placed, because the slider is read nowhere but in this
    // step.
    schedule_process(step_ms);
}

}  // namespace apparatus
