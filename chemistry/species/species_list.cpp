#include "chemistry/species/species_list.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

#include "chemistry/database/chem_audit.h"
#include "chemistry/constants.h"
#include "chemistry/species/ion_pairs.h"
#include "chemistry/species/well_known_species.h"
#include "chemistry/mixture/stuff.h"

namespace chemistry {

namespace {

// g below which an entry is too little to list.
constexpr double listed_mass = 2e-6;
// A source entry is listed from this strength up.
constexpr double listed_source_strength = 0.01;
// mol/L from which the ions of a salt the previous list showed pair again.
constexpr double kept_salt_concentration = 2e-6;
// mol of an ion still left to pair.
constexpr double pairable_amount = 2e-8;
// A list's mixture above this temperature (K) counts as heated for the audit.
constexpr double heated_temperature = 400.0;

bool fed_by_source(const StuffComponent& entry)
{
    return entry.source_lump != nullptr || entry.is_source;
}

// What a source entry lists: present before the step, and present with what
// the step made of it after.
double source_amount(const StuffComponent& entry, ListTime time)
{
    return time == ListTime::before_step ? 1.0 : entry.step_value + 1.0;
}

bool opposite_charges(const Species* a, const Species* b)
{
    return (a->charge > 0 && b->charge < 0) || (a->charge < 0 && b->charge > 0);
}

}  // namespace

ListedSpecies::ListedSpecies(const StuffComponent& entry, double& amount, ListTime time)
    : kind(entry.species->phase),
      amount(std::exchange(amount, 0.0)),
      species(entry.species),
      molar_mass(entry.species->molar_mass),
      shown_species(entry.species)
{
    if (entry.source_lump && entry.species->phase != Phase::solid_compound) {
        source_lump = entry.source_lump;
        this->amount = time == ListTime::before_step ? 1.0 : entry.step_value / molar_mass + 1.0;
    }
    first_amount = this->amount;
}

ListedSpecies::ListedSpecies(const StuffComponent& first, const StuffComponent& second, double& first_remaining,
                             double& second_remaining)
    : kind(Phase::aqueous), species(first.species), second_species(second.species)
{
    int z = std::abs(first.species->charge);
    int w = std::abs(second.species->charge);
    int g = std::gcd(z, w);
    // One formula unit balances the charges with the fewest ions.
    double p = w / g;
    double q = z / g;
    amount = std::min(first_remaining / p, second_remaining / q);
    first_amount = amount * p;
    second_amount = amount * q;
    first_remaining -= first_amount;
    second_remaining -= second_amount;
    molar_mass = p * first.species->molar_mass + q * second.species->molar_mass;
    shown_species = find_ion_pair(static_cast<std::size_t>(first.species->index),
                                  static_cast<std::size_t>(second.species->index));
}

double ListedSpecies::volume(double temperature) const
{
    if (is_salt())
        return 0.0;
    if (kind == Phase::gas)
        return amount * molar_gas_volume(temperature);
    // Water as its mixture counts it, a gram a cm³: the table and the
    // mixture give one volume for one water.
    if (species == water_liquid)
        return amount * molar_mass;
    return amount * molar_mass / species->density(density_temperature);
}

double ListedSpecies::concentration(double volume) const
{
    if (kind != Phase::aqueous || !(volume > 0.0))
        return 0.0;
    return amount / volume * 1000.0;
}

double ListedSpecies::gas_volume_stp() const
{
    return kind == Phase::gas ? amount * molar_gas_volume_at_0c : 0.0;
}

SpeciesList::SpeciesList(const VesselHost& vessel, ListTime time, ListKind list_kind, Stuff* liquid, Stuff* gas)
    : kind_(list_kind)
{
    items_.reserve((liquid ? liquid->entries.size() : 0) + (gas ? gas->entries.size() : 0));
    if (liquid)
        list_liquid(*liquid, time, vessel.previous_species_list(list_kind));
    if (gas)
        list_gas(*gas, liquid, time);
    if (vessel.show_verification() && liquid && chem_audit) {
        std::vector<std::string> formulas;
        for (const ListedSpecies& entry : items_)
            if (entry.shown_species)
                formulas.push_back(entry.shown_species->formula);
        chem_audit->collect_audited(formulas, liquid->temperature() > heated_temperature, audit_names);
    }
}

void SpeciesList::list_liquid(const Stuff& liquid, ListTime time, const SpeciesList* previous)
{
    std::vector<double> remaining;
    remaining.reserve(liquid.entries.size());
    for (const StuffComponent& entry : liquid.entries)
        remaining.push_back(fed_by_source(entry) ? source_amount(entry, time)
                                                 : entry.mass / entry.species->molar_mass);

    // A molecular list names the uncharged species directly; the ions wait to
    // be paired into salts.
    for (std::size_t i = 0; i < liquid.entries.size(); ++i) {
        const StuffComponent& entry = liquid.entries[i];
        bool listed_here = kind_ == ListKind::ionic || entry.species->charge == 0;
        bool enough = entry.mass > listed_mass || (fed_by_source(entry) && entry.source_strength > listed_source_strength);
        if (listed_here && enough)
            add(ListedSpecies(entry, remaining[i], time));
    }
    if (kind_ == ListKind::molecular)
        pair_salts(liquid, remaining, previous);
}

void SpeciesList::pair_salts(const Stuff& liquid, std::vector<double>& remaining, const SpeciesList* previous)
{
    const auto& entries = liquid.entries;
    // Salts the user saw last time keep their ions together, so the listing
    // does not swap partners from one tick to the next.
    std::vector<std::pair<const Species*, const Species*>> kept;
    if (previous)
        for (const ListedSpecies& entry : previous->items_)
            if (entry.is_salt())
                kept.emplace_back(entry.species, entry.second_species);
    for (const auto& [first_ion, second_ion] : kept)
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (entries[j].species != first_ion || !(entries[j].concentration > kept_salt_concentration))
                continue;
            for (std::size_t i = j + 1; i < entries.size(); ++i)
                if (entries[i].species == second_ion && entries[i].concentration > kept_salt_concentration)
                    add(ListedSpecies(entries[j], entries[i], remaining[j], remaining[i]));
        }

    for (bool paired = true; paired;) {
        paired = false;
        for (std::size_t j = 0; j < entries.size(); ++j) {
            if (entries[j].species->charge == 0)
                continue;
            for (std::size_t i = j + 1; i < entries.size() && remaining[j] > pairable_amount; ++i) {
                if (!opposite_charges(entries[j].species, entries[i].species) || !(remaining[i] > pairable_amount))
                    continue;
                add(ListedSpecies(entries[j], entries[i], remaining[j], remaining[i]));
                paired = true;
            }
        }
    }
}

void SpeciesList::list_gas(const Stuff& gas, const Stuff* liquid, ListTime time)
{
    for (const StuffComponent& entry : gas.entries) {
        double amount = entry.mass / entry.species->molar_mass;
        if (fed_by_source(entry))
            amount = liquid && liquid->contains(entry.species) ? 0.0 : source_amount(entry, time);
        if (amount > 0.0)
            add(ListedSpecies(entry, amount, time));
    }
}

const ListedSpecies* SpeciesList::item(int index) const
{
    if (index < 0 || index >= count())
        return nullptr;
    return &items_[static_cast<std::size_t>(index)];
}

bool SpeciesList::contains_species(const Species* species) const
{
    return std::any_of(items_.begin(), items_.end(),
                       [species](const ListedSpecies& entry) { return entry.shown_species == species; });
}

double SpeciesList::total_gas_volume_stp() const
{
    double total = 0.0;
    for (const ListedSpecies& entry : items_)
        total += entry.gas_volume_stp();
    return total;
}

double SpeciesList::total_liquid_mass() const
{
    double total = 0.0;
    for (const ListedSpecies& entry : items_)
        if (entry.kind == Phase::liquid)
            total += entry.amount * entry.molar_mass;
    return total;
}

}  // namespace chemistry
