// The physics that keeps a watery mixture plausible between reactions: H+ and
// OH- always present at the ion product of water, evaporation from an open
// surface below the boiling point, and boiling above it, which uses up the
// vessel's excess heat.

#include <algorithm>
#include <cmath>

#include "chemistry/constants.h"
#include "chemistry/reactions/reaction.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/mixture/water_vapour.h"
#include "chemistry/species/well_known_species.h"
#include "platform/messages.h"

namespace chemistry {

namespace {

// The neutral concentration of each water ion, mol/L.
constexpr double neutral_concentration = 1e-7;
// Molar masses the ion upkeep works with, g/mol.
constexpr double hydrogen_molar_mass = 1.008;
constexpr double hydroxide_molar_mass = 17.008;
constexpr double water_molar_mass = hydrogen_molar_mass + hydroxide_molar_mass;
// The ion product counts as balanced inside this band, (mol/L)².
constexpr double balanced_low = 9.9e-15;
constexpr double balanced_high = 1.01e-14;
// A difference of the ion concentrations below this (mol/L) is a near balance.
constexpr double excess_threshold = 5e-10;
// Evaporation from an open surface: g of water per step per mmHg of vapour
// pressure per pixel of surface width.
constexpr double evaporation_rate = 5e-9;
// Below this mass (g) no liquid is left to boil.
constexpr double least_liquid = 1e-8;
// The bubble count of the boiling display once it runs.
constexpr int boiling_bubbles = 20;

// J released per mol of H+[aq] + OH-[aq] → H2O[l], from the heats of formation.
double neutralisation_heat_per_mol()
{
    return hydrogen_ion->heat_of_formation + hydroxide_ion->heat_of_formation - water_liquid->heat_of_formation;
}

}  // namespace

double Stuff::balance_water_ions()
{
    if (kind == MixtureKind::gas || pending_water_reaction)
        return 0.0;
    auto zero = [this](int index) {
        if (index >= 0) {
            entries[index].mass = 0.0;
            entries[index].concentration = 0.0;
        }
    };
    if (water_index < 0) {
        zero(hydrogen_index);
        zero(hydroxide_index);
        hydrogen_index = hydroxide_index = -1;
        return 0.0;
    }
    double w = entries[water_index].mass;
    if (w <= 0.0) {
        zero(hydrogen_index);
        zero(hydroxide_index);
        return 0.0;
    }

    // A missing ion comes from the water's own ionisation at the neutral
    // concentration.
    // The balancing runs inside the recalculation, after the totals: it keeps
    // them up to date itself rather than asking for another recalculation.
    auto set_mass = [this](StuffComponent& entry, double m) {
        double gained = m - entry.mass;
        entry.mass = m;
        mass += gained;
        heat_capacity += entry.species->specific_heat * gained;
        if (entry.species == water_liquid)
            volume += gained;
    };
    double supplied = 0.0;
    auto present = [this](int index) { return index >= 0 && entries[index].mass > 0.0; };
    auto supply = [&](const Species* ion, double molar_mass, int& index) {
        supplied = w * molar_mass * neutral_concentration * 0.001;
        const StuffComponent* found = find_entry(ion);
        index = found ? static_cast<int>(found - entries.data()) : append_entry({.species = ion, .particle_size = 0.0});
        StuffComponent& entry = entries[index];
        set_mass(entry, entry.mass + supplied);
        entry.concentration = supplied / (w * molar_mass) * 1000.0;
        suspension_changed = true;
    };
    if (!present(hydrogen_index))
        supply(hydrogen_ion, hydrogen_molar_mass, hydrogen_index);
    if (!present(hydroxide_index))
        supply(hydroxide_ion, hydroxide_molar_mass, hydroxide_index);
    pending_water_reaction = water_ionisation_reaction;
    pending_water_amount = supplied;

    StuffComponent& water = entries[water_index];
    double h = entries[hydrogen_index].concentration;
    double o = entries[hydroxide_index].concentration;
    double product = h * o;
    if (product > balanced_low && product < balanced_high)
        return 0.0;
    if (water.concentration <= 0.0)
        return 0.0;

    double d = h - o;
    double neutralised = d > excess_threshold ? o : h;  // mol/L
    // The water pairs its ions: the ion product returns to its value while
    // their difference, the charge they carry, stays as it was.
    double root = std::sqrt(d * d + 4.0 * water_ion_product);
    if (d >= 0.0) {
        h = 0.5 * (d + root);
        o = water_ion_product / h;
    } else {
        o = 0.5 * (root - d);
        h = water_ion_product / o;
    }
    water.concentration += neutralised;

    double litres = liquid_volume() * 0.001;
    StuffComponent& hydrogen = entries[hydrogen_index];
    StuffComponent& hydroxide = entries[hydroxide_index];
    double ion_mass = hydrogen.mass + hydroxide.mass;
    hydrogen.concentration = h;
    set_mass(hydrogen, hydrogen_ion->molar_mass * h * litres);
    hydroxide.concentration = o;
    set_mass(hydroxide, hydroxide_ion->molar_mass * o * litres);
    // The ions paired off became water, and ions the water formed came out of
    // it: the mixture keeps every atom (a trace of water in another liquid
    // can give no more than it has).
    set_mass(water, std::max(water.mass + ion_mass - hydrogen.mass - hydroxide.mass, 0.0));
    if (neutralised <= 0.0)
        return 0.0;
    double moles = neutralised * litres;
    pending_water_reaction = neutralisation_reaction;
    pending_water_amount = moles * water_molar_mass;
    return moles * neutralisation_heat_per_mol();
}

int Stuff::boil_step()
{
    VesselHost* holder = vessel();
    if (!change_up_species || !holder)
        return 1;
    bool kept_suspension_changed = suspension_changed;
    ContentsHost* liquid = holder->liquid_contents();
    bool closed = holder->is_closed() || (liquid && liquid->has_gas_collector());
    double t = temperature();

    if (kind != MixtureKind::gas && water_index >= 0 && t <= change_up_temperature && !closed) {
        double width = liquid ? liquid->surface_width() : 0.0;
        if (!evaporate_water(water_vapour_pressure(t) * width * evaporation_rate * step_ticks))
            return 0;
    }
    if (change_up_is_boiling && liquid) {
        liquid->set_boiling(false);
        liquid->set_fizztype(ContentsHost::fizz_boiling, false, boiling_bubbles);
    }
    if (t >= change_up_temperature && (kind == MixtureKind::solution || kind == MixtureKind::liquid)) {
        // Cooling the vessel and everything in it back to the boiling point
        // frees this much heat for boiling.
        double excess = (t - change_up_temperature) * holder->heat_capacity();
        if (excess <= 0.0)
            return 1;
        if (!boil_off(excess))
            return 0;
        if (change_up_is_boiling && liquid) {
            liquid->set_fizztype(ContentsHost::fizz_boiling, true, static_cast<int>(excess * 5.0) + 7);
            liquid->set_boiling(true);
            liquid->set_fizztype(ContentsHost::fizz_boiling, true, boiling_bubbles);
        }
    }
    totals_current = false;
    recalculate();
    holder->add_heat(balance_water_ions());
    suspension_changed = kept_suspension_changed;
    return 1;
}

int Stuff::boil_off(double& excess_heat)
{
    suspension_changed = true;
    if (!change_up_species) {
        warning("Liquid_to_boil is NULL. Returning");
        return 0;
    }
    // Without a positive latent heat any heat would boil any amount.
    if (change_up_heat <= 0.0) {
        warning("Funny in Stuff 795");
        return 1;
    }
    const Species* boiling = change_up_species;
    StuffComponent* entry = find_entry(boiling);
    double available = entry ? std::max(entry->mass, 0.0) : 0.0;
    double boiled = boiling->molar_mass / change_up_heat * excess_heat;
    if (available <= boiled) {
        excess_heat = boiled > 0.0 ? excess_heat * available / boiled : 0.0;
        boiled = available;
    }
    if (entry) {
        entry->mass = std::max(entry->mass - boiled, 0.0);
        entry->concentration = 0.0;
        if (entry->mass == 0.0) {
            change_up_species = nullptr;
            if (boiling == water_liquid) {
                for (const Species* ion : {hydrogen_ion, hydroxide_ion})
                    if (StuffComponent* e = find_entry(ion)) {
                        e->mass = 0.0;
                        e->concentration = 0.0;
                    }
            }
        }
    }
    add_mass(change_up_product, boiled, StuffComponent::default_particle_size);
    drop_traces();
    VesselHost* holder = vessel();
    if (holder) {
        holder->repaint();
        holder->queue_redraw();
        // Only the heat that boiled liquid leaves; the rest stays to heat what
        // remains.
        holder->add_heat(-excess_heat);
    }

    for (const StuffComponent& e : entries)
        if (e.species->phase == Phase::liquid && e.mass > least_liquid)
            return 1;
    if (!dry_out())
        return 1;
    ContentsHost* liquid = holder ? holder->liquid_contents() : nullptr;
    if (change_up_is_boiling && liquid)
        liquid->set_fizztype(ContentsHost::fizz_boiling, false, boiling_bubbles);
    if (owner) {
        owner->remove_all();
        return 0;
    }
    return 1;
}

}  // namespace chemistry
