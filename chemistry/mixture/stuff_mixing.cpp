// Moving amounts into and out of a mixture: mixing in a portion with its heat,
// taking a volume out with its heat, moving a fraction of one phase, the gas
// exchange of a vessel with the room, and the queries of the apparatus.

#include <algorithm>
#include <cmath>

#include "chemistry/mixture/atmosphere.h"
#include "chemistry/constants.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"
#include "platform/messages.h"

namespace chemistry {

namespace {

// Less than this (cm³) is no portion at all.
constexpr double least_portion = 1e-7;
// Entries that fall below this mass (g) lose their concentration.
constexpr double least_mass = 1e-7;
// Removing within this volume (cm³) of everything removes everything.
constexpr double whole_volume_tolerance = 0.00001;
constexpr double oxygen_rich_share = 0.25;
constexpr double oxygen_poor_share = 0.1;

bool is_water_ion(const Species* species)
{
    return species == hydrogen_ion || species == hydroxide_ion;
}

bool in_phase(const StuffComponent& entry, SplitPhase phase)
{
    return entry.species->phase == (phase == SplitPhase::gases ? Phase::gas : Phase::liquid);
}

// The entries a fraction transfer moves: matter of that phase, never a source.
bool moved_by_transfer(const StuffComponent& entry, bool gases)
{
    if (entry.is_source)
        return false;
    Phase phase = entry.species->phase;
    return gases ? phase == Phase::gas : phase == Phase::liquid || phase == Phase::aqueous;
}

}  // namespace

int Stuff::add(const Stuff& other, double portion)
{
    suspension_changed = true;
    starch = starch || other.starch;
    yeast = yeast || other.yeast;
    if (portion < 0.0)
        portion = other.volume;
    if (portion < least_portion || other.volume <= 0.0)
        return 0;
    double share = portion / other.volume;
    if (VesselHost* holder = vessel()) {
        holder->add_heat(other.temperature() * other.heat_capacity * share);
        holder->add_heat_capacity(other.heat_capacity * share);
    }
    has_indicator = has_indicator && other.has_indicator;
    // The water ions always travel, however little of them there is, so that
    // the receiving water keeps its ion product.
    for (const StuffComponent& entry : other.entries) {
        if (entry.is_source || (entry.mass <= least_mass && !is_water_ion(entry.species)))
            continue;
        note_species_kind(entry.species);
        add_mass(entry.species, share * entry.mass, entry.particle_size);
    }
    if (!indicator)
        indicator = other.indicator;
    totals_current = false;
    return 1;
}

void Stuff::note_species_kind(const Species* species)
{
    if (species == water_liquid) {
        kind = MixtureKind::solution;
        return;
    }
    switch (species->phase) {
    case Phase::gas:
        if (kind == MixtureKind::solid)
            kind = MixtureKind::gas;
        return;
    case Phase::liquid:
        if (kind == MixtureKind::solid)
            kind = MixtureKind::liquid;
        return;
    case Phase::solid:
    case Phase::aqueous:
    case Phase::solid_compound:
        return;
    }
    fatal_error("Could not recognise type of stuff");
}

RemoveResult Stuff::remove(double portion)
{
    // Less than nothing would scale every amount up.
    if (!(portion >= 0.0)) {
        warning("Cannot remove a negative volume from a mixture");
        return RemoveResult::nothing;
    }
    if (portion > volume)
        return RemoveResult::nothing;
    suspension_changed = true;
    VesselHost* holder = vessel();
    double t = temperature();
    // Pouring off the last of a liquid leaves the bulk solids in the vessel.
    const bool solids_stay = std::any_of(entries.begin(), entries.end(), [](const StuffComponent& entry) {
        return entry.species->phase == Phase::solid && entry.mass > 0.0;
    });
    if (owner && volume <= portion + whole_volume_tolerance && !solids_stay) {
        if (holder) {
            holder->add_heat(-t * heat_capacity);
            holder->add_heat_capacity(-heat_capacity);
        }
        // The heat has left with the mixture: its holder discards it next, and
        // the mixture must not take its heat out of the vessel a second time.
        heat_capacity = 0.0;
        volume = 0.0;
        starch = yeast = false;
        spare_additive_1 = spare_additive_2 = 0;
        return RemoveResult::all;
    }
    // A mixture without volume (bulk solids alone) has nothing to share out.
    double kept = volume > 0.0 ? std::max((volume - portion) / volume, 0.0) : 0.0;
    if (owner && solids_stay && kept * volume <= whole_volume_tolerance)
        kept = 0.0;
    for (StuffComponent& entry : entries) {
        if (entry.species->phase == Phase::solid)
            continue;
        entry.mass *= kept;
        if (entry.mass < least_mass && !is_water_ion(entry.species))
            entry.concentration = 0.0;
    }
    volume = std::max(volume - portion, 0.0);
    // The bulk solids stay behind, so what leaves the vessel is the heat
    // capacity the mixture lost, not the removed share of all of it.
    double before = heat_capacity;
    totals_current = false;
    recalculate();
    if (holder) {
        double removed = before - heat_capacity;
        holder->add_heat(-t * removed);
        holder->add_heat_capacity(-removed);
    }
    return kept > 0.0 || solids_stay ? RemoveResult::part : RemoveResult::all;
}

int Stuff::subtract(const Stuff& other, double amount)
{
    if (other.mass == 0.0)
        return 0;
    double share = amount / other.mass;
    int changed = 0;
    for (const StuffComponent& entry : other.entries)
        if (entry.species->phase != Phase::solid)
            changed |= add_mass(entry.species, -share * entry.mass, entry.particle_size);
    recalculate();
    if (changed)
        suspension_changed = true;
    return changed;
}

int Stuff::transfer_fraction(Stuff* destination, double fraction, bool gases)
{
    // More than the whole (a portion larger than its source) would leave
    // negative amounts behind, less than nothing would draw from the destination.
    fraction = std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
    bool whole = fraction == 1.0;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        StuffComponent& entry = entries[i];
        if (!moved_by_transfer(entry, gases))
            continue;
        double moved = entry.mass * fraction;
        entry.mass = whole ? 0.0 : entry.mass - moved;
        if (!destination)
            continue;
        StuffComponent* target = nullptr;
        for (StuffComponent& candidate : destination->entries)
            if (candidate.species == entry.species && !candidate.is_source) {
                target = &candidate;
                break;
            }
        if (target)
            target->mass += moved;
        else
            destination->append_entry({.species = entry.species, .mass = moved});
    }
    totals_current = false;
    bool emptied = whole;
    for (const StuffComponent& entry : entries)
        if (!moved_by_transfer(entry, gases) && entry.mass > 0.0)
            emptied = false;
    if (!emptied)
        recalculate();
    if (destination) {
        destination->find_indexes();
        destination->totals_current = false;
        destination->recalculate();
    }
    return emptied ? 1 : 0;
}

void Stuff::exchange_with_air(SceneHost& scene, double fraction)
{
    Atmosphere* air = scene.room_air();
    if (!air)
        return;
    // The room air that comes back fills the volume the gas leaving would take
    // at room temperature.
    double returned = air->temperature() / temperature() * volume * fraction;
    bool to_room = !owner || owner->vent_to_atmosphere();
    transfer_fraction(to_room ? air : nullptr, fraction, true);
    if (air->volume > 0.0)
        air->transfer_fraction(this, returned / air->volume, true);
    totals_current = false;
    recalculate();
}

Stuff::Stuff(SceneHost& scene, double portion)
{
    reset();
    is_gas = true;
    Atmosphere* air = scene.room_air();
    if (!air) {
        warning("No atmosphere defined yet");
        return;
    }
    if (air->volume > 0.0)
        air->transfer_fraction(this, portion / air->volume, true);
    totals_current = false;
    recalculate();
}

Stuff::Stuff(Stuff* source, SplitPhase phase)
{
    reset();
    if (source) {
        if (phase == SplitPhase::gases)
            is_gas = true;
        for (StuffComponent& entry : source->entries) {
            if (entry.is_source || !in_phase(entry, phase))
                continue;
            append_entry({.species = entry.species, .mass = entry.mass, .particle_size = entry.particle_size});
            entry.mass = 0.0;
        }
        find_indexes();
        source->totals_current = false;
        if (phase == SplitPhase::gases) {
            source->has_gas = false;
            // A boiling mixture's vapour leaves at the boiling point.
            own_temperature =
                source->change_up_is_boiling ? source->last_meltboil_temperature : source->temperature();
        } else {
            source->has_liquid = false;
        }
    }
    recalculate();
}

double Stuff::liquid_volume() const
{
    double sum = 0.0;
    for (const StuffComponent& entry : entries) {
        if (entry.species->phase != Phase::liquid || entry.is_source)
            continue;
        // Water counts 1 cm³ per g, the basis the concentrations and so the
        // equilibrium quotients use.
        sum += entry.species == water_liquid ? entry.mass : entry.mass / entry.species->density(density_temperature);
    }
    return sum;
}

double Stuff::gas_volume_stp() const
{
    double sum = 0.0;
    for (const StuffComponent& entry : entries)
        if (entry.species->phase == Phase::gas && !entry.is_source)
            sum += entry.mass / entry.species->molar_mass * molar_gas_volume_at_0c;
    return sum;
}

bool Stuff::is_oxygen_rich() const
{
    const StuffComponent* oxygen = find_entry(oxygen_gas);
    return oxygen && oxygen->mass > oxygen_rich_share * mass;
}

bool Stuff::is_oxygen_poor() const
{
    const StuffComponent* oxygen = find_entry(oxygen_gas);
    return !oxygen || oxygen_poor_share * mass > oxygen->mass;
}

}  // namespace chemistry
