#include "tools/qvlab/lab_session.h"

#include <charconv>
#include <cmath>

#include "chemistry/constants.h"
#include "chemistry/indicator.h"
#include "chemistry/laboratory.h"
#include "chemistry/reaction.h"
#include "chemistry/retired_stuff.h"
#include "chemistry/species.h"
#include "chemistry/stuff.h"
#include "tools/qvlab/json_line.h"

namespace qvlab {

using chemistry::Phase;
using chemistry::Species;
using chemistry::Stuff;

namespace {

std::string species_key(const Species& s)
{
    return s.formula + std::string(chemistry::phase_suffix(s.phase));
}

std::string side_text(const chemistry::SpeciesSet& side)
{
    std::string text;
    for (std::size_t i = 0; i < side.count(); ++i) {
        if (i > 0)
            text += " + ";
        int coefficient = side.coefficients()[i];
        if (coefficient != 1)
            text += std::to_string(coefficient);
        text += species_key(*side.species()[i]);
    }
    return text;
}

std::string equation_text(const chemistry::Reaction& reaction)
{
    return side_text(*reaction.reactants) + " -> " + side_text(*reaction.products);
}

// What a student sees at a glance: the indicator's colour at the pH, else the
// colour of the most concentrated coloured solute or liquid, else clear.
chemistry::Colour seen_colour(const Stuff& stuff)
{
    using chemistry::Colour;
    if (stuff.indicator && stuff.ph != chemistry::undefined_ph)
        return Colour::from_packed(stuff.indicator->colour_at(stuff.ph));
    const chemistry::StuffComponent* strongest = nullptr;
    for (const chemistry::StuffComponent& entry : stuff.entries) {
        Phase p = entry.species->phase;
        bool coloured = entry.species->colour != Colour(chemistry::ColourPreset::white).packed();
        if ((p == Phase::aqueous || p == Phase::liquid) && coloured && entry.mass > 0.0 &&
            (!strongest || entry.concentration > strongest->concentration))
            strongest = &entry;
    }
    if (!strongest)
        return Colour(chemistry::ColourPreset::white);
    return Colour::from_packed(strongest->species->colour).dilute(strongest->concentration);
}

}  // namespace

ScriptError::ScriptError(int line, const std::string& message)
    : std::runtime_error("line " + std::to_string(line) + ": " + message), line(line)
{
}

void LabSession::make_vessel(double heat_capacity, double heat_loss_coefficient)
{
    contents_.reset();
    vessel_ = std::make_unique<chemistry::StandaloneVessel>(heat_capacity, heat_loss_coefficient,
                                                           chemistry::room_temperature);
    contents_ = std::make_unique<chemistry::StandaloneContents>(chemistry::ContentsHost::Kind::liquid, vessel_.get());
}

void LabSession::add(std::unique_ptr<Stuff> stuff)
{
    if (Stuff* held = contents_->give_stuff()) {
        held->add(*stuff, -1.0);
        return;
    }
    contents_->take(std::move(stuff));
}

void LabSession::heat(double joules)
{
    vessel_->add_heat(joules);
}

void LabSession::tick(int ms)
{
    vessel_->clear_equation();
    if (Stuff* stuff = contents_->give_stuff())
        stuff->process(vessel_.get());
    // Contents that boiled dry retired their mixture during its own step.
    chemistry::free_retired_stuff();
    release_gases();
    ++ticks_;
    time_ms_ += ms;
}

// The vessel has no gas space: what the mixture gives off goes into the room,
// measured at the room temperature.
void LabSession::release_gases()
{
    Stuff* stuff = contents_->give_stuff();
    if (!stuff || stuff->kind == chemistry::MixtureKind::gas)
        return;
    for (const chemistry::StuffComponent& entry : std::vector(stuff->entries)) {
        if (entry.species->phase != Phase::gas || entry.is_source || entry.mass <= 0.0)
            continue;
        gas_released_cm3_ += entry.mass / entry.species->molar_mass *
                             chemistry::molar_gas_volume(chemistry::room_temperature);
        stuff->add_mass(entry.species, -entry.mass, 0.0);
    }
    stuff->recalculate();
}

double LabSession::temperature() const
{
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
    bool has_ph = held && held->ph != chemistry::undefined_ph;
    if (has_ph)
        json.number("pH", held->ph);
    else
        json.null("pH");
    json.number("volume_cm3", held ? held->volume : 0.0);
    json.number("mass_g", held ? held->mass : 0.0);
    json.number("gas_released_cm3", gas_released_cm3_);
    chemistry::Colour colour = held ? seen_colour(*held) : chemistry::Colour(chemistry::ColourPreset::white);
    json.triple("colour", colour.red, colour.green, colour.blue);
    json.begin_object("species");
    if (held) {
        for (const chemistry::StuffComponent& entry : held->entries) {
            if (entry.mass <= 0.0)
                continue;
            json.begin_object(species_key(*entry.species));
            json.number("mol", entry.mass / entry.species->molar_mass);
            json.number("mol_per_L", entry.concentration);
            json.end_object();
        }
    }
    json.end_object();
    json.begin_array("equations");
    if (held) {
        if (held->pending_water_reaction)
            json.string_item(equation_text(*held->pending_water_reaction));
        for (const chemistry::StuffReaction& record : held->reactions)
            if (record.active && record.reaction)
                json.string_item(equation_text(*record.reaction));
    }
    json.end_array();
    return json.finish();
}

}  // namespace qvlab
