#pragma once
// The equilibrium-style reactions of the database and their reverse forms.
//
// A "D" type is the reaction as the database writes it; its "A" type is the
// same change run backwards: the sides exchanged, the constant inverted and the
// thermodynamic sums negated. Both directions go into the reaction index, so a
// mixture finds whichever its present species allow, and the equilibrium step
// lets a direction run only while its quotient is below its constant.
//
// Lines, after "DReact <type>" and the equation with its rate:
//
//     WAcidD, WAlkaliD   K                    dissociation constant
//     SaltSol            1 Ksp chloride-flag  a solubility product at 298 K
//     SaltSol            2 t1 s1 t2 s2        solubilities (g per 100 g water) at
//                                             two temperatures (°C)
//     MeltBoil           t latent-heat        transition (°C), J/mol
//
// The electrode half-reactions are in electrode_reaction.h.

#include "chemistry/reactions/reaction.h"

namespace chemistry {

// A reaction whose constant is a straight line in temperature through its value
// at 298 K (not 298.15), never below 1e-10.
class EquilibriumReaction : public Reaction {
public:
    static constexpr double least_constant = 1e-10;

    double equilibrium_constant(double temperature) const override;

    double k298 = 0.0;
    // Change of the constant per kelvin.
    double k_slope = 0.0;
    // K: the coldest temperature the line was drawn from; colder, the
    // constant stays at its value there rather than running on down to
    // nothing (0: the line holds at any temperature).
    double coldest_tabulated = 0.0;

protected:
    EquilibriumReaction() = default;
    // k298 + (T − 298) × k_slope, T not below coldest_tabulated.
    double linear_constant(double temperature) const;
};

// The dissociation of a weak acid or alkali; its constant does not depend on
// temperature.
class WeakDissociation : public EquilibriumReaction {
public:
    double equilibrium_constant(double) const override { return k298; }

protected:
    WeakDissociation(DataFile& file, ReactionKind kind);
};

class WAcidD final : public WeakDissociation {
public:
    explicit WAcidD(DataFile& file) : WeakDissociation(file, ReactionKind::weak_acid) {}
};

class WAlkaliD final : public WeakDissociation {
public:
    explicit WAlkaliD(DataFile& file) : WeakDissociation(file, ReactionKind::weak_alkali) {}
};

// The association of the ions of a weak acid or alkali: 1 / K.
class WeakAssociation : public EquilibriumReaction {
public:
    double equilibrium_constant(double) const override { return k298; }

protected:
    // A forward constant of 0 cannot be inverted: fatal with zero_k_message.
    WeakAssociation(const WeakDissociation& forward, ReactionKind kind, std::string_view zero_k_message);
};

class WAcidA final : public WeakAssociation {
public:
    explicit WAcidA(const WAcidD& forward);
};

class WAlkaliA final : public WeakAssociation {
public:
    explicit WAlkaliA(const WAlkaliD& forward);
};

// A salt dissolving into its ions, as "AgBr[su] = Ag+[aq] + Br-[aq].".
class SaltSolution final : public EquilibriumReaction {
public:
    explicit SaltSolution(DataFile& file);

    // The solubility product of a solubility s in g per 100 g of water: with
    // m = s / M × 10 mol/L (M of the salt, the first reactant), the product of
    // (ν m)^ν over the products other than water.
    double solubility_to_k(double solubility) const;

    // The line gave the constant itself rather than two solubilities.
    bool fixed_k = false;
};

// Ions precipitating as their salt: 1 / the salt's constant, never below 1e-10.
class SaltSolutionA final : public EquilibriumReaction {
public:
    explicit SaltSolutionA(const SaltSolution& forward);

    double equilibrium_constant(double temperature) const override;

    bool fixed_k = false;
};

// Melting or boiling, as "H2O[l]=H2O[g].". The equilibrium step drives it by
// the transition temperature, not by a constant.
class MeltBoil final : public EquilibriumReaction {
public:
    explicit MeltBoil(DataFile& file);

    bool is_phase_or_half_reaction() const override { return true; }

    // K.
    double transition_temperature = 0.0;
    // g/mol of the first reactant.
    double molar_mass = 0.0;
};

// Freezing or condensing.
class MeltBoilA final : public EquilibriumReaction {
public:
    explicit MeltBoilA(const MeltBoil& forward);

    bool is_phase_or_half_reaction() const override { return true; }
    // 1 / (k298 + (max(T, 273) − 298) × k_slope), which is 1.
    double equilibrium_constant(double temperature) const override;

    double transition_temperature = 0.0;
    double molar_mass = 0.0;
};

}  // namespace chemistry
