#pragma once
// StuffReaction: one reaction bound to the entries of one mixture, and what it
// does on a tick: whether it may run at all (can_run), how far it goes (its
// step: to equilibrium by Brent's method for the equilibrium kinds, limited by
// a rate for simple and redox reactions, by heat for melting and boiling), and
// how a step changes the mixture (amounts, reaction heat, explosions, plops,
// flames).
//
// Units: concentrations in mol/L of the liquid part; the extent x is in mol/L
// inside the equilibrium solver and in mol everywhere else; masses in g; heat
// in J.
//
// Order on a tick: the search (Stuff::find_reactions) keeps each record whose
// can_run holds and binds it; Stuff::plan_reactions plans every record and
// shares scarce reactants; apply carries out every active record.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

namespace chemistry {

class LumpHost;
class Reaction;
class Species;
class Stuff;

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

    // A blank record of the reaction; a phase change also gets its summary.
    static StuffReaction blank(Reaction* reaction);
    // A blank record that keeps its reaction: the combined redox pair the search
    // built for this mixture. Copies of the mixture share it.
    static StuffReaction owning(std::shared_ptr<Reaction> combined);

    // Whether the reaction may run in the mixture now; sets k and quotient for
    // the equilibrium kinds. A failure of the reaction's data is reported and
    // answers false.
    bool can_run(Stuff& stuff);
    // Binds each species to its first entry; products without one get new empty
    // entries. False (reported) when a reactant has no entry.
    bool bind_entries(Stuff& stuff);
    // An electrode's half-reaction takes and gives that rod's own material:
    // its species binds to the entry the rod supplies, not to another rod's.
    void bind_to_electrode(const Stuff& stuff, const LumpHost* electrode);
    // The quotient after an extent x (mol/L) from the liquid and aqueous species
    // other than water. Throws ReactionFailure when a product's concentration
    // would be negative.
    double quotient_at(const Stuff& stuff, double x) const;
    // The extent (mol/L) between x1 and a bracket end at which the quotient
    // equals k; 0 when no bracket is found in five doublings of x2. Throws
    // ReactionFailure when Brent's method does not converge.
    double solve_extent(double x1, double x2, double tolerance, const Stuff& stuff) const;
    // The largest extent the reactants allow, mol, at most 100.
    double limiting_extent(const Stuff& stuff) const;
    // The rate of the simple and redox kinds.
    double rate_term(const Stuff& stuff) const;
    // The largest extent (mol) the surfaces of the loose bulk solids among the
    // reactants allow in this step: what the liquid brings to them in its
    // time, at least the least step, and all that is left when that would
    // leave less than a step; unbounded when no reactant is a loose solid.
    double surface_limit(const Stuff& stuff) const;
    // Sets active and step for this tick; a numerical failure is reported and
    // leaves the reaction out of this tick.
    void plan_step(Stuff& stuff);
    // Carries out the step. Returns 1 when a species appeared or ran out or
    // amounts went to the vessel's liquid; sets flame_started when the reaction
    // lit a flame (never clears it); applied receives the step taken (0 when
    // none).
    int apply(Stuff& stuff, bool& flame_started, double& applied);
    // Whether the half-reaction can run at an electrode, as reduction (mode 0)
    // or oxidation (mode 1), with its standard potential (V), the electrode's
    // surface and whether a concentrated halide (oxidation) or noble-metal ion
    // (reduction) makes it preferred (stuff_electrodes.cpp).
    bool electrode_match(int mode, const LumpHost* electrode, const Stuff& stuff, double& potential,
                         double& surface, bool& preference) const;
    // coefficient × step when the species is a reactant, else 0.
    double consumption_of(const Species* species) const;
    bool produces(const Species* species) const;
    // What a reaction leaves of its share of a scarce reactant.
    static constexpr double share_margin = 0.0001;
    // Steps (mol) below this are not taken.
    static constexpr double least_step = 1e-8;
    // step = (share − share_margin) × step, not below 0.
    void scale_step(double share);

    Reaction* reaction = nullptr;
    // Keeps a combined reaction alive while a record refers to it.
    std::shared_ptr<Reaction> combined = nullptr;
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
    // Set when the reaction is a phase change.
    std::optional<PhaseChange> phase_change = std::nullopt;

private:
    bool can_run_by_kind(Stuff& stuff);
    bool reactants_available(const Stuff& stuff) const;
    void plan_equilibrium(Stuff& stuff, double limit);
    void plan_salt_solution(Stuff& stuff, double limit);
    void no_step();
    // The step before the heat limit, restored by plops and explosions.
    void limit_heat(const Stuff& stuff);
    void show_effect(Stuff& stuff, double unlimited_step, bool& flame_started);
    // Binds afresh when entries were removed since `removals` was read (which
    // it then follows); false when a reactant has gone.
    bool still_bound(Stuff& stuff, std::uint64_t& removals);
    int change_reactants(Stuff& stuff);
    int change_products(Stuff& stuff);
};

}  // namespace chemistry
