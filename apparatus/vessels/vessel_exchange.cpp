// Once per advancing tick the liquid gives its gases to the gas space above
// it (or to a gas collector standing in it, or to the room) and takes back
// what condensed there; the gas space exchanges part of itself with the room
// through the opening.
//
// Heat: what moves between the liquid and the gas space stays in the vessel
// and changes neither its heat nor its temperature. Gas that leaves takes out
// T × C of itself, and room air coming back brings its own heat.

#include <algorithm>
#include <cmath>
#include <memory>

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/contents/routes.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/constants.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// A release of more than `above` cm³ (at 0 °C) makes the liquid bubble with
// that kind, strength 7 + per_cm3 × the volume, at most 50.
struct ReleaseBubbles {
    double above;
    int kind;
    double per_cm3;
};
constexpr ReleaseBubbles release_bubbles[] = {{5.0, 32, 1.0}, {2.0, 16, 7.0}, {0.5, 8, 20.0}};
constexpr double bubble_strength_base = 7.0;
constexpr double strongest_bubbles = 50.0;

// The entries a fraction transfer of that phase moves.
bool moves_with(const chemistry::StuffComponent& entry, bool gases)
{
    if (entry.is_source)
        return false;
    const chemistry::Phase phase = entry.species->phase;
    return gases ? phase == chemistry::Phase::gas
                 : phase == chemistry::Phase::liquid || phase == chemistry::Phase::aqueous;
}

bool holds(const chemistry::Stuff& stuff, bool gases)
{
    return std::any_of(stuff.entries.begin(), stuff.entries.end(),
                       [gases](const chemistry::StuffComponent& e) { return moves_with(e, gases) && e.mass > 0.0; });
}

bool holds_nothing(const chemistry::Stuff& stuff)
{
    return std::none_of(stuff.entries.begin(), stuff.entries.end(),
                        [](const chemistry::StuffComponent& e) { return e.mass > 0.0; });
}

// J/K of the gas entries, counted as the mixture's totals count them.
double gas_heat_capacity(const chemistry::Stuff& stuff)
{
    double sum = 0.0;
    for (const chemistry::StuffComponent& e : stuff.entries)
        if (moves_with(e, true) && e.mass >= chemistry::Stuff::trace_mass)
            sum += e.species->specific_heat * e.mass;
    return sum;
}

// A mixture whose every entry moved out keeps its stale totals; it is kept
// (a gas space's), so its totals become the nothing it holds.
void settle_emptied(chemistry::Stuff& stuff, int emptied)
{
    if (emptied) {
        stuff.totals_current = false;
        stuff.recalculate();
    }
}

void recalculate(chemistry::Stuff* stuff)
{
    if (stuff)
        stuff->recalculate();
}

}  // namespace

void Vessel::exchange()
{
    settle_heat();
    if (incomp) {
        if (!incomp->alive())
            fatal_error("Bad incomp in exchange");
        chemistry::Stuff* liquid = incomp->give_stuff();
        if (!liquid || !liquid->is_live())
            fatal_error("Bad stuff in exchange");
        incomp->stop_all_bubbles();
        if (holds(*liquid, true) && release_gases(*liquid))
            incomp->discard_incomp();
    }
    if (Gas* space = give_gas_space())
        if (chemistry::Stuff* mixture = space->give_stuff(); mixture && holds(*mixture, false))
            condense_into_liquid(*mixture);
    follow_heat_capacity();
}

void Vessel::settle_heat()
{
    recalculate(incomp ? incomp->give_stuff() : nullptr);
    recalculate(gas ? gas->give_stuff() : nullptr);
    follow_heat_capacity();
}

bool Vessel::release_gases(chemistry::Stuff& liquid)
{
    if (auto* collector = dynamic_cast<Vessel*>(incomp->gas_collector))
        return collector->collect_gases(liquid, temperature_now());
    if (Gas* space = give_gas_space()) {
        chemistry::Stuff* mixture = space->give_stuff();
        if (!mixture)
            return give_gases_to(*space, liquid);
        const double released = liquid.gas_volume_stp();
        space->set_diffusion_rate(*this);
        if (liquid.transfer_fraction(mixture, 1.0, true))
            return true;
        bubble_for(released);
        return false;
    }
    // No gas space: into the room, or away with the fume cupboard's draught.
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    chemistry::Stuff* room = lab && incomp->vent_to_atmosphere() ? lab->room_air() : nullptr;
    return liquid.transfer_fraction(room, 1.0, true) != 0;
}

bool Vessel::give_gases_to(Gas& space, chemistry::Stuff& liquid)
{
    if (chemistry::Stuff* mixture = space.give_stuff())
        return liquid.transfer_fraction(mixture, 1.0, true) != 0;
    space.set_stuff(std::make_unique<chemistry::Stuff>(&liquid, chemistry::SplitPhase::gases));
    if (holds_nothing(liquid))
        return true;
    liquid.recalculate();
    return false;
}

bool Vessel::collect_gases(chemistry::Stuff& liquid, double arriving_temperature)
{
    settle_heat();
    bool emptied = false;
    if (chemistry::Stuff* its_liquid = incomp ? incomp->give_stuff() : nullptr) {
        const double before = parts_heat_capacity();
        emptied = liquid.transfer_fraction(its_liquid, 1.0, true) != 0;
        const double arrived = parts_heat_capacity() - before;
        join_heat(arriving_temperature * arrived, arrived);
        return emptied;
    }
    if (!gas)
        create_gas();
    Gas* space = give_gas_space();
    if (!space)
        return false;
    const double before = parts_heat_capacity();
    emptied = give_gases_to(*space, liquid);
    const double arrived = parts_heat_capacity() - before;
    join_heat(arriving_temperature * arrived, arrived);
    return emptied;
}

void Vessel::bubble_for(double released)
{
    for (const ReleaseBubbles& b : release_bubbles)
        if (released > b.above) {
            const double strength = std::min(bubble_strength_base + b.per_cm3 * released, strongest_bubbles);
            incomp->set_bubbling_up(b.kind, static_cast<int>(strength));
            return;
        }
    incomp->stop_all_bubbles();
}

void Vessel::condense_into_liquid(chemistry::Stuff& mixture)
{
    if (chemistry::Stuff* liquid = incomp ? incomp->give_stuff() : nullptr) {
        settle_emptied(mixture, mixture.transfer_fraction(liquid, 1.0, false));
        incomp->redraw();
        return;
    }
    auto condensed = std::make_unique<chemistry::Stuff>(&mixture, chemistry::SplitPhase::liquids);
    mixture.totals_current = false;
    mixture.recalculate();
    // Solutes without a liquid to hold them stay in the gas.
    if (holds_nothing(*condensed))
        return;
    // The condensate is the vessel's already: it leaves the totals here and
    // comes back with the new liquid, at the vessel's temperature.
    const double t = temperature_now();
    condensed->own_temperature = t;
    join_heat(-t * condensed->heat_capacity, -condensed->heat_capacity);
    add_stuff(-1.0, *condensed, 1);
}

void Vessel::diffuse_gas(int elapsed_ms)
{
    Gas* space = give_gas_space();
    chemistry::Stuff* mixture = space ? space->give_stuff() : nullptr;
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    const chemistry::Atmosphere* room = lab ? lab->room_air() : nullptr;
    if (!mixture || !room)
        return;
    settle_heat();
    const double t = temperature_now();
    const double before = mixture->heat_capacity;
    // The rate is a share a standard tick; a longer tick exchanges what that
    // many standard ticks would, one after the other. Between them the liquid
    // warms the gas again, so each standard tick's share leaves at the
    // vessel's temperature: the heat goes as with the standard ticks.
    const double ticks = elapsed_ms / chemistry::standard_tick_ms;
    const double rate = 1.0 - std::pow(1.0 - space->diffusion_rate, ticks);
    const double capacity = gas_heat_capacity(*mixture);
    const double leaving = rate * capacity;
    const double rewarmed = (space->diffusion_rate * ticks - rate) * capacity * (t - room->temperature());
    mixture->exchange_with_air(*lab, rate);
    const double after = mixture->heat_capacity;
    const double arriving = after - (before - leaving);
    join_heat(room->temperature() * arriving - t * leaving - rewarmed, after - before);
    --space->exchange_steps;
}

void Vessel::update_gas_colour(const chemistry::Stuff& gas_mixture)
{
    colours[chemistry::VesselDisplay::gas] = gas_mixture.gas_colour();
    display_.colours[chemistry::VesselDisplay::gas] = colours[chemistry::VesselDisplay::gas];
}

}  // namespace apparatus
