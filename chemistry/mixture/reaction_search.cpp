// The reaction search of a mixture: which reactions its present species can
// start. Each combination of one to four species is looked up in the reaction
// index; in a watery mixture an oxidation half-reaction is paired with the
// reduction that gives the greatest potential into one combined reaction, a
// species reacting with itself only when no two species make a pair.

#include <memory>
#include <vector>

#include "chemistry/reactions/combinations.h"
#include "chemistry/reactions/electrode_reaction.h"
#include "chemistry/reactions/reaction_index.h"
#include "chemistry/reactions/redox_reaction.h"
#include "chemistry/species/species.h"
#include "chemistry/species/species_set.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace chemistry {

namespace {

// Entries at or below this mass (g) are no candidates, unless they are sources.
constexpr double candidate_mass = 1e-9;
// The scratch copies of the half-redox search look at smaller combinations.
constexpr std::size_t half_redox_combination_size = 3;
// The acid search runs below this pH, the alkaline one above the other; both
// in between.
constexpr double acid_search_below = 7.5;
constexpr double alkaline_search_above = 6.5;
// A pair must drive at least this many volts to be combined.
constexpr double least_pair_potential = 0.001;
constexpr double missing_product_concentration = 0.1;

}  // namespace

std::vector<const Species*> Stuff::candidates(bool with_sources) const
{
    std::vector<const Species*> found;
    for (const StuffComponent& entry : entries)
        if (entry.mass > candidate_mass || (with_sources && entry.is_source && entry.source_strength > 0.0))
            found.push_back(entry.species);
    return found;
}

int Stuff::find_reactions(bool prepare)
{
    if (reactions_locked)
        return 0;
    update_ph();
    reactions.clear();
    report_cursor = 0;
    drop_traces();
    totals_current = false;
    for (const StuffComponent& entry : entries)
        if (entry.source_chunk)
            entry.source_chunk->set_reacting(false);

    for (Reaction* reaction : reaction_index.combined_matches(candidates(true), max_combination_size))
        add_reaction(reaction);
    if (!prepare)
        return 0;

    // pH is not a number when the mixture holds no hydrogen ions at all.
    if (kind != MixtureKind::gas && water_index >= 0) {
        if (!(ph >= acid_search_below))
            find_acid_redox_pair();
        if (ph > alkaline_search_above)
            find_alkaline_redox_pair();
    }
    find_phase_changes();

    std::erase_if(reactions, [this](StuffReaction& record) { return !record.can_run(*this); });
    std::erase_if(reactions, [this](StuffReaction& record) { return !record.bind_entries(*this); });
    return 0;
}

void Stuff::update_reactions()
{
    const bool changed = suspension_changed;
    find_reactions(true);
    suspension_changed = changed;
}

int Stuff::add_reaction(Reaction* reaction)
{
    reactions.push_back(StuffReaction::blank(reaction));
    return static_cast<int>(reactions.size()) - 1;
}

void Stuff::add_missing_products(const Reaction& reaction)
{
    for (const Species* s : reaction.products->species()) {
        if (contains(s))
            continue;
        append_entry({.species = s,
                      .mass = 0.0,
                      .concentration = missing_product_concentration,
                      .source_strength = 0.0,
                      .particle_size = StuffComponent::no_particle_size,
                      .is_source = false});
    }
}

void Stuff::find_acid_redox_pair()
{
    find_redox_pair(ReactionKind::electrode_in_acid_reverse, ReactionKind::electrode_in_acid);
}

void Stuff::find_alkaline_redox_pair()
{
    find_redox_pair(ReactionKind::electrode_in_alkali_reverse, ReactionKind::electrode_in_alkali);
}

namespace {

// The greatest potential found among the pairs of one kind, and its pair.
struct BestPair {
    double potential = 0.0;
    const ElectrodeReaction* oxidation = nullptr;
    const ElectrodeReaction* reduction = nullptr;

    void offer(double e, const ElectrodeReaction* o, const ElectrodeReaction* r)
    {
        if (e > least_pair_potential && e > potential) {
            potential = e;
            oxidation = o;
            reduction = r;
        }
    }
};

// Both halves start from the same species (other than the water and its
// ions): the pair is that species reacting with itself.
bool is_disproportionation(const ElectrodeReaction& oxidation, const ElectrodeReaction& reduction)
{
    for (const Species* s : oxidation.reactants->species())
        if (s != water_liquid && s != hydrogen_ion && s != hydroxide_ion && reduction.reactants->contains(s))
            return true;
    return false;
}

}  // namespace

void Stuff::find_redox_pair(ReactionKind oxidation_kind, ReactionKind reduction_kind)
{
    const bool acid = oxidation_kind == ReactionKind::electrode_in_acid_reverse;
    const double t = temperature();
    // A species reacting with itself comes second: it would otherwise hide
    // every weaker pair of two species, such as manganate(VII) oxidising
    // hydrogen peroxide, which then never runs.
    BestPair between_two;
    BestPair with_itself;
    // The scratch copies add records of their own only; this list stays as it is.
    const std::size_t found = reactions.size();
    for (std::size_t i = 0; i < found; ++i) {
        if (reactions[i].reaction->kind != oxidation_kind)
            continue;
        const auto* oxidation = static_cast<const ElectrodeReaction*>(reactions[i].reaction);
        if (oxidation->electrons == 0)
            continue;
        // An oxidation that takes up hydroxide needs an alkaline mixture.
        if (!acid && ph < acid_search_below && oxidation->reactants->contains(hydroxide_ion))
            continue;
        const double oxidation_potential = oxidation->potential(t);

        Stuff scratch(*this, 0.0, PortionMode::half_redox);
        scratch.add_missing_products(*oxidation);
        for (Reaction* reaction : reaction_index.combined_matches(scratch.candidates(false), half_redox_combination_size))
            scratch.add_reaction(reaction);

        for (const StuffReaction& record : scratch.reactions) {
            if (record.reaction->kind != reduction_kind)
                continue;
            const auto* reduction = static_cast<const ElectrodeReaction*>(record.reaction);
            if (reduction->electrons == 0)
                continue;
            // A reduction that uses up hydrogen ions needs an acid mixture.
            if (acid && ph > alkaline_search_above && reduction->reactants->contains(hydrogen_ion))
                continue;
            if (!reduction->conditions_met(*this))
                continue;
            const double e = oxidation_potential + reduction->potential(t);
            (is_disproportionation(*oxidation, *reduction) ? with_itself : between_two).offer(e, oxidation, reduction);
        }
    }
    const BestPair& best = between_two.oxidation ? between_two : with_itself;
    if (!best.oxidation)
        return;
    auto combined = std::make_shared<RedoxReaction>(*best.oxidation, *best.reduction);
    redox_potential = combined->potential_at(t);
    reactions.push_back(StuffReaction::owning(std::move(combined)));
}

}  // namespace chemistry
