// Carrying out a planned step on the mixture: the reaction heat (at most 5 K
// per step), plops, explosions and flames, and the amounts of the reactants and
// products.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chemistry/reactions/reaction.h"
#include "chemistry/reactions/simple_reaction.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/mixture/stuff_reaction.h"

namespace chemistry {

namespace {

// The heat of one step may move the vessel's temperature by at most this, K.
constexpr double largest_step_warming = 5.0;
// Below this mass (g) a species counts as absent.
constexpr double absent_mass = 1e-7;
// Explosion energies (J) that start the medium and the large explosion.
constexpr double medium_explosion = 2000.0;
constexpr double large_explosion = 5000.0;

// Compares species through the bound entries, so the indexes in bound must be current; both change
// loops call still_bound before they get here.
bool on_side(const std::array<int, StuffReaction::max_bindings>& bound, int count, const Stuff& stuff,
             const Species* species)
{
    for (int i = 0; i < count; ++i)
        if (stuff.entries[bound[i]].species == species)
            return true;
    return false;
}

// The mixture of the vessel's liquid contents, or null.
Stuff* vessel_liquid(const Stuff& stuff)
{
    // A missing vessel and a vessel without liquid contents both end in null, so callers test the
    // result before adding mass.
    VesselHost* vessel = stuff.vessel();
    ContentsHost* liquid = vessel ? vessel->liquid_contents() : nullptr;
    return liquid ? liquid->give_stuff() : nullptr;
}

// Guards each table access in the change loops: the index must lie in the table and the entry must
// carry owned_tag. A species that fails is skipped while the others still change.
bool is_bound(int index, const Stuff& stuff)
{
    return index >= 0 && index < static_cast<int>(stuff.entries.size()) &&
           stuff.entries[index].entry_tag == StuffComponent::owned_tag;
}

}  // namespace

// Pairs the reaction's species list with reactant_coefficients by position, so both must keep the
// same order. With coefficient 2 and a step of 0.01 mol the answer is 0.02 mol.
double StuffReaction::consumption_of(const Species* species) const
{
    const auto reactants = reaction->reactants->species();
    for (int i = 0; i < reactant_count; ++i)
        if (reactants[i] == species)
            return reactant_coefficients[i] * step;
    return 0.0;
}

bool StuffReaction::produces(const Species* species) const
{
    return reaction->products->contains(species);
}

void StuffReaction::scale_step(double share)
{
    step = std::max((share - share_margin) * step, 0.0);
}

// Scales the step by limit / |heat| when the reaction heat, absorbed or released, exceeds the
// limit. At 400 J/K the limit is 2000 J; −50000 J/mol over 0.1 mol is −5000 J, so the step shrinks
// by 0.4 to 0.04 mol. A heat capacity of 0 brings the step of any reaction with heat to 0.
void StuffReaction::limit_heat(const Stuff& stuff)
{
    VesselHost* vessel = stuff.vessel();
    const double heat_capacity = vessel ? vessel->heat_capacity() : stuff.heat_capacity;
    const double heat = reaction->enthalpy_change * step;
    const double limit = largest_step_warming * heat_capacity;
    if (heat > limit)
        step *= limit / heat;
    else if (heat < -limit)
        step *= -limit / heat;
    step = std::max(step, 0.0);
}

// Must run after limit_heat and before the heat and amounts are worked out, because a plop or an
// explosion puts the full step back and both must follow it.
void StuffReaction::show_effect(Stuff& stuff, double unlimited_step, bool& flame_started)
{
    if (reaction->kind != ReactionKind::simple)
        return;
    const auto& simple = static_cast<const SimpleReaction&>(*reaction);
    VesselHost* vessel = stuff.vessel();
    switch (simple.effect) {
    case ReactionEffect::plop:
        step = unlimited_step;
        if (vessel)
            vessel->play_plop();
        break;
    case ReactionEffect::explosion: {
        // Without a vessel, or once it has exploded, the heat-limited step stands.
        if (!vessel || vessel->has_exploded())
            break;
        step = unlimited_step;
        // Uses the restored step, so the size follows the full energy: −800000 J/mol over 0.004
        // mol is 3200 J, which gives size 1. Exactly 5000 J already gives size 2.
        const double energy = std::abs(reaction->enthalpy_change * step);
        vessel->explode(energy < medium_explosion ? 0 : energy < large_explosion ? 1 : 2);
        break;
    }
    case ReactionEffect::flame:
        if (!stuff.is_gas)
            break;
        if (!reaction->has_solid_reactant) {
            if (vessel)
                vessel->set_burning(simple.flame_colour);
        } else {
            auto solid = std::find_if(stuff.entries.begin(), stuff.entries.end(),
                                      [](const StuffComponent& e) { return e.species->phase == Phase::solid; });
            if (solid != stuff.entries.end() && solid->source_lump)
                solid->source_lump->set_burning(simple.flame_colour);
        }
        flame_started = true;
        break;
    case ReactionEffect::none:
        break;
    }
}

bool StuffReaction::still_bound(Stuff& stuff, std::uint64_t& removals)
{
    // A lump relinked by the amount just moved may have taken entries away.
    if (stuff.entry_removals == removals)
        return true;
    // Taking over the new count first means the next call binds again only after a further
    // removal. Without the fresh binding, old indexes could point at other species.
    removals = stuff.entry_removals;
    return bind_entries(stuff);
}

int StuffReaction::change_reactants(Stuff& stuff)
{
    int result = 0;
    std::uint64_t removals = stuff.entry_removals;
    for (int i = 0; i < reactant_count; ++i) {
        if (!still_bound(stuff, removals))
            return 1;
        const int index = reactant_entries[i];
        if (!is_bound(index, stuff))
            continue;
        const Species* s = stuff.entries[index].species;
        // A species on both sides (Pt[s] of an electrode) is left alone.
        if (on_side(product_entries, product_count, stuff, s))
            continue;
        // Grams from mol: 18 g/mol with coefficient 2 and a step of 0.01 mol is 0.36 g.
        const double dm = s->molar_mass * reactant_coefficients[i] * step;
        StuffComponent& entry = stuff.entries[index];
        // Recorded before the mass moves, since add_solid_mass may take entries away and leave
        // this reference invalid.
        if (s->phase == Phase::solid || entry.is_source)
            entry.step_value -= dm;
        if (entry.source_lump) {
            result |= stuff.add_solid_mass(&entry, s, -dm);
        } else if (entry.is_source) {
            // The amount comes out of the vessel's liquid mixture; this entry's own mass is not
            // touched.
            if (Stuff* liquid = vessel_liquid(stuff))
                liquid->add_mass(s, -dm, entry.particle_size);
            result = 1;
        } else {
            const double before = entry.mass;
            // Clamped so that a step slightly larger than what is left cannot make the mass
            // negative. Size goes with the cube root of mass: grains going from 8 g to 1 g end at
            // half their size.
            entry.mass = std::max(entry.mass - dm, 0.0);
            // Loose grains shrink as they react; there stay as many of them.
            if (entry.is_loose_solid() && entry.particle_size > 0.0 && entry.mass > 0.0)
                entry.particle_size *= std::cbrt(entry.mass / before);
            if (entry.mass < absent_mass)
                result = 1;
        }
    }
    return result;
}

int StuffReaction::change_products(Stuff& stuff)
{
    int result = 0;
    std::uint64_t removals = stuff.entry_removals;
    for (int i = 0; i < product_count; ++i) {
        if (!still_bound(stuff, removals))
            return 1;
        const int index = product_entries[i];
        if (!is_bound(index, stuff))
            continue;
        const Species* s = stuff.entries[index].species;
        if (on_side(reactant_entries, reactant_count, stuff, s))
            continue;
        const double dm = s->molar_mass * product_coefficients[i] * step;
        StuffComponent& entry = stuff.entries[index];
        if (s->phase == Phase::solid || entry.is_source)
            entry.step_value += dm;
        // A plain solid is not counted here, so a solid product without a lump stays in the gas
        // mixture's own entry.
        const bool condensed = s->phase == Phase::liquid || s->phase == Phase::aqueous ||
                               s->phase == Phase::solid_compound;
        if (entry.source_lump) {
            result |= stuff.add_solid_mass(&entry, s, dm);
        } else if (stuff.is_gas && condensed) {
            // What condenses or dissolves out of a gas goes to the liquid below.
            if (Stuff* liquid = vessel_liquid(stuff))
                liquid->add_mass(s, dm, StuffComponent::default_particle_size);
            result = 1;
        } else {
            // Tested before the mass is added, because afterwards a species that has just appeared
            // could not be told from one already present.
            if (entry.mass < absent_mass && dm > absent_mass)
                result = 1;
            entry.mass = std::max(entry.mass + dm, 0.0);
        }
    }
    return result;
}

int StuffReaction::apply(Stuff& stuff, bool& flame_started, double& applied)
{
    applied = 0.0;
    // The step alone decides here; active is not consulted.
    if (step < least_step)
        return 0;
    const double unlimited_step = step;
    limit_heat(stuff);
    show_effect(stuff, unlimited_step, flame_started);

    // A negative enthalpy change gives positive heat, which warms: −50000 J/mol over 0.04 mol adds
    // 2000 J. It is added before the amounts change, so without a vessel it is divided by the same
    // heat capacity that limit_heat used.
    const double heat = -reaction->enthalpy_change * step;
    if (VesselHost* vessel = stuff.vessel())
        vessel->add_heat(heat);
    else if (stuff.heat_capacity > 0.0)
        stuff.own_temperature += heat / stuff.heat_capacity;

    int result = change_reactants(stuff);
    result |= change_products(stuff);
    // The masses have changed, so totals worked out earlier no longer hold.
    stuff.totals_current = false;
    const ReactionKind kind = reaction->kind;
    if (result && (kind == ReactionKind::melt_boil || kind == ReactionKind::melt_boil_reverse))
        if (VesselHost* vessel = stuff.vessel())
            vessel->queue_redraw();
    // Read last, so the caller gets the step after the heat limit or its restoration, not the
    // planned one.
    applied = step;
    return result;
}

}  // namespace chemistry
