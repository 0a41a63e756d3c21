#include "chemistry/reactions/equilibrium_reaction.h"

#include <algorithm>
#include <cmath>

#include "chemistry/constants.h"
#include "chemistry/species/species.h"

namespace chemistry {

double EquilibriumReaction::linear_constant(double temperature) const
{
    return k298 + (std::max(temperature, coldest_tabulated) - reference_temperature) * k_slope;
}

double EquilibriumReaction::equilibrium_constant(double temperature) const
{
    return std::max(least_constant, linear_constant(temperature));
}

WeakDissociation::WeakDissociation(DataFile& file, ReactionKind kind)
{
    const int errors_before = file.error_count();
    read_equation(file);
    if (!valid)
        return;
    this->kind = kind;
    k298 = file.read_float();
    check_line(file, errors_before);
}

WeakAssociation::WeakAssociation(const WeakDissociation& forward, ReactionKind kind, std::string_view zero_k_message)
{
    if (forward.k298 == 0.0)
        fatal_error("%s", zero_k_message);
    reverse(forward);
    this->kind = kind;
    k298 = 1.0 / forward.k298;
    k_slope = -(forward.k_slope / forward.k298);
}

WAcidA::WAcidA(const WAcidD& forward)
    : WeakAssociation(forward, ReactionKind::weak_acid_reverse, "K=0in WAcidA constructor")
{
}

WAlkaliA::WAlkaliA(const WAlkaliD& forward)
    : WeakAssociation(forward, ReactionKind::weak_alkali_reverse, "K=0 in WAlkaliA constructor")
{
}

SaltSolution::SaltSolution(DataFile& file)
{
    const int errors_before = file.error_count();
    read_equation(file);
    if (!valid)
        return;
    kind = ReactionKind::salt_solution;
    switch (file.read_int()) {
    case 1:
        k298 = file.read_float();
        blocked_by_chloride = file.read_int() != 0;
        k_slope = 0.0;
        fixed_k = true;
        break;
    case 2: {
        double t1 = file.read_float();
        double s1 = file.read_float();
        double t2 = file.read_float();
        double s2 = file.read_float();
        if (t1 == t2) {
            reject(file, "Bad temperature coefficients");
            return;
        }
        // The straight line through both points, taken at 25 °C.
        double k1 = solubility_to_k(s1);
        double k2 = solubility_to_k(s2);
        k_slope = (k2 - k1) / (t2 - t1);
        k298 = ((t2 - 25.0) * k1 + (25.0 - t1) * k2) / (t2 - t1);
        coldest_tabulated = std::min(t1, t2) + celsius_offset;
        fixed_k = false;
        blocked_by_chloride = false;
        break;
    }
    default:
        reject(file, "Bad code in SaltSolution");
        return;
    }
    check_line(file, errors_before);
}

double SaltSolution::solubility_to_k(double solubility) const
{
    double molarity = solubility / first_reactant_molar_mass() * 10.0;
    double k = 1.0;
    auto species = products->species();
    auto coefficients = products->coefficients();
    for (std::size_t i = 0; i < species.size(); ++i) {
        if (species[i]->name == "water")
            continue;
        k *= std::pow(coefficients[i] * molarity, coefficients[i]);
    }
    return k;
}

SaltSolutionA::SaltSolutionA(const SaltSolution& forward)
{
    reverse(forward);
    kind = ReactionKind::salt_solution_reverse;
    rate = 1.0;
    k298 = forward.k298;
    k_slope = forward.k_slope;
    coldest_tabulated = forward.coldest_tabulated;
    blocked_by_chloride = forward.blocked_by_chloride;
}

double SaltSolutionA::equilibrium_constant(double temperature) const
{
    return std::max(least_constant, 1.0 / linear_constant(temperature));
}

MeltBoil::MeltBoil(DataFile& file)
{
    const int errors_before = file.error_count();
    read_equation(file);
    if (!valid)
        return;
    kind = ReactionKind::melt_boil;
    transition_temperature = file.read_float() + celsius_offset;
    // The latent heat stands for the sum of the heats of formation.
    enthalpy_change = file.read_float();
    molar_mass = first_reactant_molar_mass();
    check_line(file, errors_before);
}

MeltBoilA::MeltBoilA(const MeltBoil& forward)
{
    reverse(forward);
    kind = ReactionKind::melt_boil_reverse;
    transition_temperature = forward.transition_temperature;
    molar_mass = forward.molar_mass;
    k298 = 1.0;
    k_slope = 0.0;
}

double MeltBoilA::equilibrium_constant(double temperature) const
{
    return 1.0 / (k298 + (std::max(temperature, celsius_offset) - reference_temperature) * k_slope);
}

}  // namespace chemistry
