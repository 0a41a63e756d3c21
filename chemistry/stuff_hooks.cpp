// The operations of the mixture that belong to the mixture step, mixing, the
// water-ion upkeep, the suspension display, the solid sources and the cells.
// The upkeep and the reaction step call them at fixed points; here they have
// the forms that hold while the chemistry knows no water-ion balance,
// suspension, lumps or cells. Each moves to its own file with its subsystem.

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

double Stuff::liquid_volume() const
{
    double v = 0.0;
    for (const StuffComponent& entry : entries) {
        if (entry.species->phase != Phase::liquid)
            continue;
        // Water counts 1 cm³ per g, as in the concentrations the quotients use.
        v += entry.species == water_liquid ? entry.mass : entry.mass / entry.species->density(density_temperature);
    }
    return v;
}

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

double Stuff::balance_water_ions()
{
    return 0.0;
}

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

}  // namespace chemistry
