#pragma once
// A small species table for the tests of reaction sides and equations: a few
// gases, water in two phases, a handful of cations and anions, and the ion
// pairs of every cation with every anion (named from their ions).

#include <string>
#include <utility>
#include <vector>

#include "chemistry/species/ion_pairs.h"
#include "chemistry/species/species_amounts.h"
#include "database_text.h"

class SaltTable : public DatabaseTest {
protected:
    void SetUp() override
    {
        load("SSpec H2[g]\n=Name \"hydrogen\"\nESpec\n"
             "SSpec O2[g]\n=Name \"oxygen\"\nESpec\n"
             "SSpec H2O[l]\n=Name \"water\"\nESpec\n"
             "SSpec H2O[su]\n=Name \"water\"\nESpec\n"
             "SSpec Cu[s]\n=Name \"copper\"\nESpec\n"
             "DSpec CO2[g]\n"
             "SSpec Na+[aq]\n=Name \"sodium\"\nESpec\n"
             "SSpec Ag+[aq]\n=Name \"silver\"\nESpec\n"
             "SSpec K+[aq]\n=Name \"potassium\"\nESpec\n"
             "SSpec Li+[aq]\n=Name \"lithium\"\nESpec\n"
             "SSpec H+[aq]\n=Name \"hydrogen\"\nESpec\n"
             "SSpec Ca++[aq]\n=Name \"calcium\"\nESpec\n"
             "SSpec Cl-[aq]\n=Name \"chloride\"\nESpec\n"
             "SSpec NO3-[aq]\n=Name \"nitrate\"\nESpec\n"
             "SSpec Br-[aq]\n=Name \"bromide\"\nESpec\n"
             "SSpec I-[aq]\n=Name \"iodide\"\nESpec\n"
             "SSpec F-[aq]\n=Name \"fluoride\"\nESpec\n"
             "SSpec SO4--[aq]\n=Name \"sulphate\"\nESpec\n"
             "SSpec PO4---[aq]\n=Name \"phosphate\"\nESpec\n");
        chemistry::create_ion_pair_species(no_compound_rows_);
    }

    // The species written with its phase suffix, as "Na+[aq]".
    static const chemistry::Species* sp(const std::string& text) { return chemistry::find_spec(text, true); }

    // A side from (amount, species) entries in order.
    static chemistry::SpeciesAmounts side(const std::vector<std::pair<double, std::string>>& entries)
    {
        chemistry::SpeciesAmounts result;
        for (const auto& [amount, text] : entries)
            result.add(amount, sp(text));
        return result;
    }

private:
    class NoCompoundRows : public chemistry::CompoundNames {
    public:
        std::string_view compound_name(std::string_view, std::string_view) const override { return ""; }
        std::string_view compound_formula(std::string_view, std::string_view) const override { return ""; }
    };
    NoCompoundRows no_compound_rows_;
};
