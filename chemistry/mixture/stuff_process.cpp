// The mixture step: one advancing tick of a mixture in a vessel, and the
// evaporation, drying out and condensation that the step and the boiling call.

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chemistry/constants.h"
#include "chemistry/reactions/electrode_reaction.h"
#include "chemistry/reactions/equilibrium_reaction.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"
#include "platform/messages.h"

namespace chemistry {

namespace {

// Above this a vessel sheds its extra heat at once: glassware on a flame does
// not get hotter.
constexpr double hottest_vessel = 723.0;
// Share of the newly measured pH in the shown pH, so that indicator colours and
// pH conditions change over a few ticks rather than jump.
constexpr double ph_smoothing = 0.15;
// J/mol, the heat of vaporisation of water.
constexpr double evaporation_heat = 40700.0;
// The bubble count of the fizz kinds.
constexpr int fizz_bubbles = 20;
// Below this current the cell drives no electrode reactions.
constexpr double least_current = 1e-9;
// A condensing species must hold more than this (g) to count.
constexpr double least_condensing_mass = 1e-6;

bool is_electrode_kind(ReactionKind kind)
{
    return kind == ReactionKind::electrode_in_acid || kind == ReactionKind::electrode_in_alkali ||
           kind == ReactionKind::electrode_in_acid_reverse || kind == ReactionKind::electrode_in_alkali_reverse;
}

Stuff* stuff_of(const ContentsHost* contents)
{
    return contents ? contents->give_stuff() : nullptr;
}

// A half-cell's one rod: its insertable electrode.
const LumpHost* split_electrode(const CellHost& cell)
{
    return cell.electrode_insertable(0) ? cell.electrode(0) : cell.electrode(1);
}

}  // namespace

void Stuff::process(VesselHost* shown, double elapsed_ms)
{
    pending_water_reaction = nullptr;
    step_ticks = elapsed_ms / standard_tick_ms;
    if (!is_live())
        warning("Working on deleted stuff");
    VesselHost* holder = vessel();
    if (!holder)
        return;
    redox_potential = 0.0;
    if (holder->is_lifted() || entries.empty())
        return;
    exchange_heat();
    find_reactions(true);
    for (StuffComponent& entry : entries)
        entry.step_value = 0.0;
    // Competing reactions go one after the other, each on what the ones before
    // it left, so that no reactant is used twice.
    bool flame_started = false;
    if (plan_reactions()) {
        for (int i = 0; i < static_cast<int>(reactions.size()); ++i)
            apply_reactions(i, shown, flame_started);
    } else {
        apply_reactions(-1, shown, flame_started);
    }
    totals_current = false;
    recalculate();
    // Emptied contents have retired this mixture: it must not be touched again.
    if (kind != MixtureKind::gas && !boil_step())
        return;
    if (!is_live())
        warning("Working on deleted stuff (2nd context)");
    if (kind == MixtureKind::gas && has_coloured_gas())
        holder->queue_redraw();
}

double& Stuff::owed_uptake(const Species* dissolved)
{
    for (auto& [species, owed] : surface_uptakes)
        if (species == dissolved)
            return owed;
    return surface_uptakes.emplace_back(dissolved, 0.0).second;
}

void Stuff::rebind_reactions()
{
    for (StuffReaction& record : reactions)
        if (!record.bind_entries(*this)) {
            record.active = false;
            record.step = 0.0;
        }
}

void Stuff::exchange_heat()
{
    VesselHost* holder = vessel();
    if (!holder)
        return;
    // The glass loses its heat once, through the liquid when it holds one.
    const ContentsHost* liquid = holder->liquid_contents();
    const Stuff* below = liquid ? liquid->give_stuff() : nullptr;
    if (below && below != this)
        return;
    double t = temperature();
    double lost = (t - room_temperature) * holder->heat_loss_coefficient() * step_ticks;
    if (t > hottest_vessel)
        lost += (t - hottest_vessel) * holder->heat_capacity();
    holder->add_heat(-lost);
}

void Stuff::update_ph()
{
    const StuffComponent* hydrogen = find_entry(hydrogen_ion);
    if (!hydrogen || hydrogen->mass == 0.0 || hydrogen->concentration <= 0.0) {
        ph_now = ph = undefined_ph;
        return;
    }
    ph_now = -std::log10(hydrogen->concentration);
    // Smoothing down from "undefined" would pass through alkaline values for
    // dozens of ticks and run alkaline reactions in an acid.
    if (ph == undefined_ph)
        ph = ph_now;
    else
        ph = ph_smoothing * ph_now + (1.0 - ph_smoothing) * ph;
}

int Stuff::apply_reactions(int index, VesselHost* shown, bool& flame_started)
{
    VesselHost* holder = vessel();
    bool gas = kind == MixtureKind::gas;
    CellHost* cell = holder ? holder->cell() : nullptr;
    if (index < 1 && cell && !gas) {
        double current = cell->circuit_current();
        if (std::abs(current) > least_current) {
            int oxidation = current > 0 ? cell->forward_oxidation_index : cell->reverse_oxidation_index;
            int reduction = current > 0 ? cell->forward_reduction_index : cell->reverse_reduction_index;
            auto record = [this](int i) -> StuffReaction* {
                bool valid = i >= 0 && i < static_cast<int>(reactions.size()) && reactions[i].reaction &&
                             is_electrode_kind(reactions[i].reaction->kind);
                return valid ? &reactions[i] : nullptr;
            };
            StuffReaction* pair[] = {record(oxidation), record(reduction)};
            // Forward, the reduction runs at electrode 0 and the oxidation at
            // electrode 1; a half-cell has its one rod.
            const bool forward = current > 0;
            const LumpHost* at[] = {cell->is_split() ? split_electrode(*cell) : cell->electrode(forward ? 1 : 0),
                                    cell->is_split() ? split_electrode(*cell) : cell->electrode(forward ? 0 : 1)};
            bool whole = pair[0] && pair[1];
            for (int k = 0; k < 2; ++k) {
                StuffReaction* r = pair[k];
                if (!r)
                    continue;
                r->bind_to_electrode(*this, at[k]);
                if (!whole && !cell->is_split()) {
                    r->active = false;
                    continue;
                }
                int electrons = static_cast<const ElectrodeReaction*>(r->reaction)->electrons;
                r->active = true;
                // Faraday's law: the tick's charge moves charge / (n F) mol.
                r->step = std::abs(cell->circuit_charge()) / ((electrons == 0 ? 1 : electrons) * faraday_constant);
            }
        }
    }

    int result = 0;
    auto selected = [index](int i) { return index == -1 || index == i; };
    for (int i = 0; i < static_cast<int>(reactions.size()); ++i) {
        StuffReaction& record = reactions[i];
        if (!record.active || !selected(i))
            continue;
        double applied = 0.0;
        const std::uint64_t removals = entry_removals;
        result |= record.apply(*this, flame_started, applied);
        if (shown && applied > shown->largest_step() && !record.reaction->dissolves_through_surface())
            shown->set_equation(*record.reaction, applied);
        if (entry_removals != removals)
            rebind_reactions();
    }

    if (!holder)
        return result;
    if (is_gas && !flame_started && holder->is_burning())
        holder->set_burning(Colour(ColourPreset::black));
    if (!flame_started)
        for (const StuffComponent& entry : entries)
            if (entry.source_lump && entry.source_lump->is_burning())
                entry.source_lump->set_burning(Colour(ColourPreset::black));
    if (!gas)
        if (Stuff* space = stuff_of(holder->gas_contents()))
            space->set_vapour_sources(this, holder);
    if (result && gas) {
        const std::uint64_t removals = entry_removals;
        set_vapour_sources(stuff_of(holder->liquid_contents()), holder);
        if (entry_removals != removals)
            rebind_reactions();
    }

    bool liquid_fizz = false;
    LumpHost* fizzing_lump = nullptr;
    for (int i = 0; i < static_cast<int>(reactions.size()); ++i) {
        const StuffReaction& record = reactions[i];
        if (!record.active || !selected(i) || record.reaction->kind == ReactionKind::melt_boil ||
            !record.reaction->has_gas_product)
            continue;
        liquid_fizz = true;
        if (!record.reaction->has_solid_reactant)
            continue;
        for (int r = 0; r < record.reactant_count; ++r) {
            const StuffComponent& entry = entries[record.reactant_entries[r]];
            if (entry.species->phase == Phase::solid && entry.source_lump)
                fizzing_lump = entry.source_lump;
        }
    }
    if (gas)
        holder->clear_splint_in_gas();
    if (owner && owner->kind() == ContentsHost::Kind::liquid) {
        owner->set_fizztype(ContentsHost::fizz_in_liquid, liquid_fizz, fizz_bubbles);
        if (fizzing_lump)
            owner->set_fizz_line(fizzing_lump->surface_edge_start(), fizzing_lump->surface_edge_end());
        owner->set_fizztype(ContentsHost::fizz_from_lump, fizzing_lump != nullptr, fizz_bubbles);
        if (change_up_is_boiling) {
            owner->set_boiling(false);
            owner->set_fizztype(ContentsHost::fizz_boiling, false, fizz_bubbles);
        }
        if (result)
            suspension_changed = true;
    }
    return result;
}

int Stuff::evaporate_water(double amount)
{
    bool suspension_before = suspension_changed;
    StuffComponent* water = find_entry(water_liquid);
    double w = water ? water->mass : 0.0;
    if (w > amount) {
        evaporation_factor = evaporation_factor * w / (w - amount);
        water->mass -= amount;
        totals_current = false;
        // Water without its ions cannot evaporate consistently; put them back
        // rather than stopping the program.
        double heat = 0.0;
        if (!contains(hydrogen_ion) || !contains(hydroxide_ion)) {
            // The balancing works once per step; this one is owed.
            pending_water_reaction = nullptr;
            heat = balance_water_ions();
        }
        has_gas = true;
        if (VesselHost* holder = vessel())
            holder->add_heat(heat - evaporation_heat * amount / water_liquid->molar_mass);
        suspension_changed = suspension_before;
        return 1;
    }
    if (!dry_out())
        return 1;
    if (owner) {
        if (change_up_is_boiling) {
            owner->set_boiling(false);
            owner->set_fizztype(ContentsHost::fizz_boiling, false, fizz_bubbles);
        }
        owner->remove_all();
    }
    return 0;
}

int Stuff::dry_out()
{
    bool other_liquid = std::any_of(entries.begin(), entries.end(), [](const StuffComponent& e) {
        return e.species->phase == Phase::liquid && e.species != water_liquid && e.mass > trace_mass;
    });
    if (!other_liquid) {
        auto kept = [](const StuffComponent& e) {
            Phase p = e.species->phase;
            return (p == Phase::gas || p == Phase::solid || p == Phase::solid_compound) && e.mass > trace_mass;
        };
        std::vector<StuffComponent> remaining;
        for (StuffComponent& entry : entries) {
            if (kept(entry))
                remaining.push_back(entry);
            else
                entry.entry_tag = 0;
        }
        entries = std::move(remaining);
        water_index = hydrogen_index = hydroxide_index = -1;
        totals_current = false;
        bool solid_left = std::any_of(entries.begin(), entries.end(), [](const StuffComponent& e) {
            return e.species->phase == Phase::solid || e.species->phase == Phase::solid_compound;
        });
        if (!solid_left)
            return 1;
    }
    water_index = hydrogen_index = hydroxide_index = -1;
    totals_current = false;
    recalculate();
    if (VesselHost* holder = vessel()) {
        if (Stuff* space = stuff_of(holder->gas_contents()))
            space->set_vapour_sources(this, holder);
        holder->queue_redraw();
    }
    return 0;
}

int Stuff::condense(Stuff* uncondensed)
{
    ContentsHost* saved_owner = owner;
    // Without an owner the temperature is the portion's own: the room's.
    owner = nullptr;
    suspension_changed = true;
    own_temperature = room_temperature;
    find_reactions(true);
    plan_reactions();
    bool any = false;
    for (const StuffReaction& record : reactions) {
        if (!record.reaction || record.reaction->kind != ReactionKind::melt_boil_reverse ||
            record.reactant_count < 1 || record.product_count < 1)
            continue;
        const auto* change = static_cast<const MeltBoilA*>(record.reaction);
        StuffComponent& reactant = entries[record.reactant_entries[0]];
        if (change->transition_temperature <= room_temperature || reactant.mass <= least_condensing_mass)
            continue;
        any = true;
        entries[record.product_entries[0]].mass = reactant.mass;
        reactant.mass = 0.0;
    }
    if (any) {
        std::vector<StuffComponent> remaining;
        for (StuffComponent& entry : entries) {
            if (entry.species->phase == Phase::liquid || entry.species->phase == Phase::aqueous)
                remaining.push_back(entry);
            else
                entry.entry_tag = 0;
            if (uncondensed && entry.species->phase == Phase::gas && entry.mass > 0.0)
                uncondensed->add_mass(entry.species, entry.mass, entry.particle_size);
        }
        entries = std::move(remaining);
        reactions.clear();
        water_index = hydrogen_index = hydroxide_index = -1;
        is_gas = false;
        totals_current = false;
        recalculate();
    }
    owner = saved_owner;
    return any ? 1 : 0;
}

}  // namespace chemistry
