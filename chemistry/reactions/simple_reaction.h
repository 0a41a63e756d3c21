#pragma once
// SimpleReaction: an irreversible change (a metal dissolving in acid, a
// combustion, a hydration) that runs while a short condition text holds for the
// mixture, rather than by an equilibrium constant.
//
//     DReact Simple <equation>. rate { keyword value } End <letters>. <effect>
//
// as "DReact Simple S[su]+O2[g]=SO2[g].  12 Tmin  80 Oxygen  0.1  End IAF. Flame  s_flame".
//
// Keywords (any letter case) set the limits the letters test: Tmin, Tmax (°C,
// stored in K), R21min, R21max, R31min, R31max (molar ratios of the second and
// third reactant to the first; for the solubility letters U and V the two
// temperatures in °C and the solubilities there in g per 100 cm³), Oxygen and
// Maxox (mass fraction of O2[g]), pHmin, pHmax, Maxwater and Maxalcohol (shares
// of the liquid sources).
//
// Letters, each one test (t the mixture's temperature, the vessel the one
// holding it):
//   A t > Tmin            S t < Tmax             G pH < pHmax       H pH > pHmin
//   I O2 fraction > Oxygen T O2 fraction < Maxox J a2/a1 > R21min   K a2/a1 < R21max
//   L a3/a1 > R31min      M a3/a1 < R31max       U not saturated    V supersaturated
//   W a gas with a water-vapour source, the water below its saturation at the
//     gas's partial pressure                      F no water at all  P an aqueous solution
//   Q water share < Maxwater                      R yeast, and ethanol share < Maxalcohol
//   B splint in the vessel's gas   D splint in its liquid   E vessel knocked   O vessel burning
//   C, N never
// Letters next to each other must all hold; '+' separates alternatives, any of
// which may hold; the text ends with '.', and "." alone always holds. Near its
// limit a temperature, pH or solubility test scales rate_factor down smoothly.
//
// The effect is None, Plop, Explosion or Flame followed by a named colour.

#include <array>
#include <string>

#include "chemistry/species/colour.h"
#include "chemistry/reactions/reaction.h"

namespace chemistry {

enum class ReactionEffect : std::int32_t {
    none = 0,
    plop = 1,
    explosion = 2,
    flame = 3,
};

class SimpleReaction final : public Reaction {
public:
    static constexpr int test_count = 23;  // the letters A to W

    explicit SimpleReaction(DataFile& file);

    // Evaluates the condition text on the mixture and sets rate_factor and
    // step_limit.
    bool conditions_hold(Stuff& stuff) override;
    bool dissolves_through_surface() const override;

    // K.
    double t_min = 0.0;
    double t_max = 0.0;
    double r21_min = 0.0001;
    double r21_max = 1000.0;
    double r31_min = 0.0001;
    double r31_max = 1000.0;
    double oxygen_min = -1.0;
    double oxygen_max = -1.0;
    double ph_min = 100.0;
    double ph_max = -100.0;
    double water_max = 0.0;
    double alcohol_max = 0.0;
    ReactionEffect effect = ReactionEffect::none;
    Colour flame_colour;
    // The letters as read, up to and including the '.'.
    std::string conditions;

private:
    bool read_parameters(DataFile& file);
    bool read_conditions(DataFile& file);
    void read_effect(DataFile& file);
    // The message when the letter lacks the limit it tests or is no letter at
    // all; null when it may stand.
    const char* missing_parameter(char letter) const;

    bool run_test(char letter, Stuff& stuff);
    bool temperature_above_minimum(const Stuff& stuff);
    bool temperature_below_maximum(const Stuff& stuff);
    bool ph_below_maximum(const Stuff& stuff);
    bool ph_above_minimum(const Stuff& stuff);
    bool oxygen_fraction(const Stuff& stuff, bool above) const;
    // The amount ratio of reactant n to the first (n counted from 0); false when
    // the reaction has no such reactant or the first is absent.
    bool ratio(const Stuff& stuff, std::size_t n, double& value) const;
    bool not_saturated(const Stuff& stuff);
    // A gas space's gas dissolving in the liquid below: the liquid holds less
    // of it than the solubility times the gas's partial pressure.
    // The uptake goes through the liquid's open surface, and lies in wait on
    // the gas space until it makes a step (StuffReaction::least_step): the
    // amounts of each standard tick are far below it. Until then step_limit
    // is 0.
    bool below_gas_saturation(Stuff& space);
    // b below the saturation f, both in g per 100 cm³; scales rate_factor near f.
    bool below_saturation(double b, double f);
    bool supersaturated(const Stuff& stuff);
    // The solubility (g per 100 cm³) at the mixture's temperature, held at its
    // value at the colder point below it.
    double solubility(const Stuff& stuff) const;
};

}  // namespace chemistry
