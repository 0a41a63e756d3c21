#pragma once
// What a vessel holds, as the information bar's contents line and the rows of
// the drop-down panel's tables give it.

#include <string>
#include <vector>

#include "chemistry/species/species_list.h"

namespace apparatus {

struct ContentsRow {
    std::string name;
    // 0 gas, 1 liquid, 2 solid, 3 dissolved.
    int phase = 0;
    double mass = 0.0;           // g
    double amount = 0.0;         // mol
    double volume = 0.0;         // cm³
    double concentration = 0.0;  // mol/L
    double gas_fraction = 0.0;   // of the listed gas volume at 0 °C
};

inline constexpr int most_table_rows = 32;
// Entries of a list past these never reach the contents line.
inline constexpr int most_contents_entries = 30;

// What an entry of a list is called: its display formula, or its species' name.
std::string listed_name(const chemistry::ListedSpecies& entry, bool formulas);

// The names of the first entries of the list, largest amount first (equal
// amounts in list order), each once, joined by " , ".
std::string contents_line(const chemistry::SpeciesList& list, bool formulas);

// The rows of a list, a species of one phase in one row, at most 32; the
// volumes at the given temperature (K).
std::vector<ContentsRow> contents_rows(const chemistry::SpeciesList& list, bool formulas, double temperature);

}  // namespace apparatus
