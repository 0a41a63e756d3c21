/*
 * Turns a species list into text and figures for display. Both the one-line summary and the table
 * name entries through listed_name, but they treat repeats differently: the line keeps the first
 * entry of a name and ignores the rest, while the table adds up entries that share name and phase.
 * For a lump the table takes the mass from the lump itself and derives amount and volume from
 * that.
 */
#include "apparatus/vessels/contents_table.h"

#include <algorithm>

#include "apparatus/solids/lump.h"
#include "chemistry/constants.h"
#include "chemistry/species/species.h"

namespace apparatus {

namespace {

// Amounts below this are not worth naming.
constexpr double least_named_amount = 0.00001;

// Grams of a row: a lump's own of what it supplies (its metal, or what coats
// it), else the listed amount's.
double listed_mass(const chemistry::ListedSpecies& entry)
{
    const auto* surface = dynamic_cast<const LumpSurface*>(entry.source_lump);
    if (!surface || !surface->lump)
        return entry.amount * entry.molar_mass;
    const Lump& lump = *surface->lump;
    const double held = lump.amount_of(entry.species);
    // The lump's own species is already held in grams; a coating is held in moles and needs its
    // molar mass.
    return entry.species == lump.lump_species ? held : held * entry.molar_mass;
}

}  // namespace

std::string listed_name(const chemistry::ListedSpecies& entry, bool formulas)
{
    const chemistry::Species* species = entry.shown_species ? entry.shown_species : entry.species;
    // An entry without any species gets an empty name instead of a null access.
    if (!species)
        return {};
    return formulas ? species->display_formula() : species->name;
}

std::string contents_line(const chemistry::SpeciesList& list, bool formulas)
{
    struct Named {
        std::string name;
        double amount;
    };
    std::vector<Named> collected;
    // The limit counts entries before the filter below, so traces and repeats use up places too.
    const int considered = std::min(list.count(), most_contents_entries);
    for (int i = 0; i < considered; ++i) {
        const chemistry::ListedSpecies& entry = *list.item(i);
        std::string name = listed_name(entry, formulas);
        // A repeated name does not add to the amount: 0.2 followed by 0.5 of the same name is
        // still ranked at 0.2.
        if (entry.amount < least_named_amount ||
            std::any_of(collected.begin(), collected.end(), [&name](const Named& n) { return n.name == name; }))
            continue;
        auto before = std::find_if(collected.begin(), collected.end(),
                                   [&entry](const Named& n) { return n.amount < entry.amount; });
        collected.insert(before, Named{std::move(name), entry.amount});
    }
    std::string line;
    for (const Named& named : collected) {
        if (!line.empty())
            line += " , ";
        line += named.name;
    }
    return line;
}

std::vector<ContentsRow> contents_rows(const chemistry::SpeciesList& list, bool formulas, double temperature)
{
    std::vector<ContentsRow> rows;
    const double liquid_mass = list.total_liquid_mass();
    // The total covers the whole list, so a row's gas fraction stays right even when other rows no
    // longer fit.
    const double gas_total = list.total_gas_volume_stp();
    for (const chemistry::ListedSpecies& entry : list.items()) {
        const int code = static_cast<int>(entry.kind);
        const double mass = listed_mass(entry);
        ContentsRow row{listed_name(entry, formulas),
                        code == static_cast<int>(chemistry::Phase::solid_compound) ? 2 : code,
                        mass,
                        entry.source_lump ? mass / entry.molar_mass : entry.amount,
                        entry.source_lump ? mass / entry.species->density(chemistry::density_temperature)
                                          : entry.volume(temperature),
                        entry.concentration(liquid_mass),
                        // A list without gas gives every row none.
                        gas_total > 0.0 ? entry.gas_volume_stp() / gas_total : 0.0};
        auto same = std::find_if(rows.begin(), rows.end(), [&row](const ContentsRow& held) {
            return held.name == row.name && held.phase == row.phase;
        });
        if (same != rows.end()) {
            same->mass += row.mass;
            same->amount += row.amount;
            same->volume += row.volume;
            same->concentration += row.concentration;
            same->gas_fraction += row.gas_fraction;
        } else if (static_cast<int>(rows.size()) < most_table_rows) {
            rows.push_back(std::move(row));
        }
    }
    return rows;
}

}  // namespace apparatus
