// The binding of a reaction to a mixture, its can-run test, its quotient and the
// planning of its step.

#include "chemistry/mixture/stuff_reaction.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chemistry/reactions/brent.h"
#include "chemistry/reactions/equilibrium_reaction.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/reactions/reaction.h"
#include "chemistry/reactions/reaction_failure.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace chemistry {

namespace {

// A quotient within this share of its constant counts as at equilibrium.
constexpr double equilibrium_margin = 0.9999;
// Below this concentration (mol/L) a dissolved reactant is not there to react.
constexpr double least_reactant_concentration = 1e-6;
// Least water (g) in which a salt can dissolve, and least liquid (cm³) in which
// an equilibrium is solved.
constexpr double least_water_mass = 1e-7;
constexpr double least_liquid_volume = 1e-7;
// The neutral level of H+ and OH- (mol/L), which reactions never use up.
constexpr double neutral_ion_level = 1e-7;
// A reactant factor that has reached 0 stands in as this.
constexpr double vanished_factor = 1e-20;
constexpr double largest_extent = 100.0;
// Share of a source's strength that can react in one step.
constexpr double source_share = 0.01;
// A source supplying less than this share of all sources does not react.
constexpr double weak_source_share = 0.005;
constexpr double powder_rate = 0.003;
// A bulk solid reacts on its surface, and no faster than the liquid brings it
// its partner: a mass-transfer coefficient (cm/s) of a surface that stirs the
// liquid with its own gas. Magnesium ribbon, the fastest metal in acid at the
// bench, dissolves in 1 M hydrochloric acid at about 1.5e-5 mol per second and
// cm², half of the 0.06 cm/s × 1e-3 mol/cm³ ÷ 2 this lets through.
constexpr double surface_transfer = 0.06;
// What meets a solid's surface, mol/L, when no reactant is in solution (a gas,
// another solid).
constexpr double solid_partner_supply = 1.0;
constexpr double freezing_reference = 300.0;
constexpr double condensation_limit = 310.0;
constexpr double solver_tolerance = 1e-7;
// Extents (mol) below these mean no step.
constexpr double least_limit = 1e-9;
constexpr double least_rate_step = 1e-8;
constexpr double least_equilibrium_step = 1e-9;
constexpr double least_salt_step = 1e-10;
// A chloride entry above this mass (g) blocks a salt precipitating.
constexpr double chloride_presence = 1e-6;

bool is_electrode(ReactionKind kind)
{
    return kind == ReactionKind::electrode_in_acid || kind == ReactionKind::electrode_in_alkali ||
           kind == ReactionKind::electrode_in_acid_reverse || kind == ReactionKind::electrode_in_alkali_reverse;
}

bool takes_part_in_quotient(const Species* s)
{
    return s != water_liquid && (s->phase == Phase::liquid || s->phase == Phase::aqueous);
}

const Species* species_or_null(const SpeciesSet& side, std::size_t i)
{
    return i < side.count() ? side.species()[i] : nullptr;
}

int coefficient_or_zero(const SpeciesSet& side, std::size_t i)
{
    return i < side.count() ? side.coefficients()[i] : 0;
}

// The index in the side of the first species that is not liquid water.
std::size_t first_not_water(const SpeciesSet& side)
{
    return side.count() > 1 && side.species()[0] == water_liquid ? 1 : 0;
}

std::optional<PhaseChange> summary_of(const Reaction& reaction)
{
    double transition = 0.0;
    bool on_heating = true;
    if (reaction.kind == ReactionKind::melt_boil) {
        transition = static_cast<const MeltBoil&>(reaction).transition_temperature;
    } else if (reaction.kind == ReactionKind::melt_boil_reverse) {
        transition = static_cast<const MeltBoilA&>(reaction).transition_temperature;
        on_heating = false;
    } else {
        return std::nullopt;
    }
    return PhaseChange{.on_heating = on_heating,
                       .transition_temperature = transition,
                       .reactant = species_or_null(*reaction.reactants, 0),
                       .product = species_or_null(*reaction.products, 0),
                       .enthalpy_change = reaction.enthalpy_change,
                       .gas_product = reaction.has_gas_product,
                       .gas_reactant = reaction.has_gas_reactant};
}

}  // namespace

StuffReaction StuffReaction::blank(Reaction* reaction)
{
    StuffReaction record;
    record.reaction = reaction;
    record.phase_change = summary_of(*reaction);
    return record;
}

StuffReaction StuffReaction::owning(std::shared_ptr<Reaction> combined)
{
    StuffReaction record = blank(combined.get());
    record.combined = std::move(combined);
    return record;
}

bool StuffReaction::reactants_available(const Stuff& stuff) const
{
    int source_fed = 0;
    for (const Species* s : reaction->reactants->species()) {
        for (const StuffComponent& entry : stuff.entries) {
            if (entry.species != s)
                continue;
            // Two continuous sources feeding one reaction would each count the
            // other's surface.
            if (entry.is_source) {
                if (++source_fed > 1)
                    return false;
                break;
            }
            if (s->phase == Phase::aqueous && entry.concentration < least_reactant_concentration)
                return false;
            if (entry.mass > 0.0)
                break;
        }
    }
    return true;
}

bool StuffReaction::can_run(Stuff& stuff)
{
    if (!reactants_available(stuff))
        return false;
    try {
        return can_run_by_kind(stuff);
    } catch (const ReactionFailure& failure) {
        report_reaction_failure(failure.what());
        return false;
    }
}

bool StuffReaction::can_run_by_kind(Stuff& stuff)
{
    const SpeciesSet& reactants = *reaction->reactants;
    const SpeciesSet& products = *reaction->products;
    const double temperature = stuff.temperature();
    switch (reaction->kind) {
    case ReactionKind::simple:
        return reaction->conditions_hold(stuff);
    case ReactionKind::redox:
        return true;
    case ReactionKind::weak_acid:
    case ReactionKind::weak_alkali: {
        k = reaction->equilibrium_constant(temperature);
        if (k <= 0.0)
            throw ReactionFailure("Wr line 155");
        const std::size_t r = first_not_water(reactants);
        quotient = stuff.concentration_quotient(species_or_null(products, 0), coefficient_or_zero(products, 0),
                                                species_or_null(products, 1), coefficient_or_zero(products, 1),
                                                reactants.species()[r], reactants.coefficients()[r]);
        return quotient / k < equilibrium_margin;
    }
    case ReactionKind::salt_solution: {
        if (static_cast<const SaltSolution&>(*reaction).fixed_k)
            return false;
        if (stuff.water_index < 0 || stuff.entries[stuff.water_index].mass < least_water_mass)
            return false;
        k = reaction->equilibrium_constant(temperature);
        quotient = stuff.concentration_product(species_or_null(products, 0), coefficient_or_zero(products, 0),
                                               species_or_null(products, 1), coefficient_or_zero(products, 1),
                                               species_or_null(products, 2), coefficient_or_zero(products, 2));
        return quotient / k < equilibrium_margin;
    }
    case ReactionKind::melt_boil: {
        const bool boiling = reactants.species()[0]->phase == Phase::liquid;
        return boiling == stuff.change_up_is_boiling && temperature > stuff.change_up_temperature;
    }
    case ReactionKind::electrode_in_acid:
    case ReactionKind::electrode_in_alkali:
    case ReactionKind::electrode_in_acid_reverse:
    case ReactionKind::electrode_in_alkali_reverse:
        return stuff.vessel() && stuff.vessel()->has_cell();
    case ReactionKind::weak_acid_reverse:
    case ReactionKind::weak_alkali_reverse: {
        k = reaction->equilibrium_constant(temperature);
        const std::size_t p = first_not_water(products);
        const double forward = stuff.concentration_quotient(
            species_or_null(reactants, 0), coefficient_or_zero(reactants, 0), species_or_null(reactants, 1),
            coefficient_or_zero(reactants, 1), products.species()[p], products.coefficients()[p]);
        if (forward < 0.0)
            throw ReactionFailure("Wr line 194");
        if (forward == 0.0)
            return false;
        quotient = 1.0 / forward;
        return quotient / k < equilibrium_margin;
    }
    case ReactionKind::salt_solution_reverse: {
        if (reaction->blocked_by_chloride) {
            const StuffComponent* chloride = stuff.find_entry(chloride_ion);
            if (chloride && chloride->mass > chloride_presence)
                return false;
        }
        k = reaction->equilibrium_constant(temperature);
        const double forward = stuff.concentration_product(
            species_or_null(reactants, 0), coefficient_or_zero(reactants, 0), species_or_null(reactants, 1),
            coefficient_or_zero(reactants, 1), species_or_null(reactants, 2), coefficient_or_zero(reactants, 2));
        if (forward < 0.0)
            throw ReactionFailure("Wr line 190");
        if (forward == 0.0)
            return false;
        quotient = 1.0 / forward;
        return quotient / k < equilibrium_margin;
    }
    case ReactionKind::melt_boil_reverse: {
        const bool freezing = reactants.species()[0]->phase == Phase::liquid;
        return freezing == stuff.change_down_is_freezing && temperature < condensation_limit;
    }
    case ReactionKind::none:
        break;
    }
    return false;
}

void StuffReaction::bind_to_electrode(const Stuff& stuff, const LumpHost* electrode)
{
    if (!electrode)
        return;
    const Species* own = electrode->species();
    auto it = std::find_if(stuff.entries.begin(), stuff.entries.end(), [&](const StuffComponent& entry) {
        return entry.species == own && entry.source_lump == electrode;
    });
    if (it == stuff.entries.end())
        return;
    const int index = static_cast<int>(it - stuff.entries.begin());
    for (int i = 0; i < reactant_count; ++i)
        if (stuff.entries[static_cast<std::size_t>(reactant_entries[i])].species == own)
            reactant_entries[i] = index;
    for (int i = 0; i < product_count; ++i)
        if (stuff.entries[static_cast<std::size_t>(product_entries[i])].species == own)
            product_entries[i] = index;
}

bool StuffReaction::bind_entries(Stuff& stuff)
{
    const SpeciesSet& reactants = *reaction->reactants;
    const SpeciesSet& products = *reaction->products;
    LumpHost* lump = nullptr;
    bool source_fed = false;
    reactant_count = static_cast<int>(std::min<std::size_t>(reactants.count(), max_bindings));
    for (int i = 0; i < reactant_count; ++i) {
        const Species* s = reactants.species()[i];
        auto it = std::find_if(stuff.entries.begin(), stuff.entries.end(),
                               [s](const StuffComponent& entry) { return entry.species == s; });
        if (it == stuff.entries.end()) {
            report_reaction_failure("Reactant not found in Stuff");
            return false;
        }
        reactant_entries[i] = static_cast<int>(it - stuff.entries.begin());
        reactant_coefficients[i] = reactants.coefficients()[i];
        if (s->phase == Phase::solid)
            lump = it->source_lump;
        if (it->source_chunk)
            it->source_chunk->set_reacting(true);
        source_fed = source_fed || it->is_source;
    }
    product_count = static_cast<int>(std::min<std::size_t>(products.count(), max_bindings));
    for (int i = 0; i < product_count; ++i) {
        const Species* s = products.species()[i];
        product_coefficients[i] = products.coefficients()[i];
        auto it = std::find_if(stuff.entries.begin(), stuff.entries.end(),
                               [s](const StuffComponent& entry) { return entry.species == s; });
        if (it != stuff.entries.end()) {
            product_entries[i] = static_cast<int>(it - stuff.entries.begin());
            continue;
        }
        StuffComponent entry{.species = s};
        // A solid forming on a lump becomes part of the lump's surface.
        if (s->phase == Phase::solid && source_fed) {
            entry.is_source = true;
            entry.source_lump = lump;
        }
        product_entries[i] = stuff.append_entry(entry);
    }
    return true;
}

double StuffReaction::quotient_at(const Stuff& stuff, double x) const
{
    double q = 1.0;
    for (int i = 0; i < reactant_count; ++i) {
        const StuffComponent& entry = stuff.entries[reactant_entries[i]];
        if (!takes_part_in_quotient(entry.species))
            continue;
        const int nu = reactant_coefficients[i];
        double factor = entry.concentration - nu * x;
        if (factor <= 0.0)
            factor = vanished_factor;
        for (int n = 0; n < nu; ++n)
            q /= factor;
    }
    for (int i = 0; i < product_count; ++i) {
        const StuffComponent& entry = stuff.entries[product_entries[i]];
        if (!takes_part_in_quotient(entry.species))
            continue;
        const int nu = product_coefficients[i];
        const double factor = entry.concentration + nu * x;
        if (factor < 0.0)
            throw ReactionFailure("Stuff:negative concentration in quotient");
        for (int n = 0; n < nu; ++n)
            q *= factor;
    }
    return q;
}

double StuffReaction::solve_extent(double x1, double x2, double tolerance, const Stuff& stuff) const
{
    RootResult root = solve_bracketed([&](double x) { return quotient_at(stuff, x) - k; }, x1, x2, tolerance);
    if (root.status == RootStatus::no_convergence)
        throw ReactionFailure("Stuff: Max no of iterations exceeded in Brent");
    return root.x;
}

double StuffReaction::limiting_extent(const Stuff& stuff) const
{
    double limit = largest_extent;
    for (int i = 0; i < reactant_count; ++i) {
        const StuffComponent& entry = stuff.entries[reactant_entries[i]];
        const Species& s = *entry.species;
        const double per_extent = s.molar_mass * reactant_coefficients[i];
        double bound = 0.0;
        if (entry.source_strength > 0.0) {
            bound = source_share * entry.source_strength / per_extent;
        } else if (s.phase == Phase::solid) {
            continue;
        } else {
            bound = entry.mass / per_extent;
            if (entry.species == hydrogen_ion || entry.species == hydroxide_ion) {
                const double c = entry.concentration;
                bound = c <= neutral_ion_level ? 0.0 : bound * (c - neutral_ion_level) / c;
            }
        }
        limit = std::min(limit, bound);
    }
    return limit;
}

double StuffReaction::rate_term(const Stuff& stuff) const
{
    double sources = 0.0;
    for (const StuffComponent& entry : stuff.entries)
        if (entry.is_source)
            sources += entry.source_strength;
    double f = 1.0;
    for (int i = 0; i < reactant_count; ++i) {
        const StuffComponent& entry = stuff.entries[reactant_entries[i]];
        if (entry.species->phase == Phase::aqueous)
            f *= entry.concentration;
        else if (entry.species->phase == Phase::solid_compound)
            f = f / std::sqrt(entry.particle_size) * powder_rate;
        if (entry.is_source && entry.source_strength < weak_source_share * sources)
            f = 0.0;
    }
    return reaction->rate_factor * f * std::pow(stuff.temperature() / room_temperature, 4);
}

double StuffReaction::surface_limit(const Stuff& stuff) const
{
    // The scarcest partner in solution, for its share of the equation.
    double supply = -1.0;
    for (int i = 0; i < reactant_count; ++i) {
        const StuffComponent& entry = stuff.entries[reactant_entries[i]];
        const Phase phase = entry.species->phase;
        if ((phase == Phase::aqueous || phase == Phase::liquid) && entry.concentration > 0.0) {
            const double per_extent = entry.concentration / reactant_coefficients[i];
            supply = supply < 0.0 ? per_extent : std::min(supply, per_extent);
        }
    }
    if (supply < 0.0)
        supply = solid_partner_supply;
    const double seconds = stuff.step_ticks * standard_tick_ms / 1000.0;
    double limit = std::numeric_limits<double>::infinity();
    for (int i = 0; i < reactant_count; ++i) {
        const StuffComponent& entry = stuff.entries[reactant_entries[i]];
        if (!entry.is_loose_solid())
            continue;
        // The last of a grain still takes the least step, so it goes; what
        // would be left below that, which no step takes, goes with it.
        double grains =
            std::max(surface_transfer * entry.grain_surface() * supply * 0.001 * seconds, least_rate_step);
        const double whole = entry.mass / (entry.species->molar_mass * reactant_coefficients[i]);
        if (whole - grains < least_rate_step)
            grains = whole;
        limit = std::min(limit, grains);
    }
    return limit;
}

void StuffReaction::no_step()
{
    step = 0.0;
    active = false;
}

void StuffReaction::plan_step(Stuff& stuff)
{
    active = false;
    try {
        const double limit = limiting_extent(stuff);
        if (limit < least_limit) {
            if (reaction->kind == ReactionKind::redox)
                stuff.redox_potential = 0.0;
            return;
        }
        active = true;
        const double temperature = stuff.temperature();
        const double rate = reaction->rate;
        // What the heat of a phase change has to warm or cool.
        const double heat_capacity =
            stuff.heat_capacity + (stuff.vessel() ? stuff.vessel()->body_heat_capacity() : 0.0);
        switch (reaction->kind) {
        case ReactionKind::simple:
        case ReactionKind::redox:
            step = rate > 0.0 && rate < 1.0 ? std::min(rate_term(stuff) * rate * limit, limit) : limit;
            // A gas seeping in through a surface waits for a step's worth.
            if (reaction->step_limit < least_rate_step) {
                no_step();
                break;
            }
            // The step falls with the amount left, so a small sample's
            // reaction reached the floor part way and stopped there (zinc in
            // 2 mM copper(II) a quarter through). It stops only when too slow
            // to matter against what the reactants allow; until then it takes
            // at least the floor.
            if (step < least_rate_step * std::min(limit, 1.0)) {
                no_step();
                stuff.redox_potential = 0.0;
            } else {
                step = std::min(std::max(step, std::min(least_rate_step, limit)), reaction->step_limit);
                step = std::min(step, surface_limit(stuff));
            }
            break;
        case ReactionKind::weak_acid:
        case ReactionKind::weak_alkali:
        case ReactionKind::weak_acid_reverse:
        case ReactionKind::weak_alkali_reverse:
        case ReactionKind::salt_solution_reverse:
            plan_equilibrium(stuff, limit);
            break;
        case ReactionKind::salt_solution:
            plan_salt_solution(stuff, limit);
            break;
        case ReactionKind::melt_boil: {
            const auto& change = static_cast<const MeltBoil&>(*reaction);
            step = std::min((temperature - stuff.change_up_temperature) * heat_capacity /
                                (change.molar_mass * change.enthalpy_change),
                            limit);
            if (step < least_rate_step)
                no_step();
            break;
        }
        case ReactionKind::melt_boil_reverse: {
            const auto& change = static_cast<const MeltBoilA&>(*reaction);
            // The enthalpy is negative, so the step is positive below 300 K.
            step = std::min((temperature - freezing_reference) * heat_capacity /
                                (change.molar_mass * change.enthalpy_change),
                            limit);
            if (step < least_rate_step)
                no_step();
            break;
        }
        case ReactionKind::electrode_in_acid:
        case ReactionKind::electrode_in_alkali:
        case ReactionKind::electrode_in_acid_reverse:
        case ReactionKind::electrode_in_alkali_reverse:
            step = std::min(rate, limit);
            if (step < least_rate_step)
                no_step();
            break;
        case ReactionKind::none:
            no_step();
            break;
        }
    } catch (const ReactionFailure& failure) {
        no_step();
        report_reaction_failure(failure.what());
    }
}

void StuffReaction::plan_equilibrium(Stuff& stuff, double limit)
{
    k = reaction->equilibrium_constant(stuff.temperature());
    if (quotient_at(stuff, 0.0) > k) {
        no_step();
        return;
    }
    const double volume = stuff.liquid_volume();
    if (volume < least_liquid_volume) {
        no_step();
        return;
    }
    if (limit < least_rate_step) {
        step = limit;
    } else {
        step = std::min(solve_extent(0.0, limit / volume * 1000.0, solver_tolerance, stuff) * volume * 0.001, limit);
    }
    if (step < least_equilibrium_step)
        no_step();
}

void StuffReaction::plan_salt_solution(Stuff& stuff, double limit)
{
    k = reaction->equilibrium_constant(stuff.temperature());
    const double volume = stuff.liquid_volume();
    const double whole = limit / volume * 1000.0;
    const double rate = reaction->rate;
    if (quotient_at(stuff, whole) < k)
        step = rate * limit;  // all of it can dissolve
    else
        step = rate * volume * solve_extent(0.0, whole, solver_tolerance, stuff) * 0.001;
    step = std::min(std::max(step, least_salt_step), limit);
    if (step < least_equilibrium_step)
        no_step();
}

void Stuff::take_all_of(const Species* s, double amount, double total)
{
    // A reaction whose share would fall below the least step takes none: its
    // part would stay behind below every step for good. The others take it.
    double kept = 0.0;
    for (const StuffReaction& record : reactions) {
        const double consumed = record.consumption_of(s);
        if (consumed != 0.0 && record.step * amount / total >= StuffReaction::least_step)
            kept += consumed;
    }
    for (StuffReaction& record : reactions) {
        if (record.consumption_of(s) == 0.0)
            continue;
        if (kept == 0.0)
            record.step *= amount / total;
        else if (record.step * amount / total >= StuffReaction::least_step)
            record.step *= amount / kept;
        else
            record.step = 0.0;
    }
}

int Stuff::plan_reactions()
{
    for (StuffReaction& record : reactions) {
        record.active = false;
        // The cell sets the steps of the electrode reactions from its current.
        if (!is_electrode(record.reaction->kind))
            record.plan_step(*this);
    }
    if (kind != MixtureKind::gas && vessel() && vessel()->has_cell())
        update_electrodes();
    int competing = 0;
    for (int index = 0; index < static_cast<int>(entries.size()); ++index) {
        const StuffComponent& entry = entries[index];
        const Species* s = entry.species;
        double total = 0.0;
        int consumers = 0;
        for (const StuffReaction& record : reactions) {
            const double consumed = record.consumption_of(s);
            if (consumed != 0.0)
                ++consumers;
            total += consumed;
            if (record.produces(s))
                competing = 1;
        }
        if (consumers > 1)
            competing = 1;
        const double amount = entry.mass / s->molar_mass;
        // A chunk's entry holds what is left of the chunk: it runs out.
        if ((entry.is_source && !entry.source_chunk) || amount >= total)
            continue;
        // Too little for every reaction that wants it: each takes its share,
        // less a margin that leaves some over. Where what the margin leaves
        // is only a trace, which the next search would drop, less than the
        // least step any reaction takes, or half of what there is or more,
        // they take it all: shared out tick after tick, the rest would only
        // close in on the margin's part of what they want and never run out,
        // or lie below every step, the reactions under way for good.
        const double share = amount / total;
        const double margin_left = StuffReaction::share_margin * total;
        const bool trace_left = !is_water_entry(index) && (margin_left * s->molar_mass < trace_mass ||
                                                           margin_left < StuffReaction::least_step ||
                                                           share <= 2.0 * StuffReaction::share_margin);
        if (trace_left) {
            take_all_of(s, amount, total);
            continue;
        }
        for (StuffReaction& record : reactions)
            if (record.consumption_of(s) != 0.0)
                record.scale_step(share);
    }
    evaporation_factor = 1.0;
    return competing;
}

}  // namespace chemistry
