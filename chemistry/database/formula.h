#pragma once
// Chemical formulas as the database writes them ("Ca3(PO4)2", "SO4--",
// "CuSO4(H2O)5"): their molar mass and charge, and their display markup.

#include <string>
#include <string_view>

namespace chemistry {

struct FormulaAnalysis {
    // g/mol; 0 when the formula could not be read.
    double molar_mass = 0.0;
    // Net ionic charge: one per "+", minus one per "-".
    int charge = 0;
    // Why the formula could not be read; empty when it was.
    std::string error;
};

// Reads a formula without its phase suffix. Element symbols are one capital and
// at most one small letter, each followed by an optional count; one level of
// brackets takes a multiplier after ")"; a run of "+" or "-" signs (not both)
// gives the charge. At most 16 element parts.
FormulaAnalysis analyse_formula(std::string_view formula);

// The formula with display markup ("_" … "!" subscript, "^" … "!" superscript),
// up to its end or a "[": Ca++ gives "Ca^2+!", NH4+ gives "NH_4!^+!". A water of
// crystallisation moves to the end behind a dot: CuSO4(H2O)5 gives
// "CuSO_4!.5(H_2!O)".
std::string formula_markup(std::string_view formula);

}  // namespace chemistry
