#pragma once
// Electrode half-reactions, in acid and in alkali, as the database writes them
// (reductions, the electrons left implicit):
//
//     DReact EAinAcid Cl2[g]+Pt[s] = 2Cl-[aq]+Pt[s].  rate  electrons  E° (V)  dE°/dT (mV/K)
//
// optionally followed by what the reduction needs to run in a mixture:
// "Tmin t" (above t °C) and "Cmin c" (its first reactant at c mol/L or more),
// as sulphate is reduced only by hot concentrated acid.
//
// and their reverse forms, the oxidations. The reaction search combines an
// oxidation with a reduction into a RedoxReaction (redox_reaction.h); on their
// own the equilibrium step treats them without a constant.

#include "chemistry/reactions/equilibrium_reaction.h"

namespace chemistry {

class ElectrodeReaction : public EquilibriumReaction {
public:
    bool is_phase_or_half_reaction() const override { return true; }

    // Volts at temperature T (K).
    double potential(double temperature) const;

    int electrons = 0;
    // Volts at 298 K.
    double standard_potential = 0.0;
    // Millivolts per kelvin.
    double potential_slope = 0.0;
    // What the reduction needs (K and mol/L; 0 for nothing).
    double least_temperature = 0.0;
    double least_concentration = 0.0;

    // The reduction may run in the mixture: hot and concentrated enough.
    bool conditions_met(const Stuff& stuff) const;

protected:
    ElectrodeReaction(DataFile& file, ReactionKind kind);
    // The same electrode run the other way: the potential changes sign.
    ElectrodeReaction(const ElectrodeReaction& forward, ReactionKind kind);
};

class EAinAcid final : public ElectrodeReaction {
public:
    explicit EAinAcid(DataFile& file) : ElectrodeReaction(file, ReactionKind::electrode_in_acid) {}
};

class EAinAlk final : public ElectrodeReaction {
public:
    explicit EAinAlk(DataFile& file) : ElectrodeReaction(file, ReactionKind::electrode_in_alkali) {}
};

class EAinAcidA final : public ElectrodeReaction {
public:
    explicit EAinAcidA(const EAinAcid& forward) : ElectrodeReaction(forward, ReactionKind::electrode_in_acid_reverse)
    {
    }
};

class EAinAlkA final : public ElectrodeReaction {
public:
    explicit EAinAlkA(const EAinAlk& forward) : ElectrodeReaction(forward, ReactionKind::electrode_in_alkali_reverse)
    {
    }
};

}  // namespace chemistry
