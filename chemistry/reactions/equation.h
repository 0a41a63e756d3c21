#pragma once
// An equation as the user reads it: what reacted and what formed in a vessel
// during the simulation, with how much of it ran. The listing of a mixture
// derives these from the reactions that ran; the information bar and the vessel
// panel keep, compare and print them.

#include <string>
#include <vector>

#include "chemistry/species/species_amounts.h"

namespace chemistry {

class Equation {
public:
    Equation() = default;
    Equation(SpeciesAmounts left, SpeciesAmounts right);

    // Both sides the same as the other's (entries with amount 0 do not count).
    bool same_as(const Equation& other) const;
    // This equation's sides are the other's, swapped.
    bool reverse_of(const Equation& other) const;

    // Cancels what appears on both sides: of a species with amounts r on the
    // left and p on the right, only the difference stays, on the side that had
    // more; the other entry stays with amount 0, which the texts leave out.
    void cancel_common();

    // The keys the audit knows the reactants by: display formula and phase
    // suffix of every left entry in order, as "H_2!O[l]".
    std::vector<std::string> audit_keys() const;

    // "2H_2!(g) + O_2!(g) => 2H_2!O(l)" with formulas (formulas or
    // use_formulas set), otherwise by name ("water(solid) => water(liquid)"
    // when the names alone would read the same on both sides); then
    // " (Verified)" and "(Complete)" as flagged.
    std::string text(bool formulas) const;

    // Reactants and products with their amounts.
    SpeciesAmounts left;
    SpeciesAmounts right;
    // The text is always written with formulas.
    bool use_formulas = false;
    // How much of the reaction ran, in the listing's amount.
    double extent = 0.0;
    // Mass of the reactants that ran, g.
    double mass = 0.0;
    // The audit knows the reaction type.
    bool verified = false;
    // Marked by the vessel once the reaction has finished.
    bool complete = false;
};

}  // namespace chemistry
