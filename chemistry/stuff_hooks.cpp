// The operations of the mixture that belong to the reaction search, the
// water-ion upkeep and the solid sources. The upkeep and construction call them
// at fixed points; here they have the forms that hold while the chemistry knows
// no database reactions, water-ion balance or lumps. Each moves to its own file
// with its subsystem.

#include "chemistry/species.h"
#include "chemistry/stuff.h"

namespace chemistry {

// Rebuilds the reaction list from the reaction index; with no database
// reactions bound, the list is empty.
int Stuff::find_reactions(bool)
{
    if (reactions_locked)
        return 0;
    reactions.clear();
    report_cursor = 0;
    return 0;
}

double Stuff::balance_water_ions()
{
    return 0.0;
}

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
