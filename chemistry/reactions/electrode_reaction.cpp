#include "chemistry/reactions/electrode_reaction.h"

#include "chemistry/constants.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"

namespace chemistry {

ElectrodeReaction::ElectrodeReaction(DataFile& file, ReactionKind kind)
{
    const int errors_before = file.error_count();
    read_equation(file);
    if (!valid)
        return;
    this->kind = kind;
    electrons = file.read_int();
    // Combining two half-reactions divides by their electron counts.
    if (electrons < 1) {
        reject(file, "Number of electrons must be at least 1");
        return;
    }
    standard_potential = file.read_float();
    potential_slope = file.read_float();
    static constexpr Choice needs[] = {{"Tmin", 1}, {"Cmin", 2}};
    while (file.error_count() == errors_before && file.more_on_line()) {
        switch (file.read_choice(needs)) {
        case 1:
            least_temperature = file.read_float() + celsius_offset;
            break;
        case 2:
            least_concentration = file.read_float();
            break;
        default:
            // read_choice has named the word.
            break;
        }
    }
    check_line(file, errors_before);
}

bool ElectrodeReaction::conditions_met(const Stuff& stuff) const
{
    if (least_temperature > 0.0 && !(stuff.temperature() > least_temperature))
        return false;
    if (least_concentration > 0.0) {
        const StuffComponent* first = stuff.find_entry(reactants->species().front());
        if (!first || first->concentration < least_concentration)
            return false;
    }
    return true;
}

ElectrodeReaction::ElectrodeReaction(const ElectrodeReaction& forward, ReactionKind kind)
{
    reverse(forward);
    this->kind = kind;
    electrons = forward.electrons;
    standard_potential = -forward.standard_potential;
    potential_slope = -forward.potential_slope;
}

double ElectrodeReaction::potential(double temperature) const
{
    return standard_potential + (temperature - reference_temperature) * potential_slope * 0.001;
}

}  // namespace chemistry
