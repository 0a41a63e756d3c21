/*
 * Simulates one mixture in a vessel step by step and reports its state as JSON. make_vessel()
 * comes first, since pouring, heating and ticking need the vessel and its contents. Each tick
 * lists the species before and after the mixture's step, derives molecular and ionic equations by
 * comparing the lists, and then lets free gas out into the room. report() gives the present state
 * with the equations of the last tick.
 */
#include "tools/qvlab/lab_session.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "chemistry/constants.h"
#include "chemistry/reactions/equation_derivation.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "tools/qvlab/json_line.h"
#include "tools/qvlab/mixture_json.h"

namespace qvlab {

using chemistry::Phase;
using chemistry::Stuff;

namespace {

// The equations' texts with formulas, the main reaction first, each reaction
// once (pairing the ions in different orders writes the same one again).
void equation_array(JsonLine& json, const char* key, const std::vector<chemistry::Equation>& equations)
{
    json.begin_array(key);
    for (auto e = equations.rbegin(); e != equations.rend(); ++e) {
        // The search covers the equations already passed and returns e when none of them is the
        // same. For a list A, B, A the walk from the back writes A and B, then skips the first A.
        auto same = [&e](const chemistry::Equation& other) { return other.same_as(*e); };
        if (std::find_if(equations.rbegin(), e, same) == e)
            json.string_item(e->text(true));
    }
    json.end_array();
}

}  // namespace

// The number goes into the message and also into the line member, so that a catcher need not parse
// the text.
ScriptError::ScriptError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line(line)
{
}

void LabSession::make_vessel(double heat_capacity, double heat_loss_coefficient)
{
    // The old contents were given a pointer to the old vessel, so they go before it is replaced.
    contents_.reset();
    vessel_ = std::make_unique<chemistry::StandaloneVessel>(heat_capacity, heat_loss_coefficient,
                                                           chemistry::room_temperature);
    contents_ = std::make_unique<chemistry::StandaloneContents>(chemistry::ContentsHost::Kind::liquid, vessel_.get());
}

void LabSession::add(std::unique_ptr<Stuff> stuff)
{
    // A vessel brings what is poured in up to date at once, so that what it
    // precipitates does so in the very tick of pouring.
    if (Stuff* held = contents_->give_stuff()) {
        held->add(*stuff, -1.0);
        held->recalculate();
        return;
    }
    // An empty vessel takes over the mixture itself; in the branch above it is only added from,
    // and freed on return.
    contents_->take(std::move(stuff));
}

void LabSession::heat(double joules)
{
    vessel_->add_heat(joules);
}

void LabSession::tick(int ms)
{
    // Cleared even when the vessel is empty, so that a report does not repeat the equations of an
    // earlier tick.
    vessel_->clear_equation();
    molecular_equations_.clear();
    ionic_equations_.clear();
    if (Stuff* stuff = contents_->give_stuff()) {
        list_before_step(*stuff);
        stuff->process(vessel_.get(), ms);
        // Contents that boiled dry retired their mixture during its own step.
        if (contents_->give_stuff() == stuff)
            derive_step_equations();
    }
    // Freed only after the pointer comparison above: memory released sooner could be reused for a
    // new mixture at the same address, which would then pass for the old one.
    chemistry::free_retired_stuff();
    release_gases();
    ++ticks_;
    time_ms_ += ms;
}

void LabSession::list_before_step(Stuff& stuff)
{
    using chemistry::ListKind;
    using chemistry::ListTime;
    auto molecular = std::make_unique<chemistry::SpeciesList>(*vessel_, ListTime::before_step, ListKind::molecular,
                                                              &stuff, nullptr);
    auto ionic =
        std::make_unique<chemistry::SpeciesList>(*vessel_, ListTime::before_step, ListKind::ionic, &stuff, nullptr);
    // Both new lists are built before the old ones are replaced, because the vessel may still
    // point to the old ones while the constructors run. Its pointers are then moved on to the new
    // lists, which live until the next tick.
    molecular_before_ = std::move(molecular);
    ionic_before_ = std::move(ionic);
    vessel_->previous_molecular_list = molecular_before_.get();
    vessel_->previous_ionic_list = ionic_before_.get();
}

void LabSession::derive_step_equations()
{
    using chemistry::ListKind;
    using chemistry::ListTime;
    Stuff& stuff = *contents_->give_stuff();
    chemistry::SpeciesList molecular(*vessel_, ListTime::after_step, ListKind::molecular, &stuff, nullptr);
    chemistry::SpeciesList ionic(*vessel_, ListTime::after_step, ListKind::ionic, &stuff, nullptr);
    chemistry::DerivationFlags flags;
    flags.heated = stuff.temperature() > 400.0;
    flags.aqueous = stuff.kind == chemistry::MixtureKind::solution;
    // Both views report the water's own reaction, which a report consumes.
    const chemistry::Reaction* water = stuff.pending_water_reaction;
    double water_amount = stuff.pending_water_amount;
    chemistry::derive_equations(molecular, *molecular_before_, molecular_equations_, flags, &stuff, nullptr);
    stuff.pending_water_reaction = water;
    stuff.pending_water_amount = water_amount;
    flags.ionic = true;
    chemistry::derive_equations(ionic, *ionic_before_, ionic_equations_, flags, &stuff, nullptr);
}

// The vessel has no gas space: what the mixture gives off goes into the room,
// measured at the room temperature.
void LabSession::release_gases()
{
    Stuff* stuff = contents_->give_stuff();
    // Contents that are a gas as a whole stay in the vessel; only gas within another kind of
    // mixture is let out.
    if (!stuff || stuff->kind == chemistry::MixtureKind::gas)
        return;
    // Walks a copy, because add_mass() may change the entries during the loop.
    for (const chemistry::StuffComponent& entry : std::vector(stuff->entries)) {
        if (entry.species->phase != Phase::gas || entry.is_source || entry.mass <= 0.0)
            continue;
        // Mass over molar mass gives moles, and the molar volume turns them into cm³: 4.4 g at 44
        // g/mol is 0.1 mol, or 2400 cm³ if a mole fills 24000.
        gas_released_cm3_ += entry.mass / entry.species->molar_mass *
                             chemistry::molar_gas_volume(chemistry::room_temperature);
        stuff->add_mass(entry.species, -entry.mass, 0.0);
    }
    stuff->recalculate();
}

double LabSession::temperature() const
{
    // Without heat capacity the vessel has no temperature to go by, so the room's is given.
    double capacity = vessel_->heat_capacity();
    return capacity > 0.0 ? vessel_->temperature() : chemistry::room_temperature;
}

std::string LabSession::report() const
{
    JsonLine json;
    json.number("tick", static_cast<double>(ticks_));
    json.number("time_s", time_ms_ / 1000.0);
    json.number("temperature_K", temperature());
    const Stuff* held = stuff();
    // An undefined pH, like a missing sediment colour below, is written as null and not left out.
    // An empty vessel reports zero volume and mass and the colour white.
    bool has_ph = held && held->ph != chemistry::undefined_ph;
    if (has_ph)
        json.number("pH", held->ph);
    else
        json.null("pH");
    json.number("volume_cm3", held ? held->volume : 0.0);
    json.number("mass_g", held ? held->mass : 0.0);
    json.number("gas_released_cm3", gas_released_cm3_);
    chemistry::Colour colour = held ? held->colour() : chemistry::Colour(chemistry::ColourPreset::white);
    json.triple("colour", colour.red, colour.green, colour.blue);
    std::optional<chemistry::Colour> sediment = held ? held->sediment_colour() : std::nullopt;
    if (sediment)
        json.triple("sediment_colour", sediment->red, sediment->green, sediment->blue);
    else
        json.null("sediment_colour");
    species_object(json, "species", held);
    equation_array(json, "equations", molecular_equations_);
    equation_array(json, "ionic_equations", ionic_equations_);
    return json.finish();
}

}  // namespace qvlab
