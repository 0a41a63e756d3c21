#include "chemistry/reactions/redox_reaction.h"

#include <numeric>
#include <vector>

#include "chemistry/constants.h"
#include "chemistry/reactions/electrode_reaction.h"

namespace chemistry {

namespace {

void append_scaled(const SpeciesSet& side, int factor, std::vector<const Species*>& species,
                   std::vector<int>& coefficients)
{
    auto half_species = side.species();
    auto half_coefficients = side.coefficients();
    for (std::size_t i = 0; i < half_species.size(); ++i) {
        species.push_back(half_species[i]);
        coefficients.push_back(half_coefficients[i] * factor);
    }
}

std::unique_ptr<SpeciesSet> combined(const SpeciesSet& first, int first_factor, const SpeciesSet& second,
                                     int second_factor)
{
    std::vector<const Species*> species;
    std::vector<int> coefficients;
    append_scaled(first, first_factor, species, coefficients);
    append_scaled(second, second_factor, species, coefficients);
    return std::make_unique<SpeciesSet>(species, coefficients);
}

}  // namespace

RedoxReaction::RedoxReaction(const ElectrodeReaction& oxidation, const ElectrodeReaction& reduction)
{
    const int lcm = std::lcm(oxidation.electrons, reduction.electrons);
    const int oxidation_factor = lcm / oxidation.electrons;
    const int reduction_factor = lcm / reduction.electrons;
    reactants = combined(*oxidation.reactants, oxidation_factor, *reduction.reactants, reduction_factor);
    products = combined(*oxidation.products, oxidation_factor, *reduction.products, reduction_factor);
    potential = oxidation.standard_potential + reduction.standard_potential;
    potential_slope = oxidation.potential_slope + reduction.potential_slope;
    electrons = lcm;
    rate = oxidation.rate * reduction.rate;
    kind = ReactionKind::redox;
    valid = true;
    // A displacement gives out the heat its sides say, like every other reaction.
    compute_thermodynamic_sums();
    compute_phase_flags();
}

RedoxReaction::RedoxReaction(const RedoxReaction& other)
    : Reaction(), potential(other.potential), potential_slope(other.potential_slope), electrons(other.electrons)
{
    reactants = std::make_unique<SpeciesSet>(*other.reactants);
    products = std::make_unique<SpeciesSet>(*other.products);
    kind = other.kind;
    rate = other.rate;
    enthalpy_change = other.enthalpy_change;
    entropy_change = other.entropy_change;
    has_gas_reactant = other.has_gas_reactant;
    has_mixed_reactants = other.has_mixed_reactants;
    has_gas_product = other.has_gas_product;
    has_solid_reactant = other.has_solid_reactant;
    has_solid_product = other.has_solid_product;
    blocked_by_chloride = other.blocked_by_chloride;
    rate_factor = other.rate_factor;
    valid = other.valid;
}

double RedoxReaction::potential_at(double temperature) const
{
    return potential + (temperature - reference_temperature) * potential_slope * 0.001;
}

}  // namespace chemistry
