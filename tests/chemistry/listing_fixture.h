#pragma once
// Ions, salts and a precipitate for the tests of the species listing and the
// equation derivation: mixtures written entry by entry (amount in mol,
// concentration as a litre of water gives it) in a stand-alone vessel.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "chemistry/species/ion_pairs.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "database_text.h"

class ListingTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        load("SSpec H2O[l]\n=Name \"water\"\nESpec\n"
             "DSpec O2[g]\n"
             "DSpec N2[g]\n"
             "DSpec NO[g]\n"
             "SSpec Na+[aq]\n=Name \"sodium\"\nESpec\n"
             "SSpec Ag+[aq]\n=Name \"silver\"\nESpec\n"
             "SSpec K+[aq]\n=Name \"potassium\"\nESpec\n"
             "SSpec Ca++[aq]\n=Name \"calcium\"\nESpec\n"
             "SSpec Cl-[aq]\n=Name \"chloride\"\nESpec\n"
             "SSpec NO3-[aq]\n=Name \"nitrate\"\nESpec\n"
             "SSpec AgCl[su]\n=Name \"silver chloride\"\nESpec\n");
        chemistry::create_ion_pair_species(no_compound_rows_);
    }

    static const chemistry::Species* sp(const std::string& text) { return chemistry::find_spec(text, true); }
    static const chemistry::Species* salt(const std::string& cation, const std::string& anion)
    {
        return chemistry::find_ion_pair(static_cast<std::size_t>(sp(cation)->index),
                                        static_cast<std::size_t>(sp(anion)->index));
    }

    // A mixture of (species, mol) entries in order, as if dissolved in a litre.
    static std::unique_ptr<chemistry::Stuff> mixture(const std::vector<std::pair<std::string, double>>& moles)
    {
        auto stuff = std::make_unique<chemistry::Stuff>();
        for (const auto& [text, n] : moles) {
            chemistry::StuffComponent entry;
            entry.species = sp(text);
            entry.mass = n * entry.species->molar_mass;
            entry.concentration = entry.species->phase == chemistry::Phase::aqueous ? n : 0.0;
            stuff->entries.push_back(entry);
        }
        return stuff;
    }

    chemistry::StandaloneVessel vessel_{500.0, 0.0, 298.0};

private:
    class NoCompoundRows : public chemistry::CompoundNames {
    public:
        std::string_view compound_name(std::string_view, std::string_view) const override { return ""; }
        std::string_view compound_formula(std::string_view, std::string_view) const override { return ""; }
    };
    NoCompoundRows no_compound_rows_;
};
