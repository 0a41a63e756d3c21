#pragma once
// The chemical elements 1 to 92 with their standard atomic weights, from which
// the molar masses of species formulas are computed.

#include <span>
#include <string_view>

namespace chemistry {

struct Element {
    const char* symbol;
    // Standard atomic weight in g/mol (IUPAC 2021 conventional values; for an
    // element without stable isotopes, the mass number of its longest-lived one).
    double mass;
};

// Elements in atomic-number order, hydrogen first.
std::span<const Element> elements();

// The element whose symbol equals the text exactly (letter case matters: "Co"
// is cobalt, "CO" is not an element). None: null, or with complain set
// fatal_error "Could not find the Element %s".
const Element* element_by_symbol(std::string_view symbol, bool complain);

// The atomic weight of the element, or -1.0 when there is none; never complains.
double element_mass(std::string_view symbol);

}  // namespace chemistry
