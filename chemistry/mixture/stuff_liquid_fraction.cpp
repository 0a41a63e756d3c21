// The share of one liquid among a mixture's liquid sources, which the simple
// reactions' water and alcohol conditions test.

#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"

namespace chemistry {

double Stuff::liquid_fraction(const Species* species) const
{
    double total = 0.0;
    double share = 0.0;
    for (const StuffComponent& entry : entries) {
        if (entry.species->phase != Phase::liquid)
            continue;
        total += entry.source_strength;
        if (entry.species == species)
            share += entry.source_strength;
    }
    return total > 0.0 ? share / total : 0.0;
}

}  // namespace chemistry
