#include "ui/toolbox/bottle_button.h"

#include <charconv>
#include <cmath>

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/labelled_vessel.h"
#include "chemistry/constants.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/indicator.h"
#include "chemistry/species/species.h"
#include "chemistry/species/well_known_species.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/label.h"
#include "kernel/scene/variable_things.h"
#include "platform/text.h"
#include "ui/toolbox/toolbox_host.h"

namespace ui {

namespace {

// "0.10M" below 10 M, "12.0M" above.
std::string concentration_text(double c)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, c, std::chars_format::fixed, c < 10.0 ? 2 : 1).ptr;
    return std::string(text, end) + "M";
}

// What the status bar says when the amount asked is more than the bottle holds.
std::string filled_to_the_top(double capacity)
{
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text - 1, capacity, std::chars_format::fixed, 0).ptr;
    return "The bottle holds only " + std::string(text, end) + " cm³: it is filled to the top.";
}

}  // namespace

std::string read_species_token(chemistry::DataFile& in, std::size_t most)
{
    std::string token;
    for (char c = in.take_char(); c != 0; c = in.take_char()) {
        if (c == ' ' || c == '\t')
            continue;
        token += c;
        if (token.size() > most)
            in.fatal_error("Species %s is too long", token);
        if (c == ']')
            break;
    }
    return token;
}

BottleButton::BottleButton(chemistry::DataFile& in) : ResourceButton(in)
{
    std::string keyword = in.read_identifier();
    while (platform::iequals(keyword, "=Solubility")) {
        solubility = in.read_float();
        if (!(solubility >= 0.0) || !std::isfinite(solubility))
            in.fatal_error("Bad solubility of a bottle");
        solubility_given = true;
        keyword = in.read_identifier();
    }
    read_prototype_name(in);
    // The button labels the bottle or jar it builds.
    for (const std::string& name : {prototype_name, prototype_name + "p"})
        if (const kernel::RigidBody* prototype = find_prototype(name);
            (prototype || name == prototype_name) && !dynamic_cast<const apparatus::LabelledVessel*>(prototype))
            in.fatal_error("The prototype %s of a bottle is not a labelled vessel", name);
    label_formula = in.read_string_copy();
    label_concentration = in.read_string_copy();
    reagent.solution = solubility_given;
    read_contents(in);
    set_maximum_concentration();
}

void BottleButton::read_contents(chemistry::DataFile& in)
{
    for (;;) {
        const std::string keyword = in.read_identifier();
        if (platform::iequals(keyword, "=Ind")) {
            std::string name = in.read_string_copy();
            if (name != "Starch" && name != "Yeast" && !chemistry::indicators.find(name))
                in.fatal_error("Unknown indicator %s", name);
            reagent.indicator = std::move(name);
        } else if (platform::iequals(keyword, "=Temp")) {
            reagent.temperature = in.read_float() + chemistry::celsius_offset;
            if (!chemistry::StuffComponent::is_sound_temperature(reagent.temperature))
                in.fatal_error("Bad temperature in a bottle");
        } else if (platform::iequals(keyword, "=Spec")) {
            if (reagent.components.size() == most_components)
                in.fatal_error("Too many components in a bottle");
            const std::string token = read_species_token(in, most_species_token);
            const chemistry::Species* species = chemistry::find_spec(token, false);
            if (!species)
                in.fatal_error("Unknown substance %s in Stuff", token);
            chemistry::BottleReagent::Component component;
            component.species = species;
            component.amount = in.read_float();
            if (!(component.amount >= 0.0) || !std::isfinite(component.amount))
                in.fatal_error("Bad amount of %s in Stuff", token);
            // A powder, of a compound or of an element, gives its grain size.
            if (species->phase == chemistry::Phase::solid_compound || species->phase == chemistry::Phase::solid) {
                component.particle_size = in.read_float();
                if (!(component.particle_size >= 0.0) || !std::isfinite(component.particle_size))
                    in.fatal_error("Bad grain size of %s in Stuff", token);
                in.read_float();
            }
            reagent.components.push_back(component);
        } else if (platform::iequals(keyword, "EChem")) {
            return;
        } else {
            in.fatal_error("Unknown identifier %s in Stuff", keyword);
        }
    }
}

void BottleButton::set_maximum_concentration()
{
    if (!solubility_given)
        return;
    double dissolved = 0.0;
    for (const auto& component : reagent.components)
        if (component.species != chemistry::water_liquid)
            dissolved += component.amount * component.species->molar_mass;
    // Components that weigh nothing set no limit.
    maximum_concentration = dissolved > 0.0 ? solubility / dissolved * 10.0 : 0.0;
}

kernel::RigidBody* BottleButton::create_body(kernel::VariableThings& scene, int x, int y, ToolboxHost& host)
{
    if (!room_for_a_body(host))
        return nullptr;
    const auto* prototype = dynamic_cast<const apparatus::LabelledVessel*>(prototype_for(host));
    if (!prototype)
        return nullptr;
    std::unique_ptr<kernel::RigidBody> made = prototype->clone(&scene);
    auto& bottle = static_cast<apparatus::LabelledVessel&>(*made);
    bottle.set_name(prototype_name);
    const kernel::Rectangle r = bottle.bounds_rectangle();
    bottle.set_position(x - (r.right - r.left) / 2, y - (r.top - r.bottom) / 2, 0);

    double c = host.chosen_concentration();
    const bool pure = solubility_given && c == 0.0;
    auto label = std::make_unique<kernel::Label>(&scene, &bottle, pure ? "Pure" : label_formula, 0,
                                                 pure ? "water" : label_concentration, 0, bottle.give_label_pos(), 0);
    double amount = host.chosen_amount().value_or(0.0);
    if (solubility_given) {
        if (maximum_concentration > 0.0 && c > maximum_concentration) {
            c = maximum_concentration;
            scene.play_sound(kernel::snd_chink);
        }
        if (c > 0.0)
            label->set_lower_text(concentration_text(c));
    }
    const bool empty = !reagent.indicator && amount <= 0.0;
    if (empty) {
        label = std::make_unique<kernel::Label>(&scene, &bottle, "Empty", 0, "bottle", 0, bottle.give_label_pos(), 0);
    } else if (host.amount_is_mass()) {
        // Grams into cm³ by the reagent's density. The portion made for them
        // goes in whole: a copy would leave its bulk solids behind (a metal
        // powder counts no volume in a mixture).
        const double density = chemistry::Stuff(reagent, 1.0, c).mass;
        double volume = density > 0.0 ? amount / density : 0.0;
        if (volume > bottle.give_capacity()) {
            volume = bottle.give_capacity();
            host.show_status(filled_to_the_top(volume));
        }
        bottle.add_stuff(std::make_unique<chemistry::Stuff>(reagent, volume, c), 0);
    } else {
        if (amount > bottle.give_capacity()) {
            amount = bottle.give_capacity();
            host.show_status(filled_to_the_top(amount));
        }
        bottle.add_stuff(amount, chemistry::Stuff(reagent, amount, c), 0);
    }
    bottle.set_label(std::move(label));

    kernel::RigidBody& placed = *made.release();
    hand_to_scene(placed, scene);
    // What settles out shows once the bottle stands in the laboratory.
    if (const apparatus::Incomp* contents = bottle.incomp_contents(); contents && contents->give_stuff())
        contents->give_stuff()->update_sediment();
    placed.build_image();
    return &placed;
}

}  // namespace ui
