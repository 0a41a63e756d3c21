#pragma once
// The equations a user reads for the reactions that ran in a vessel during one
// chemistry step. Each reaction the mixtures report is written out with its
// amount; unless the view is ionic, its ions are rewritten as salts (with the
// mixture's strongest counter ions added where a side is charged), balanced to
// whole coefficients, and kept only where the salts are listed before and after
// the step. The results are sorted by size and the negligible ones dropped.

#include <vector>

#include "chemistry/reactions/equation.h"

namespace chemistry {

class SpeciesList;
class Stuff;

struct DerivationFlags {
    // Ion by ion, formulas always; else molecular.
    bool ionic = false;
    // Ask the audit which equations it knows.
    bool show_verification = false;
    // The mixture is above 400 K.
    bool heated = false;
    // The liquid is an aqueous solution.
    bool aqueous = false;
    // Sort and prune by extent instead of by mass.
    bool order_by_moles = false;
};

// Appends to `equations` what the liquid (or null) and the gas (or null)
// report, read from their report cursors after rewinding them, then sorts and
// prunes the whole array. `before` and `after` are the vessel's lists of the
// same kind built before and after the step.
void derive_equations(const SpeciesList& after, const SpeciesList& before, std::vector<Equation>& equations,
                      const DerivationFlags& flags, Stuff* liquid, Stuff* gas);

// Scales both sides by one factor so that every amount is whole: 0.5 A + 1 B
// becomes 1 A + 2 B. Amounts that no small factor makes whole get the factor
// that came closest.
void whole_coefficients(SpeciesAmounts& left, SpeciesAmounts& right);

}  // namespace chemistry
