#pragma once
// StuffReaction: one reaction of the database bound to the entries of one
// mixture. The mixture's reaction list holds these records; the reaction search
// builds them and the equilibrium step plans and applies them. The mixture's own
// upkeep reads only the fields below.

#include <array>
#include <optional>

namespace chemistry {

class Reaction;
class Species;

// What the phase-change search needs of a melting, boiling, freezing or
// condensing reaction.
struct PhaseChange {
    // Melting or boiling (heating drives it); false for freezing or condensing.
    bool on_heating = true;
    // K.
    double transition_temperature = 0.0;
    // The first species of each side.
    const Species* reactant = nullptr;
    const Species* product = nullptr;
    // J/mol.
    double enthalpy_change = 0.0;
    bool gas_product = false;
    bool gas_reactant = false;
};

struct StuffReaction {
    static constexpr int max_bindings = 10;

    const Reaction* reaction = nullptr;
    // Set when the reaction takes a step in this tick.
    bool active = false;
    int reactant_count = 0;
    // Indexes into the mixture's entry table, valid until the table is next
    // rebuilt or compacted.
    std::array<int, max_bindings> reactant_entries{};
    std::array<int, max_bindings> reactant_coefficients{};
    int product_count = 0;
    std::array<int, max_bindings> product_entries{};
    std::array<int, max_bindings> product_coefficients{};
    // Equilibrium constant and reaction quotient of the last test or plan.
    double k = 0.0;
    double quotient = 0.0;
    // Extent of reaction for this tick, mol.
    double step = 0.0;
    // Filled by the binding when the reaction is a phase change.
    std::optional<PhaseChange> phase_change = std::nullopt;
};

}  // namespace chemistry
