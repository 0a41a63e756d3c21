#pragma once
// Reaction: one chemical change the simulation can run, a left side and a right
// side (species with whole coefficients) with the parameters the equilibrium
// step needs to decide whether and how far it goes in a mixture.
//
// The database's reactions come from its `DReact` lines: the type word picks the
// class, whose constructor reads the rest of the line, starting with the
// equation that every type shares (read_equation):
//
//     reactant { + reactant } = product { + product } . rate ...
//
// where each term is an optional coefficient and a species with its phase, as
// "2Al(OH)4-[aq]". At most 3 reactants and 5 products, a term of at most 28
// characters; blanks anywhere are ignored.
//
// Thermodynamic sums use the species' heats of formation (J/mol) and standard
// entropies (J/(mol K)): products minus reactants, each times its coefficient.

#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>

#include "chemistry/database/data_file.h"
#include "chemistry/species/species_set.h"

namespace chemistry {

class Stuff;

enum class ReactionKind : std::int32_t {
    none = 0,
    simple = 1,
    redox = 2,
    weak_acid = 3,
    weak_alkali = 4,
    salt_solution = 5,
    melt_boil = 6,
    electrode_in_acid = 7,
    electrode_in_alkali = 8,
    // The reverse forms, each built from a valid reaction of the kind six below.
    weak_acid_reverse = 9,
    weak_alkali_reverse = 10,
    salt_solution_reverse = 11,
    melt_boil_reverse = 12,
    electrode_in_acid_reverse = 13,
    electrode_in_alkali_reverse = 14,
};

class Reaction {
public:
    static constexpr int max_reactants = 3;
    static constexpr int max_products = 5;
    static constexpr std::size_t max_term_length = 28;

    // The two built-in water reactions, not read from the database.
    enum class Water {
        neutralisation,  // H+[aq] + OH-[aq] -> H2O[l]
        ionisation,      // H2O[l] -> H+[aq] + OH-[aq]
    };
    // Built from the well-known species, which must be resolved.
    explicit Reaction(Water which);

    Reaction(const Reaction&) = delete;
    Reaction& operator=(const Reaction&) = delete;

    // Melting and boiling and the electrode half-reactions, in either direction:
    // the equilibrium step handles them without a constant.
    virtual bool is_phase_or_half_reaction() const { return false; }
    // The equilibrium constant at temperature T (K).
    virtual double equilibrium_constant(double) const { return 0.0; }
    virtual ~Reaction() = default;
    // A gas of a gas space dissolving through the liquid's surface: room air
    // seeping into standing water, never what a vessel is seen to do.
    virtual bool dissolves_through_surface() const { return false; }
    // Whether the reaction may run in this mixture now; may rescale rate_factor.
    virtual bool conditions_hold(Stuff&) { return true; }

    // g/mol of the first species of the reactants (set order).
    double first_reactant_molar_mass() const;

    std::unique_ptr<SpeciesSet> reactants;
    std::unique_ptr<SpeciesSet> products;
    ReactionKind kind = ReactionKind::none;
    // The number after the equation; its meaning depends on the kind.
    double rate = 0.0;
    // J/mol.
    double enthalpy_change = 0.0;
    // J/(mol K).
    double entropy_change = 0.0;
    bool has_gas_reactant = false;
    // A gas and a species of another phase among the reactants.
    bool has_mixed_reactants = false;
    bool has_gas_product = false;
    // A bulk solid ([s]), not a suspended one ([su]).
    bool has_solid_reactant = false;
    bool has_solid_product = false;
    // Salt solubility: the salt does not dissolve while chloride is present.
    bool blocked_by_chloride = false;
    // Scales the rate; set while a simple reaction checks its conditions.
    double rate_factor = 1.0;
    // The most (mol) the step may take; set with rate_factor, unlimited
    // unless a test limits it.
    double step_limit = std::numeric_limits<double>::infinity();
    // The line was read without an error; only valid reactions are indexed.
    bool valid = true;

protected:
    Reaction() = default;

    // Reads the equation and the rate from the rest of the line (after the
    // type word). On an error: reports it, clears valid and skips the line.
    void read_equation(DataFile& file);
    // Takes the sides and the sums of `forward` in the other direction.
    void reverse(const Reaction& forward);
    // enthalpy_change and entropy_change from the two sides.
    void compute_thermodynamic_sums();
    // The bulk-solid and gas flags from the two sides; has_mixed_reactants off.
    void compute_phase_flags();
    // Reports an error of the line, then invalidates the reaction.
    template <class... Args>
    void reject(DataFile& file, std::string_view format, const Args&... args)
    {
        file.error(format, args...);
        invalidate(file);
    }
    // Clears valid and skips the rest of the line.
    void invalidate(DataFile& file);
    // Invalidates the reaction when the reader logged an error since it had
    // `errors_before` (a number that could not be read, say).
    void check_line(DataFile& file, int errors_before);
};

// The built-in water reactions; null until build_water_reactions. The water-ion
// upkeep uses them to name what took place in a mixture.
extern const Reaction* neutralisation_reaction;
extern const Reaction* water_ionisation_reaction;

// Builds both after the well-known species are resolved.
void build_water_reactions();
void free_water_reactions();

}  // namespace chemistry
