#pragma once
// RedoxReaction: an oxidation and a reduction half-reaction combined into one
// reaction at run time, each side scaled to the least common multiple L of the
// two electron counts: the oxidation's coefficients by L / its electrons, the
// reduction's by L / its electrons. A species in both halves stands once on a
// side; one on both sides stands only where more of it is, by the difference,
// unless it is a catalyst with the same coefficient on each.
//
// The reaction search builds one per mixture and pair (an EAinAcidA with an
// EAinAcid, or an EAinAlkA with an EAinAlk); the mixture's reaction list owns it.

#include "chemistry/reactions/reaction.h"

namespace chemistry {

class ElectrodeReaction;

class RedoxReaction final : public Reaction {
public:
    RedoxReaction(const ElectrodeReaction& oxidation, const ElectrodeReaction& reduction);
    // Every field, with sides of its own.
    RedoxReaction(const RedoxReaction& other);

    // Volts at temperature T (K): what drives the pair.
    double potential_at(double temperature) const;

    // Volts at 298 K.
    double potential = 0.0;
    // Millivolts per kelvin.
    double potential_slope = 0.0;
    // L, the electrons that pass in one step of the combined reaction.
    int electrons = 0;
};

}  // namespace chemistry
