// The operations of the mixture that belong to the reaction search, the
// suspension display, the solid sources and the mixture step. The upkeep,
// construction and boiling call them at fixed points; here they have the forms
// that hold while the chemistry knows no database reactions, suspension, lumps
// or vapour sources. Each moves to its own file with its subsystem.

#include <cmath>

#include "chemistry/constants.h"
#include "chemistry/species.h"
#include "chemistry/stuff.h"
#include "chemistry/well_known_species.h"

namespace chemistry {

namespace {

constexpr double undefined_ph = 999.0;
// Share of the new reading in the smoothed pH.
constexpr double ph_smoothing = 0.15;

}  // namespace

void Stuff::update_ph()
{
    const StuffComponent* h = find_entry(hydrogen_ion);
    if (h && h->mass != 0.0 && h->concentration > 0.0) {
        ph_now = -std::log10(h->concentration);
        ph = ph_smoothing * ph_now + (1.0 - ph_smoothing) * ph;
    } else {
        ph_now = ph = undefined_ph;
    }
}

void Stuff::update_electrodes() {}

void Stuff::update_sediment() {}

void Stuff::settle() {}

// A bulk solid held by an entry of its own; a solid deposited on a lump is the
// lump's coating.
int Stuff::add_solid_mass(const Species* species, double m)
{
    if (m == 0.0)
        return 0;
    StuffComponent* entry = find_entry(species);
    if (!entry)
        return 0;
    entry->mass += m;
    totals_current = false;
    return 1;
}

// Evaporation takes the latent heat of the water out of the vessel.
int Stuff::evaporate_water(double amount)
{
    constexpr double water_vaporisation_enthalpy = 40700.0;  // J/mol at 100 °C
    if (water_index >= 0 && entries[water_index].mass > amount) {
        entries[water_index].mass -= amount;
        has_gas = true;
        totals_current = false;
        if (VesselHost* holder = vessel())
            holder->add_heat(-water_vaporisation_enthalpy * amount / water_liquid->molar_mass);
        return 1;
    }
    if (!dry_out() || !owner)
        return 1;
    owner->remove(ContentsHost::remove_everything);
    return 0;
}

int Stuff::dry_out()
{
    bool other_liquid = false;
    for (const StuffComponent& entry : entries)
        if (entry.species->phase == Phase::liquid && entry.species != water_liquid && entry.mass > trace_mass)
            other_liquid = true;
    if (!other_liquid) {
        bool solid_left = false;
        std::size_t i = 0;
        while (i < entries.size()) {
            Phase phase = entries[i].species->phase;
            bool solid = phase == Phase::solid || phase == Phase::solid_compound;
            if (entries[i].mass > trace_mass && (solid || phase == Phase::gas)) {
                solid_left = solid_left || solid;
                ++i;
            } else {
                remove_entry(i);
            }
        }
        if (!solid_left)
            return 1;
    }
    water_index = hydrogen_index = hydroxide_index = -1;
    totals_current = false;
    recalculate();
    if (VesselHost* holder = vessel())
        holder->queue_redraw();
    return 0;
}

}  // namespace chemistry
