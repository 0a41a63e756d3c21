#pragma once
// What a vessel holds, as the information bar and the vessel panel list it: the
// species of its liquid and gas mixtures with their amounts, either ion by ion
// (the ionic list) or with the ions of the liquid combined into salts (the
// molecular list). The chemistry pass builds one of each before and one after
// every step of the described vessel; the equations derived from the reactions
// of the step are checked against them (equation_derivation.h).
//
// Amounts are in mol (formula units for a salt). An entry fed by a continuous
// source (a lump's surface, a vapour) lists 1.0 before the step and 1.0 + what
// the step made of it after, so that a source always counts as present.

#include <string>
#include <vector>

#include "chemistry/mixture/hosts.h"
#include "chemistry/species/species.h"

namespace chemistry {

class LumpHost;
class Stuff;
struct StuffComponent;

// Which list is built: before or after the chemistry step.
enum class ListTime { before_step, after_step };

class ListedSpecies {
public:
    // A species of a mixture entry; takes `amount` and leaves 0 in it.
    ListedSpecies(const StuffComponent& entry, double& amount, ListTime time);
    // A salt of two oppositely charged ions, as many formula units as the
    // remaining amounts give; what it uses is taken from both.
    ListedSpecies(const StuffComponent& first, const StuffComponent& second, double& first_remaining,
                  double& second_remaining);

    bool is_salt() const { return second_species != nullptr; }
    // cm³ at temperature T (K): 0 for a salt, the gas volume for a gas, water
    // a gram a cm³ as its mixture counts it, else mass over density.
    double volume(double temperature) const;
    // mol/L in that volume (cm³) of a solute; 0 for other kinds.
    double concentration(double volume) const;
    // cm³ at 0 °C of a gas, 0 otherwise.
    double gas_volume_stp() const;

    // The species' phase; aqueous for a salt.
    Phase kind = Phase::aqueous;
    double amount = 0.0;
    // For a salt its first ion.
    const Species* species = nullptr;
    // For a salt the mol of each ion used; otherwise first_amount is amount.
    double first_amount = 0.0;
    const Species* second_species = nullptr;
    double second_amount = 0.0;
    // g/mol; for a salt of one formula unit.
    double molar_mass = 0.0;
    // What the entry shows: the species, or the ion-pair species of the salt.
    const Species* shown_species = nullptr;
    // The lump that feeds a source entry, or null.
    LumpHost* source_lump = nullptr;
};

class SpeciesList {
public:
    // Lists the liquid mixture (or null) and the gas mixture (or null) of the
    // vessel, which gives the salts of its previous list of the same kind and
    // whether to collect the audited reaction types.
    SpeciesList(const VesselHost& vessel, ListTime time, ListKind list_kind, Stuff* liquid, Stuff* gas);

    void add(ListedSpecies entry) { items_.push_back(entry); }
    int count() const { return static_cast<int>(items_.size()); }
    // The entry at that index, or null outside 0 … count − 1.
    const ListedSpecies* item(int index) const;
    const std::vector<ListedSpecies>& items() const { return items_; }
    // Some entry shows that species.
    bool contains_species(const Species* species) const;
    // cm³ at 0 °C of the gas entries.
    double total_gas_volume_stp() const;
    // g of the liquid entries.
    double total_liquid_mass() const;

    ListKind kind() const { return kind_; }
    // The audited reaction types the listed substances could undergo.
    std::vector<std::string> audit_names;

private:
    void list_liquid(const Stuff& liquid, ListTime time, const SpeciesList* previous);
    void list_gas(const Stuff& gas, const Stuff* liquid, ListTime time);
    // The salts of the remaining ions: first the pairs the previous list
    // showed, then any pair of opposite charges, until nothing more pairs.
    void pair_salts(const Stuff& liquid, std::vector<double>& remaining, const SpeciesList* previous);

    ListKind kind_;
    std::vector<ListedSpecies> items_;
};

}  // namespace chemistry
