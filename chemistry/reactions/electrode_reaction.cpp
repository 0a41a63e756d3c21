#include "chemistry/reactions/electrode_reaction.h"

#include "chemistry/constants.h"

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
    check_line(file, errors_before);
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
