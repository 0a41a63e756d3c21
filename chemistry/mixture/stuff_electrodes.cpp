// Electrode potentials of cells: which half-reactions run at the electrodes of
// a mixture, the EMF they give and the resistance of the solution between them.

#include <algorithm>
#include <cmath>

#include "chemistry/reactions/electrode_reaction.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace chemistry {

namespace {

// Below this conductance a solution carries no useful current.
constexpr double least_conductance = 2.5e-7;
// The resistance a split cell reports while its partner half-cell is missing.
constexpr double open_bridge_resistance = 5e99;
// Surface assumed for an electrode whose species is not among the reactants or
// products (an inert electrode).
constexpr double inert_surface = 100.0;

// These ions can earn a record preference at an oxidation; is_noble_metal_ion() does the same for
// a reduction.
bool is_halide(const Species* s)
{
    return s == chloride_ion || s == iodide_ion || s == bromide_ion;
}

bool is_noble_metal_ion(const Species* s)
{
    return s == gold_ion || s == silver_ion || s == copper1_ion || s == lead_ion;
}

// The best record found at an electrode, before the solution's resistance.
struct Candidate {
    // Position in the mixture's `reactions`; -1 means that no record fits, and callers test this
    // before using the other fields.
    int index = -1;
    double potential = 0.0;
    double surface = 0.0;
};

enum class HalfKind { reduction, oxidation };

bool is_of(HalfKind half, ReactionKind kind)
{
    if (half == HalfKind::reduction)
        return kind == ReactionKind::electrode_in_acid || kind == ReactionKind::electrode_in_alkali;
    return kind == ReactionKind::electrode_in_acid_reverse || kind == ReactionKind::electrode_in_alkali_reverse;
}

// A record with preference (a concentrated halide or noble-metal ion) wins over
// every record without; among equals the highest potential, the first on a tie.
Candidate best_half(const Stuff& stuff, HalfKind half, const LumpHost* electrode)
{
    Candidate best;
    bool preferred_seen = false;
    int mode = half == HalfKind::reduction ? 0 : 1;
    for (std::size_t i = 0; i < stuff.reactions.size(); ++i) {
        const StuffReaction& record = stuff.reactions[i];
        // The null test must stay first, since the kind is read through the pointer.
        if (!record.reaction || !is_of(half, record.reaction->kind) || record.reaction->has_gas_reactant)
            continue;
        double potential = 0.0;
        double surface = 0.0;
        bool preference = false;
        if (!record.electrode_match(mode, electrode, stuff, potential, surface, preference))
            continue;
        // The first preferred record discards the best so far, whatever its potential: a plain 1.2
        // gives way to a preferred 0.5. From then on plain records are skipped and only a
        // preferred one above 0.5 can replace it.
        if (preference && !preferred_seen) {
            preferred_seen = true;
            best = Candidate{};
        } else if (!preference && preferred_seen) {
            continue;
        }
        // The index test lets a first record with a negative potential be chosen; without it, such
        // a record would lose to the initial 0.0.
        if (best.index < 0 || potential > best.potential)
            best = Candidate{static_cast<int>(i), potential, surface};
    }
    return best;
}

HalfCell with_resistance(const Stuff& stuff, const Candidate& best)
{
    HalfCell result;
    if (best.index < 0)
        return result;
    // The index is reported even if the solution conducts too poorly, in which case potential and
    // resistance keep their defaults.
    result.index = best.index;
    double g = stuff.ionic_conductance();
    if (g >= least_conductance && best.surface != 0.0) {
        result.potential = best.potential;
        // A conductance of 0.5 and a surface of 100 give 100 / 50 = 2.
        result.resistance = 100.0 / (g * best.surface);
    }
    return result;
}

// A null result makes electrode_match() turn down every record, because no species can then be the
// electrode's own.
const LumpHost* insertable_electrode(const CellHost& cell, int which)
{
    return cell.electrode_insertable(which) ? cell.electrode(which) : nullptr;
}

}  // namespace

// Decides whether this record can run at the electrode; `mode` is 0 for a reduction and 1 for an
// oxidation. The output arguments may already be changed when it returns false, so they count only
// after true.
bool StuffReaction::electrode_match(int mode, const LumpHost* electrode, const Stuff& stuff, double& potential,
                                    double& surface, bool& preference) const
{
    preference = false;
    surface = inert_surface;
    // A reduction that needs hot or concentrated solution does not run at an
    // electrode in a cold, dilute one either.
    if (mode == 0 && !static_cast<const ElectrodeReaction*>(reaction)->conditions_met(stuff))
        return false;
    const Species* own = nullptr;
    if (electrode) {
        // The electrode is tied to its species through the entry that names it as source lump.
        auto supplied = std::find_if(stuff.entries.begin(), stuff.entries.end(),
                                     [electrode](const StuffComponent& e) { return e.source_lump == electrode; });
        if (supplied != stuff.entries.end())
            own = supplied->species;
    }
    bool found = false;
    for (int i = 0; i < reactant_count; ++i) {
        const StuffComponent& entry = stuff.entries[reactant_entries[i]];
        const Species* s = entry.species;
        // One solid compound among the reactants rules the record out, even if the electrode's
        // species was already found.
        if (s->phase == Phase::solid_compound)
            return false;
        if (s == own) {
            found = true;
            surface = entry.source_strength;
        } else if ((s == hydrogen_ion && stuff.ph >= 7.0) || (s == hydroxide_ion && stuff.ph <= 7.0)) {
            // As reactants, hydrogen ions need a pH below 7 and hydroxide ions one above 7; at
            // exactly 7.0 both are refused.
            return false;
        }
        if ((mode == 1 && is_halide(s)) || (mode == 0 && is_noble_metal_ion(s)))
            preference = entry.concentration >= 1.0;
    }
    // The products are searched only if the electrode is not itself consumed, as when an ion is
    // deposited on its own metal.
    if (!found) {
        for (int i = 0; i < product_count; ++i) {
            const StuffComponent& entry = stuff.entries[product_entries[i]];
            const Species* s = entry.species;
            if (s == own) {
                found = true;
                surface = entry.source_strength;
            } else if ((s == hydrogen_ion && stuff.ph > 7.0001) || (s == hydroxide_ion && stuff.ph < 6.999)) {
                // Unlike for reactants, there is a narrow band around neutral: at pH 7.0 both ions
                // are accepted as products.
                return false;
            }
        }
        if (!found)
            return false;
    }
    // At the standard value: the cell shows the textbook EMF whatever the
    // temperature and concentrations.
    if (is_of(HalfKind::reduction, reaction->kind) || is_of(HalfKind::oxidation, reaction->kind))
        potential = static_cast<const ElectrodeReaction*>(reaction)->standard_potential;
    return true;
}

// A relative measure, the sum of charge times concentration. The absolute value keeps anions from
// cancelling cations: 0.1 of a +1 ion and 0.1 of a -1 ion give 0.2. Uncharged solutes add nothing.
double Stuff::ionic_conductance() const
{
    double g = 0.0;
    for (const StuffComponent& entry : entries)
        if (entry.species->phase == Phase::aqueous && entry.mass > 0.0)
            g += std::abs(entry.species->charge * entry.concentration);
    return g;
}

HalfCell Stuff::best_reduction(const LumpHost* electrode) const
{
    return with_resistance(*this, best_half(*this, HalfKind::reduction, electrode));
}

HalfCell Stuff::best_oxidation(const LumpHost* electrode) const
{
    return with_resistance(*this, best_half(*this, HalfKind::oxidation, electrode));
}

// This mixture supplies the reduction at `first` and `second_stuff` the oxidation at `second`;
// both may be the same mixture. If either half is missing or no current can flow, the pair keeps
// its defaults.
ElectrodePair Stuff::pair_potential(const LumpHost* first, const LumpHost* second, const Stuff& second_stuff) const
{
    ElectrodePair pair;
    Candidate reduction = best_half(*this, HalfKind::reduction, first);
    Candidate oxidation = best_half(second_stuff, HalfKind::oxidation, second);
    if (reduction.index < 0 || oxidation.index < 0)
        return pair;
    double g = ionic_conductance();
    // Of two solutions the poorer conductor limits the current.
    if (&second_stuff != this)
        g = std::min(g, second_stuff.ionic_conductance());
    if (g < least_conductance || reduction.surface == 0.0 || oxidation.surface == 0.0)
        return pair;
    // The potentials are added as they stand, because the oxidation comes from a reverse record
    // with a potential of its own.
    pair.emf = reduction.potential + oxidation.potential;
    // Both surfaces count: a conductance of 0.2 with surfaces of 100 and 50 gives 10000 / 1000 =
    // 10.
    pair.resistance = 10000.0 / (g * reduction.surface * oxidation.surface);
    pair.oxidation_index = oxidation.index;
    pair.reduction_index = reduction.index;
    return pair;
}

void Stuff::update_electrodes()
{
    VesselHost* holder = vessel();
    CellHost* cell = holder ? holder->cell() : nullptr;
    if (!cell)
        return;
    if (!cell->is_split()) {
        const LumpHost* first = insertable_electrode(*cell, 0);
        const LumpHost* second = insertable_electrode(*cell, 1);
        // Forward means reduction at electrode 0 and oxidation at electrode 1; swapping the
        // arguments gives the reverse direction.
        ElectrodePair forward = pair_potential(first, second, *this);
        ElectrodePair backward = pair_potential(second, first, *this);
        cell->forward_emf = forward.emf;
        cell->forward_resistance = forward.resistance;
        cell->forward_oxidation_index = forward.oxidation_index;
        cell->forward_reduction_index = forward.reduction_index;
        cell->reverse_emf = backward.emf;
        cell->reverse_resistance = backward.resistance;
        cell->reverse_oxidation_index = backward.oxidation_index;
        cell->reverse_reduction_index = backward.reduction_index;
        return;
    }
    const CellHost* first_half = document_host().first_half_cell();
    if (!first_half || !document_host().second_half_cell()) {
        // With a half-cell missing the circuit is open: no EMF, a huge resistance, and -1 in all
        // four indices so that no old reaction stays selected.
        cell->forward_emf = cell->reverse_emf = 0.0;
        cell->forward_resistance = cell->reverse_resistance = open_bridge_resistance;
        cell->forward_reduction_index = cell->forward_oxidation_index = -1;
        cell->reverse_oxidation_index = cell->reverse_reduction_index = -1;
        return;
    }
    // Each half-cell supplies its own half of each direction; the circuit adds
    // the two halves.
    const LumpHost* electrode = cell->electrode_insertable(0) ? cell->electrode(0) : cell->electrode(1);
    bool is_first = cell == first_half;
    HalfCell reduction = best_reduction(electrode);
    HalfCell oxidation = best_oxidation(electrode);
    // The first half-cell reduces in the forward direction and the second in the reverse one, so
    // their results complement each other. The index of the half that the partner supplies is set
    // to -1 in each direction.
    if (is_first) {
        cell->forward_emf = reduction.potential;
        cell->forward_resistance = reduction.resistance;
        cell->forward_reduction_index = reduction.index;
        cell->forward_oxidation_index = -1;
        cell->reverse_emf = oxidation.potential;
        cell->reverse_resistance = oxidation.resistance;
        cell->reverse_oxidation_index = oxidation.index;
        cell->reverse_reduction_index = -1;
    } else {
        cell->reverse_emf = reduction.potential;
        cell->reverse_resistance = reduction.resistance;
        cell->reverse_reduction_index = reduction.index;
        cell->reverse_oxidation_index = -1;
        cell->forward_emf = oxidation.potential;
        cell->forward_resistance = oxidation.resistance;
        cell->forward_oxidation_index = oxidation.index;
        cell->forward_reduction_index = -1;
    }
}

}  // namespace chemistry
