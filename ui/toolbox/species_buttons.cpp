/*
 * Reads the buttons that carry one species from the data file and builds the bodies dragged out of
 * them. The constructors consume tokens in a fixed order and report an unknown species or pattern
 * as a fatal error. Each create_body looks up its prototype by name, copies it for the scene,
 * gives the copy its contents and hands it over, returning null when the prototype is missing or
 * of the wrong kind or the body cannot be placed. The returned pointer is borrowed, as the body
 * has been given away by then.
 */
#include "ui/toolbox/species_buttons.h"

#include "apparatus/plumbing/tap.h"
#include "apparatus/solids/chunk.h"
#include "apparatus/solids/lump.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/scene/label.h"
#include "kernel/scene/variable_things.h"
#include "chemistry/species/species.h"
#include "kernel/image/pattern.h"
#include "ui/toolbox/bottle_button.h"

namespace ui {

namespace {

// How far left of the pointer the cylinder goes.
constexpr int cylinder_dx = 20;

// The argument what serves only to name the kind of button in the error message.
const chemistry::Species* read_species(chemistry::DataFile& in, std::string_view what)
{
    in.expect_identifier("=Spec");
    const std::string token = read_species_token(in, BottleButton::most_species_token);
    const chemistry::Species* species = chemistry::find_spec(token, false);
    if (!species)
        in.fatal_error("Unknown substance %s in %s", token, what);
    return species;
}

}  // namespace

GasButton::GasButton(chemistry::DataFile& in) : ResourceButton(in)
{
    in.expect_identifier("SChem");
    read_prototype_name(in);
    label_upper = in.read_string_copy();
    label_lower = in.read_string_copy();
    in.expect_identifier("=Pat");
    const std::string name = in.read_constant_copy();
    // The lookup is restricted to patterns, which is what permits the unchecked cast.
    pattern = static_cast<const kernel::Pattern*>(in.find_named_object(name, chemistry::NamedKind::pattern));
    if (!pattern)
        in.fatal_error("No pattern %s for a gas", name);
    gas.species = read_species(in, "Gas");
    in.expect_identifier("EChem");
}

kernel::RigidBody* GasButton::create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    const kernel::RigidBody* prototype = find_prototype(prototype_name);
    if (!prototype)
        return nullptr;
    std::unique_ptr<kernel::RigidBody> made = prototype->clone(&scene);
    auto* cylinder = dynamic_cast<apparatus::Tap*>(made.get());
    // The clone is still owned by made, so returning here destroys it.
    if (!cylinder || !room_for_a_body(host))
        return nullptr;
    cylinder->set_name(prototype_name);
    const kernel::Rectangle r = cylinder->bounds_rectangle();
    // Puts the pointer at half the cylinder's height: at 300, 200 with a height of 80, the
    // position is 280, 160.
    cylinder->set_position(x - cylinder_dx, y - (r.top - r.bottom) / 2, 0);
    cylinder->set_label(std::make_unique<kernel::Label>(&scene, cylinder, label_upper, 0, label_lower, 0,
                                                        cylinder->give_label_pos(), 0));
    cylinder->set_supply(pattern, std::make_unique<chemistry::Stuff>(gas));
    // From here nothing deletes the cylinder automatically, so no return may come between this and
    // hand_to_scene.
    made.release();
    hand_to_scene(*cylinder, scene);
    cylinder->build_image();
    scene.hooks().add_handle(cylinder->give_slider_rect(), *cylinder);
    cylinder->schedule_process_next_tick();
    return cylinder;
}

LumpButton::LumpButton(chemistry::DataFile& in, std::string_view what) : ResourceButton(in)
{
    in.expect_identifier("SChem");
    read_prototype_name(in);
    species = read_species(in, what);
    // Both kinds of button must have this number in the file, though only the lump's create_body
    // uses it, as the mass.
    number = in.read_float();
    in.expect_identifier("EChem");
}

namespace {

// Flips at each rod brought in: the second, fourth, … stand aside.
bool rod_shifted = true;

// A chunk comes in this far left of the pointer.
constexpr int chunk_offset = 10;

}  // namespace

kernel::RigidBody* LumpButton::create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    const auto* prototype = dynamic_cast<const apparatus::Lump*>(find_prototype(prototype_name));
    if (!prototype)
        return nullptr;
    auto rod = std::make_unique<apparatus::Lump>(&scene, *prototype);
    rod->set_species(species);
    rod->mass = number;
    // The flag is shared by all lump buttons and flips even when the rod then finds no place. It
    // starts true, so the first rod turns it false and is not shifted, and the second is.
    rod_shifted = !rod_shifted;
    if (rod_shifted)
        rod->shift_cog();
    // Taken before the move, which empties rod. If placing fails the body is gone, so null is
    // returned instead of this pointer.
    kernel::RigidBody* built = rod.get();
    return place_body(std::move(rod), x, y, 0, scene, host) ? built : nullptr;
}

kernel::RigidBody* ChunkButton::create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    const auto* prototype = dynamic_cast<const apparatus::Chunk*>(find_prototype(prototype_name));
    if (!prototype)
        return nullptr;
    auto chunk = std::make_unique<apparatus::Chunk>(&scene, *prototype, give_species());
    kernel::RigidBody* built = chunk.get();
    if (!place_body(std::move(chunk), x, y, chunk_offset, scene, host))
        return nullptr;
    // Only a chunk that was placed is scheduled; after a failure built would point to a destroyed
    // body.
    built->schedule_process_next_tick();
    return built;
}

}  // namespace ui
