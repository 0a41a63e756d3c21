#include "tools/qvlab/mixture_json.h"

#include <string>

#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"

namespace qvlab {

void species_object(JsonLine& json, std::string_view key, const chemistry::Stuff* stuff, double molar_volume)
{
    json.begin_object(key);
    if (stuff) {
        for (const chemistry::StuffComponent& entry : stuff->entries) {
            // A source entry's mass is a token, not matter held.
            if (entry.mass <= 0.0 || entry.is_source)
                continue;
            const chemistry::Species& s = *entry.species;
            json.begin_object(s.formula + std::string(chemistry::phase_suffix(s.phase)));
            json.number("mol", entry.mass / s.molar_mass);
            json.number("mol_per_L", entry.concentration);
            if (molar_volume > 0.0 && s.phase == chemistry::Phase::gas)
                json.number("cm3", entry.mass / s.molar_mass * molar_volume);
            json.end_object();
        }
    }
    json.end_object();
}

}  // namespace qvlab
