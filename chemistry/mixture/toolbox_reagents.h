#pragma once
// What a toolbox button holds for the mixture made from it. The toolbox's
// buttons carry these; the chemistry builds a fresh mixture from one each time a
// bottle or gas is dragged into the laboratory.

#include <optional>
#include <string>
#include <vector>

namespace chemistry {

class Species;

struct BottleReagent {
    struct Component {
        const Species* species = nullptr;
        // mol/L in a solution bottle, else grams.
        double amount = 0.0;
        double particle_size = 0.0;
    };

    // "Starch", "Yeast" or an indicator's name; none for a plain bottle.
    std::optional<std::string> indicator;
    // The bottle's definition gives a solubility: amounts are concentrations.
    bool solution = false;
    // K, the temperature the mixture takes.
    double temperature = 298.0;
    std::vector<Component> components;
};

struct GasReagent {
    const Species* species = nullptr;
};

}  // namespace chemistry
