// Evaluation of a simple reaction's condition letters on a mixture.

#include <algorithm>
#include <array>
#include <limits>
#include <string>

#include "chemistry/constants.h"
#include "chemistry/reactions/simple_reaction.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace chemistry {

namespace {

double squared(double x)
{
    return x * x;
}

// The mass of a species in g per 100 cm³ of the mixture; false when the
// mixture has no volume to hold it.
bool mass_per_100_cm3(const Stuff& stuff, const Species* species, double& value)
{
    if (stuff.volume <= 0.0)
        return false;
    value = stuff.mass_of(species) / stuff.volume * 100.0;
    return true;
}

// cm³ of liquid a pixel of open surface brings to a gas's saturation in a
// standard tick: 100 cm³ of water in a 250 cm³ beaker takes up the room air's
// carbon dioxide with a time constant of about four hours, as still water does
// (a transfer velocity of some 2e-4 cm/s through a surface 7 cm across).
constexpr double surface_uptake = 1.1e-5;

// The gas's partial pressure in a gas space, atm: its share of the amount of
// gas there. A gas space holds the room's pressure, one atmosphere, its volume
// following what it holds.
double partial_pressure(const Stuff& space, const Species* gas)
{
    double all = 0.0;
    double of_gas = 0.0;
    for (const StuffComponent& entry : space.entries) {
        if (entry.is_source || entry.species->phase != Phase::gas)
            continue;
        const double n = entry.mass / entry.species->molar_mass;
        all += n;
        if (entry.species == gas)
            of_gas += n;
    }
    return all > 0.0 ? of_gas / all : 0.0;
}

}  // namespace

bool SimpleReaction::dissolves_through_surface() const
{
    return conditions.find('W') != std::string::npos;
}

bool SimpleReaction::conditions_hold(Stuff& stuff)
{
    rate_factor = 1.0;
    step_limit = std::numeric_limits<double>::infinity();
    // A test is run once per evaluation, however often its letter stands: its
    // scaling of rate_factor must not be applied twice.
    enum class Cached : signed char { unknown, failed, held };
    std::array<Cached, test_count> cache;
    cache.fill(Cached::unknown);
    bool result = true;
    for (char c : conditions) {
        if (!result && c != '+' && c != '.')
            continue;
        if (c == '+') {
            if (result)
                return true;
            result = true;
        } else if (c == '.') {
            return result;
        } else if (c >= 'A' && c <= 'W') {
            Cached& known = cache[c - 'A'];
            if (known == Cached::unknown)
                known = run_test(c, stuff) ? Cached::held : Cached::failed;
            result = known == Cached::held;
        } else {
            fatal_error("Bad conditions string");
        }
    }
    return false;
}

bool SimpleReaction::run_test(char letter, Stuff& stuff)
{
    const VesselHost* vessel = stuff.vessel();
    double value = 0.0;
    switch (letter) {
    case 'A':
        return temperature_above_minimum(stuff);
    case 'S':
        return temperature_below_maximum(stuff);
    case 'G':
        return ph_below_maximum(stuff);
    case 'H':
        return ph_above_minimum(stuff);
    case 'I':
        return oxygen_fraction(stuff, true);
    case 'T':
        return oxygen_fraction(stuff, false);
    case 'J':
        return ratio(stuff, 1, value) && value > r21_min;
    case 'K':
        return ratio(stuff, 1, value) && value < r21_max;
    case 'L':
        return ratio(stuff, 2, value) && value > r31_min;
    case 'M':
        return ratio(stuff, 2, value) && value < r31_max;
    case 'U':
        return not_saturated(stuff);
    case 'V':
        return supersaturated(stuff);
    case 'W':
        return stuff.has_water_vapour_source() && below_gas_saturation(stuff);
    case 'F':
        return stuff.lacks_water();
    case 'P':
        return stuff.kind == MixtureKind::solution;
    case 'Q':
        return stuff.liquid_fraction(water_liquid) < water_max;
    case 'R':
        return stuff.yeast && stuff.liquid_fraction(ethanol_liquid) < alcohol_max;
    case 'B':
        return vessel && vessel->splint_in_gas();
    case 'D':
        return vessel && vessel->splint_tip_in_liquid();
    case 'E':
        return vessel && vessel->touched();
    case 'O':
        return vessel && vessel->is_burning();
    default:
        // C and N never hold.
        return false;
    }
}

bool SimpleReaction::temperature_above_minimum(const Stuff& stuff)
{
    double t = stuff.temperature();
    if (t <= t_min)
        return false;
    if (t < t_min + 20.0)
        rate_factor *= (t - t_min) * 0.05;
    return true;
}

bool SimpleReaction::temperature_below_maximum(const Stuff& stuff)
{
    double t = stuff.temperature();
    if (t >= t_max)
        return false;
    if (t > t_max - 20.0)
        rate_factor *= (t_max - t) * 0.05;
    return true;
}

bool SimpleReaction::ph_below_maximum(const Stuff& stuff)
{
    if (stuff.ph >= ph_max)
        return false;
    if (stuff.ph > ph_max - 2.0)
        rate_factor *= squared((ph_max - stuff.ph) * 0.5);
    return true;
}

bool SimpleReaction::ph_above_minimum(const Stuff& stuff)
{
    if (stuff.ph <= ph_min)
        return false;
    if (stuff.ph < ph_min + 2.0)
        rate_factor *= squared((stuff.ph - ph_min) * 0.5);
    return true;
}

bool SimpleReaction::oxygen_fraction(const Stuff& stuff, bool above) const
{
    const StuffComponent* oxygen = stuff.find_entry(oxygen_gas);
    if (!oxygen || stuff.mass <= 0.0)
        return false;
    double fraction = oxygen->mass / stuff.mass;
    return above ? fraction > oxygen_min : fraction < oxygen_max;
}

bool SimpleReaction::ratio(const Stuff& stuff, std::size_t n, double& value) const
{
    auto species = reactants->species();
    if (species.size() <= n)
        return false;
    double a1 = stuff.mass_of(species[0]) / species[0]->molar_mass;
    // Without the first reactant the ratio has no value; the test fails.
    if (a1 <= 0.0)
        return false;
    value = stuff.mass_of(species[n]) / species[n]->molar_mass / a1;
    return true;
}

double SimpleReaction::solubility(const Stuff& stuff) const
{
    // Two points at one temperature give no line: the first solubility holds.
    if (r21_max == r21_min)
        return r31_min;
    // Colder than the colder of the two points, the solubility stays at its
    // value there: the line would run on down to nothing.
    const double coldest = std::min(r21_min, r21_max);
    double d = (std::max(stuff.temperature() - celsius_offset, coldest) - r21_min) / (r21_max - r21_min);
    return (1.0 - d) * r31_min + d * r31_max;
}

bool SimpleReaction::not_saturated(const Stuff& stuff)
{
    double b = 0.0;
    if (!mass_per_100_cm3(stuff, products->species().front(), b))
        return false;
    return below_saturation(b, solubility(stuff));
}

bool SimpleReaction::below_gas_saturation(Stuff& space)
{
    const VesselHost* vessel = space.vessel();
    const ContentsHost* contents = vessel ? vessel->liquid_contents() : nullptr;
    const Stuff* liquid = contents ? contents->give_stuff() : nullptr;
    if (!liquid || liquid->volume <= 0.0)
        return false;
    // What dissolved this step waits in the gas space until the exchange
    // hands it down to the liquid.
    const Species* dissolved = products->species().front();
    double mass = liquid->mass_of(dissolved);
    if (liquid != &space)
        mass += space.mass_of(dissolved);
    // Henry's law: the water takes up the gas only to its solubility under the
    // gas's own pressure, not under a whole atmosphere of it.
    const double f = solubility(space) * partial_pressure(space, reactants->species().front());
    const double b = mass / liquid->volume * 100.0;
    if (!below_saturation(b, f))
        return false;
    // Still water takes a gas up through its surface only: each standard tick
    // a layer of surface_uptake cm³ a pixel of the surface's width comes to
    // saturation (f − b g per 100 cm³).
    const double uptake = (f - b) * 0.01 * surface_uptake * contents->surface_width() * space.step_ticks /
                          dissolved->molar_mass;
    // Until a step's worth has gone in, the reaction holds but takes no step.
    double& owed = space.owed_uptake(dissolved);
    owed += uptake;
    step_limit = 0.0;
    if (owed >= StuffReaction::least_step) {
        step_limit = owed;
        owed = 0.0;
    }
    return true;
}

bool SimpleReaction::below_saturation(double b, double f)
{
    if (b >= f)
        return false;
    // f > b ≥ 0 here, so the division is safe.
    if (b > 0.8 * f)
        rate_factor *= squared((f - b) / f * 5.0);
    return true;
}

bool SimpleReaction::supersaturated(const Stuff& stuff)
{
    double b = 0.0;
    if (!mass_per_100_cm3(stuff, reactants->species().front(), b))
        return false;
    double f = solubility(stuff);
    if (b <= f)
        return false;
    // b < 1.2 f with b > f needs f > 0.
    if (b < 1.2 * f)
        rate_factor *= squared((b - f) / f * 5.0);
    return true;
}

}  // namespace chemistry
