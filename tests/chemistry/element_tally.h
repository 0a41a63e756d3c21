#pragma once
// What a mixture holds, counted by element and by charge: mol of each element
// and mol of charge over every entry, from the species' formulas. A reaction
// that creates or destroys matter changes the tally.

#include <cctype>
#include <map>
#include <string>
#include <string_view>

#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"

struct ElementTally {
    std::map<std::string, double> moles;
    double charge = 0.0;
};

// Atoms per formula unit: "Ca3(PO4)2" gives Ca 3, P 2, O 8. A charge run
// ("SO4--") ends the formula.
inline std::map<std::string, int> atoms_of(std::string_view formula)
{
    std::map<std::string, int> atoms;
    std::map<std::string, int> group;
    bool in_group = false;
    std::size_t i = 0;
    auto number = [&formula, &i]() {
        int n = 0;
        bool any = false;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i]))) {
            n = n * 10 + (formula[i++] - '0');
            any = true;
        }
        return any ? n : 1;
    };
    while (i < formula.size()) {
        char c = formula[i];
        if (c == '(') {
            in_group = true;
            group.clear();
            ++i;
        } else if (c == ')') {
            ++i;
            int times = number();
            for (const auto& [element, n] : group)
                atoms[element] += n * times;
            in_group = false;
        } else if (std::isupper(static_cast<unsigned char>(c))) {
            std::string element(1, c);
            ++i;
            if (i < formula.size() && std::islower(static_cast<unsigned char>(formula[i])))
                element += formula[i++];
            int n = number();
            (in_group ? group : atoms)[element] += n;
        } else {
            break;
        }
    }
    return atoms;
}

inline ElementTally tally(const chemistry::Stuff& stuff)
{
    ElementTally t;
    for (const chemistry::StuffComponent& entry : stuff.entries) {
        const chemistry::Species& s = *entry.species;
        double n = entry.mass / s.molar_mass;
        for (const auto& [element, count] : atoms_of(s.formula))
            t.moles[element] += n * count;
        t.charge += n * s.charge;
    }
    return t;
}
