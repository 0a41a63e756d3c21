// The mixture's upkeep: entries, totals, classification, temperature and the
// measures that reactions and conditions read.

#include <cmath>
#include <utility>

#include "chemistry/constants.h"
#include "chemistry/species/species.h"
#include "chemistry/species/species_set.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace chemistry {

namespace {

// Below this mass (g) an addition counts as the appearance of the species.
constexpr double appearance_mass = 1e-7;
// Phase changes consider only species present above this mass, g.
constexpr double phase_change_mass = 1e-6;
// Sources weaker than this are dropped with the traces.
constexpr double weak_source = 0.01;
// Molal constants of water, K per mol/L of dissolved species.
constexpr double boiling_point_elevation = 0.52;
constexpr double freezing_point_depression = 1.86;
// The display of a vessel follows its volume in steps of this many cm³.
constexpr double redraw_volume_step = 5.0;
// Starting value for change_up_temperature, high so that a transition found on the way replaces
// it; it stays in place when nothing present can change on heating.
constexpr double no_phase_change = 5000.0;
constexpr double brown_ring_ph = 4.0;

}  // namespace

// The two water ions count at whatever mass, because recalculate() finds hydrogen_index and
// hydroxide_index among counted entries. Other source entries are left out: their mass is a token
// or a layer, which would inflate the totals.
bool Stuff::counted(const StuffComponent& entry) const
{
    if (entry.species == hydrogen_ion || entry.species == hydroxide_ion)
        return true;
    return !entry.is_source && entry.mass >= trace_mass;
}

// Returns 1 when the species newly appears and 0 when it was already there or is being removed;
// solids follow the return rules of add_solid_mass() instead. A removal leaves its entry in the
// list, even at zero mass, until something like drop_traces() takes it out.
int Stuff::add_mass(const Species* species, double m, double p)
{
    if (species->phase == Phase::solid)
        return add_solid_mass(species, m);
    suspension_changed = true;
    StuffComponent* entry = find_entry(species);
    if (m < 0.0) {
        double d = -m;
        if (entry) {
            // Asking for more than is there empties the entry rather than making its mass
            // negative, and any removal from a bare trace empties it too.
            if (entry->mass < appearance_mass || entry->mass < d) {
                entry->mass = 0.0;
            } else {
                // Dissolving shrinks the particles with the mass they lose.
                if (species->phase == Phase::solid_compound && entry->mass > 0.0)
                    entry->particle_size *= (entry->mass - d) / entry->mass;
                // The particle factor above needs the mass before the loss, so the subtraction
                // comes last: 2 g losing 0.5 g scales the size by 0.75.
                entry->mass -= d;
            }
        }
        totals_current = false;
        return 0;
    }
    if (entry) {
        // Must be read before the mass is added, or a species that was a trace until now would not
        // be reported as appearing.
        int appeared = entry->mass < appearance_mass ? 1 : 0;
        // Coarser powder scales the size by the growth in mass, whatever p is: 0.5 g added to 1 g
        // gives a factor of 1.5. An emptied powder has no old size worth keeping and takes p, like
        // the other phases.
        if (species->phase == Phase::solid_compound && entry->mass > 0.0) {
            // Finer powder takes over; coarser powder grows the particles.
            if (p <= entry->particle_size)
                entry->particle_size = p;
            else
                entry->particle_size *= (entry->mass + m) / entry->mass;
        } else {
            entry->particle_size = p;
        }
        entry->mass += m;
        totals_current = false;
        return appeared;
    }
    int index = append_entry({.species = species, .mass = m, .particle_size = p});
    // The index is set at once because classify() reads water_index before recalculate() searches
    // for it again.
    if (species == water_liquid)
        water_index = index;
    else if (species == hydrogen_ion)
        hydrogen_index = index;
    else if (species == hydroxide_ion)
        hydroxide_index = index;
    totals_current = false;
    return 1;
}

double Stuff::mass_of(const Species* species) const
{
    const StuffComponent* entry = find_entry(species);
    return entry ? entry->mass : 0.0;
}

bool Stuff::is_water_entry(int index) const
{
    return index == water_index || index == hydrogen_index || index == hydroxide_index;
}

// Returns 1 if an entry was removed. The walk ends at the first source entry, so traces behind it
// survive.
int Stuff::drop_traces()
{
    int removed = 0;
    std::size_t i = 0;
    while (i < entries.size()) {
        const StuffComponent& entry = entries[i];
        // Source entries and everything after them are kept.
        if (entry.is_source)
            break;
        // Zero mass goes even for water and its ions. A trace above zero stays if it is a strong
        // enough source or one of the three water entries.
        if (entry.mass != 0.0 &&
            (entry.mass >= trace_mass || entry.source_strength >= weak_source || is_water_entry(static_cast<int>(i)))) {
            ++i;
            continue;
        }
        // The position is not advanced after a removal, since another entry now stands there and
        // still has to be checked.
        remove_entry(i);
        removed = 1;
    }
    if (removed)
        find_indexes();
    return removed;
}

// Totals, reactions, phase changes and kind are worked out while the liquid is still present, and
// in this order: find_phase_changes() reads the reaction records and the total concentration.
// Liquids and powders then go, while aqueous, gas and solid entries stay.
void Stuff::remove_liquid_species()
{
    recalculate();
    find_reactions(true);
    find_phase_changes();
    classify();
    std::size_t i = 0;
    while (i < entries.size()) {
        Phase phase = entries[i].species->phase;
        if (phase == Phase::liquid || phase == Phase::solid_compound)
            remove_entry(i);
        else
            ++i;
    }
    find_indexes();
}

void Stuff::recalculate()
{
    if (totals_current)
        return;
    // Set before the work, so a call arriving during this pass returns at once unless something
    // has cleared the flag again.
    totals_current = true;
    if (entries.empty())
        return;
    volume = mass = heat_capacity = 0.0;
    // Has to run before water_index is reset below: with the index at -1, classify() could not
    // recognise a solution.
    classify();
    has_gas = has_liquid = false;
    water_index = hydrogen_index = hydroxide_index = -1;
    if (kind == MixtureKind::gas) {
        recalculate_gas();
        return;
    }

    double liquid_volume = 0.0;
    for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
        const StuffComponent& entry = entries[i];
        if (!counted(entry))
            continue;
        const Species& s = *entry.species;
        double m = entry.mass;
        mass += m;
        heat_capacity += s.specific_heat * m;
        if (entry.species == water_liquid) {
            has_liquid = true;
            water_index = i;
            // Water counts as 1 g per cm³, so its mass serves directly as its volume.
            volume += m;
            liquid_volume += m;
            continue;
        }
        switch (s.phase) {
        case Phase::gas:
            has_gas = true;
            break;
        case Phase::liquid: {
            has_liquid = true;
            double v = m / s.density(density_temperature);
            volume += v;
            liquid_volume += v;
            break;
        }
        // Dissolved species add mass and heat capacity but no volume.
        case Phase::aqueous:
            has_liquid = true;
            if (entry.species == hydrogen_ion)
                hydrogen_index = i;
            else if (entry.species == hydroxide_ion)
                hydroxide_index = i;
            break;
        // Powder raises the level in the vessel but stays out of liquid_volume, so it does not
        // dilute what is dissolved.
        case Phase::solid_compound:
            volume += m / s.density(density_temperature);
            break;
        case Phase::solid:
            break;
        }
    }

    // Cleared for every entry first, since the loop below skips some and would leave them with old
    // values.
    for (StuffComponent& entry : entries)
        entry.concentration = 0.0;
    total_concentration = 0.0;
    if (liquid_volume > 1e-7 && !is_gas) {
        for (int i = 0; i < static_cast<int>(entries.size()); ++i) {
            StuffComponent& entry = entries[i];
            if (entry.is_source)
                continue;
            Phase phase = entry.species->phase;
            bool water_ion = i == hydrogen_index || i == hydroxide_index;
            bool aqueous = phase == Phase::aqueous;
            if (!water_ion && !(aqueous && entry.mass > trace_mass) && phase != Phase::liquid)
                continue;
            // Grams, g/mol and cm³ give mol/L through the factor 1000: 5 g at 50 g/mol in 100 cm³
            // is 5 / (50 * 100) * 1000 = 1 mol/L.
            entry.concentration = entry.mass / (entry.species->molar_mass * liquid_volume) * 1000.0;
            // Liquids, water included, stay out of this sum, because it drives the shift of
            // water's boiling and freezing points.
            if (aqueous)
                total_concentration += entry.concentration;
        }
    }

    // Needs the indexes and concentrations set above, and adjusts the ions' masses and the totals
    // itself. Its heat goes to the vessel if there is one.
    double neutralisation_heat = balance_water_ions();
    VesselHost* holder = vessel();
    if (holder)
        holder->add_heat(neutralisation_heat);
    ph_undefined = std::isnan(ph);
    if (std::abs(volume - drawn_volume) >= redraw_volume_step && holder && !is_gas)
        holder->queue_redraw();
    if (suspension_changed)
        update_sediment();
    else
        settle();
    if (owner)
        owner->redraw();
    update_conductivity();
}

// Adds to sums that recalculate() has just set to zero. Volume is moles times the molar volume at
// the present temperature, so 4 g at 2 g/mol takes two molar volumes.
void Stuff::recalculate_gas()
{
    double molar_volume = molar_gas_volume(temperature());
    for (const StuffComponent& entry : entries) {
        if (!counted(entry))
            continue;
        double m = entry.mass;
        mass += m;
        heat_capacity += entry.species->specific_heat * m;
        volume += m / entry.species->molar_mass * molar_volume;
    }
    has_gas = true;
    has_liquid = false;
}

// Sets is_gas but does not clear it, so a gas space stays a gas when lumps or chunks add solid
// source entries to it. An empty list also passes as all gases.
void Stuff::classify()
{
    bool only_gases = true;
    for (const StuffComponent& entry : entries)
        if (entry.species->phase != Phase::gas)
            only_gases = false;
    if (only_gases)
        is_gas = true;
    if (is_gas) {
        kind = MixtureKind::gas;
        return;
    }
    double liquid_mass = 0.0;
    double powder_mass = 0.0;
    for (const StuffComponent& entry : entries) {
        if (entry.mass < trace_mass)
            continue;
        switch (entry.species->phase) {
        case Phase::aqueous:
            // One dissolved species of at least trace mass beside water settles the kind, however
            // much powder there is.
            if (water_index >= 0) {
                kind = MixtureKind::solution;
                return;
            }
            break;
        case Phase::liquid:
            liquid_mass += entry.mass;
            break;
        case Phase::solid_compound:
            powder_mass += entry.mass;
            break;
        case Phase::gas:
        case Phase::solid:
            break;
        }
    }
    // Equal masses count as solid, including none of either: 30 g of powder in 50 g of liquid is a
    // liquid, 50 g in 50 g a solid.
    kind = powder_mass < liquid_mass ? MixtureKind::liquid : MixtureKind::solid;
    if (owner)
        owner->redraw();
}

// Reads the concentrations, so recalculate() calls it last, after the water ions are balanced. Two
// singly charged ions at 0.1 mol/L with conductivities 50 and 76 sum to 12.6, which is 1.26 S/m.
void Stuff::update_conductivity()
{
    double sum = 0.0;
    for (const StuffComponent& entry : entries) {
        const Species& s = *entry.species;
        if (s.phase == Phase::aqueous)
            sum += std::abs(s.charge * s.conductivity * entry.concentration);
    }
    // The database gives each ion's limiting conductivity in S cm²/mol and the
    // concentrations are in mol/L: Σ λc is then in S cm²/L, and 1 S cm²/L is
    // 0.1 S/m.
    conductivity = 0.1 * sum;
}

// In a vessel the temperature follows from the heat it holds, so changing it means adding heat
// there; own_temperature applies only without a vessel.
double Stuff::temperature() const
{
    if (VesselHost* holder = vessel())
        return holder->heat_content() / holder->heat_capacity();
    return own_temperature;
}

// Picks the lowest transition on heating and the highest on cooling among species present, as
// these are met first. Heating records count even when inactive, cooling ones only when active.
// With no heating candidate change_up_species stays null, and boil_step() then does nothing.
void Stuff::find_phase_changes()
{
    auto present = [this](const Species* s) {
        for (const StuffComponent& entry : entries)
            if (entry.species == s && entry.mass > phase_change_mass)
                return true;
        return false;
    };
    change_up_species = nullptr;
    change_up_temperature = no_phase_change;
    double highest_down = 0.0;
    for (const StuffReaction& record : reactions) {
        if (!record.phase_change)
            continue;
        const PhaseChange& change = *record.phase_change;
        double t = change.transition_temperature;
        if (change.on_heating) {
            // Takes the value before the shift for dissolved species, and from each heating
            // record, whether or not its reactant is present.
            last_meltboil_temperature = t;
            // Water as reactant boils and as product has melted: 2 mol/L dissolved raises boiling
            // by 1.04 K and lowers melting by 3.72 K.
            if (change.reactant == water_liquid)
                t += boiling_point_elevation * total_concentration;
            if (change.product == water_liquid)
                t -= freezing_point_depression * total_concentration;
            if (change_up_temperature > t && present(change.reactant)) {
                change_up_temperature = t;
                change_up_species = change.reactant;
                change_up_product = change.product;
                change_up_heat = change.enthalpy_change;
                change_up_is_boiling = change.gas_product;
            }
        } else if (record.active) {
            // On cooling the roles swap: water as reactant freezes, as product it condenses.
            if (change.reactant == water_liquid)
                t -= freezing_point_depression * total_concentration;
            if (change.product == water_liquid)
                t += boiling_point_elevation * total_concentration;
            if (t > highest_down && present(change.reactant)) {
                highest_down = t;
                change_down_is_freezing = !change.gas_reactant;
            }
        }
    }
}

bool Stuff::shows_brown_ring() const
{
    return water_index >= 0 && ph_now <= brown_ring_ph && contains(iron2_ion) && contains(sulphate_ion) &&
           contains(nitrate_ion);
}

// Multiplies each concentration raised to its exponent: 0.1 mol/L once and 0.2 mol/L squared give
// 0.004. Unused slots take a null species or exponent 0 and leave the product unchanged.
double Stuff::concentration_product(const Species* s1, int e1, const Species* s2, int e2, const Species* s3,
                                    int e3) const
{
    double product = 1.0;
    for (auto [s, e] : {std::pair{s1, e1}, std::pair{s2, e2}, std::pair{s3, e3}}) {
        // The solvent's activity is 1.
        if (e == 0 || !s || s->name == "water")
            continue;
        // A product not yet there has no concentration: a salt starts to
        // dissolve into water that holds none of its ions.
        const StuffComponent* entry = find_entry(s);
        if (!entry)
            return 0.0;
        double factor = std::pow(entry->concentration, e);
        if (factor == 0.0)
            return 0.0;
        product *= factor;
    }
    return product;
}

// The third term is the divisor, so 0.1 * 0.2 / 0.01 gives 2. Unlike in concentration_product(),
// water is not skipped, and an absent species gives 0 even with exponent 0.
double Stuff::concentration_quotient(const Species* s1, int e1, const Species* s2, int e2, const Species* s3,
                                     int e3) const
{
    auto term = [this](const Species* s, int e) {
        const StuffComponent* entry = find_entry(s);
        return entry ? std::pow(entry->concentration, e) : 0.0;
    };
    double a = term(s1, e1);
    if (a == 0.0)
        return 0.0;
    double b = term(s2, e2);
    if (b == 0.0)
        return 0.0;
    double c = term(s3, e3);
    // A huge value replaces division by zero. The numerator was tested first, so a quotient with
    // both parts zero is 0.
    if (c == 0.0)
        return 1e20;
    return a * b / c;
}

// Finds the most concentrated ion charged opposite to sign that is in neither set. Neutral species
// are passed over, a tie keeps the earlier entry, and null means no such ion has a concentration
// above zero.
const Species* Stuff::strongest_counter_ion(int sign, const SpeciesSet& left, const SpeciesSet& right) const
{
    const Species* strongest = nullptr;
    double best = 0.0;
    for (const StuffComponent& entry : entries) {
        const Species* s = entry.species;
        if (!s || s->charge * sign >= 0 || left.contains(s) || right.contains(s))
            continue;
        if (entry.concentration > best) {
            best = entry.concentration;
            strongest = s;
        }
    }
    return strongest;
}

}  // namespace chemistry
