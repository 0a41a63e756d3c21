#include "chemistry/reactions/redox_reaction.h"

#include <algorithm>
#include <numeric>
#include <vector>

#include "chemistry/constants.h"
#include "chemistry/reactions/electrode_reaction.h"

namespace chemistry {

namespace {

struct Term {
    const Species* species;
    int coefficient;
};

// A side of the combined reaction: the two halves' terms scaled, a species
// named by both halves once with the sum of its coefficients.
std::vector<Term> scaled_sum(const SpeciesSet& first, int first_factor, const SpeciesSet& second,
                             int second_factor)
{
    std::vector<Term> terms;
    auto append = [&terms](const SpeciesSet& side, int factor) {
        auto species = side.species();
        auto coefficients = side.coefficients();
        for (std::size_t i = 0; i < species.size(); ++i) {
            auto same = std::find_if(terms.begin(), terms.end(),
                                     [&](const Term& t) { return t.species == species[i]; });
            if (same != terms.end())
                same->coefficient += coefficients[i] * factor;
            else
                terms.push_back({species[i], coefficients[i] * factor});
        }
    };
    append(first, first_factor);
    append(second, second_factor);
    return terms;
}

// A species on both sides (the H+ or water that one half uses and the other
// gives) stands only on the side where more of it is, by the difference, so
// that a step moves exactly the net amount. With equal coefficients it is a
// catalyst such as Pt[s] and stays on both sides, where a step leaves it alone.
void net_across(std::vector<Term>& reactants, std::vector<Term>& products)
{
    for (Term& r : reactants) {
        auto p = std::find_if(products.begin(), products.end(), [&r](const Term& t) { return t.species == r.species; });
        if (p == products.end() || p->coefficient == r.coefficient)
            continue;
        const int least = std::min(r.coefficient, p->coefficient);
        r.coefficient -= least;
        p->coefficient -= least;
    }
    auto gone = [](const Term& t) { return t.coefficient == 0; };
    std::erase_if(reactants, gone);
    std::erase_if(products, gone);
}

std::unique_ptr<SpeciesSet> side_of(const std::vector<Term>& terms)
{
    std::vector<const Species*> species;
    std::vector<int> coefficients;
    for (const Term& t : terms) {
        species.push_back(t.species);
        coefficients.push_back(t.coefficient);
    }
    return std::make_unique<SpeciesSet>(species, coefficients);
}

}  // namespace

RedoxReaction::RedoxReaction(const ElectrodeReaction& oxidation, const ElectrodeReaction& reduction)
{
    const int lcm = std::lcm(oxidation.electrons, reduction.electrons);
    const int oxidation_factor = lcm / oxidation.electrons;
    const int reduction_factor = lcm / reduction.electrons;
    std::vector<Term> left = scaled_sum(*oxidation.reactants, oxidation_factor, *reduction.reactants, reduction_factor);
    std::vector<Term> right = scaled_sum(*oxidation.products, oxidation_factor, *reduction.products, reduction_factor);
    net_across(left, right);
    reactants = side_of(left);
    products = side_of(right);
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
