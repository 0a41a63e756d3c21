#pragma once
// The reactions a vessel lists on the information bar and in the drop-down
// panel: the equations of the reactions under way, and once they have all
// stopped the strongest of them kept and marked, so that the bar goes on
// showing what last happened.

#include <memory>
#include <string>
#include <vector>

#include "chemistry/reactions/equation.h"

namespace apparatus {

struct ShownReaction {
    chemistry::Equation equation;
    // Mass of the reactants that ran (g): the entry with the most is the one
    // kept when all have stopped.
    double strength = 0.0;
    // 1: kept after it stopped, shown as finished.
    int mark = 0;
};

using ShownReactions = std::vector<std::unique_ptr<ShownReaction>>;
using CandidateReactions = std::vector<std::unique_ptr<chemistry::Equation>>;

// Rebuilds the shown list from this step's candidates; 0 only when both are
// empty.
int sync_reactions(const CandidateReactions& candidates, ShownReactions& shown);
// Drops repeated entries, and an entry's reverse together with the entry
// unless that one is marked.
void remove_duplicate_reactions(ShownReactions& list);
bool is_single_marked(const ShownReactions& list);
bool list_holds(const ShownReactions& list, const chemistry::Equation& entry);

// The bar's line and the panel's whole text of a shown list, by formulas or
// by names; walked tells whether the list had any entry.
struct EquationLines {
    std::string line;
    std::string all;
    bool walked = false;
};
EquationLines compose_equation_lines(const ShownReactions& list, bool formulas);

}  // namespace apparatus
