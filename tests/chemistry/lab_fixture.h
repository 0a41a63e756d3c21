#pragma once
// The real chemical database, loaded once for a suite, and beakers of it: a
// stand-alone vessel whose liquid contents hold one mixture made up in mol.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/laboratory.h"
#include "chemistry/reactions/reaction.h"
#include "chemistry/reactions/reaction_failure.h"
#include "chemistry/reactions/reaction_index.h"
#include "chemistry/species/species.h"
#include "chemistry/species/species_set.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"
#include "support/message_capture.h"
#include "temp_working_folder.h"

// A mixture of the amounts (mol) in a vessel of the given heat capacity
// (J/K) at 298 K; recalculated, its reactions not yet searched.
struct Beaker {
    explicit Beaker(std::vector<std::pair<const char*, double>> moles, double heat_capacity = 400.0,
                    chemistry::ContentsHost::Kind kind = chemistry::ContentsHost::Kind::liquid)
        : vessel(heat_capacity, 0.0, 298.0), contents(kind, &vessel)
    {
        auto stuff = std::make_unique<chemistry::Stuff>();
        for (const auto& [text, n] : moles) {
            const chemistry::Species* s = chemistry::find_spec(text, true);
            // A bulk solid is a lump's business; here it is a plain entry.
            if (s->phase == chemistry::Phase::solid)
                stuff->entries.push_back({.species = s, .mass = n * s->molar_mass});
            else
                stuff->add_mass(s, n * s->molar_mass, 0.001);
        }
        stuff->recalculate();
        contents.take(std::move(stuff));
    }
    chemistry::Stuff& stuff() { return *contents.give_stuff(); }
    double concentration(const char* text)
    {
        return stuff().find_entry(chemistry::find_spec(text, true))->concentration;
    }

    // One tick of the reaction step: search, plan, apply, recalculate.
    void react()
    {
        chemistry::Stuff& s = stuff();
        s.find_reactions(true);
        s.plan_reactions();
        bool flame = false;
        for (chemistry::StuffReaction& record : s.reactions) {
            double applied = 0.0;
            if (record.active)
                record.apply(s, flame, applied);
        }
        s.recalculate();
    }

    chemistry::StandaloneVessel vessel;
    chemistry::StandaloneContents contents;
};

// 100 g of water with its ions at the neutral level.
inline std::vector<std::pair<const char*, double>> water(std::vector<std::pair<const char*, double>> more = {},
                                                         double h = 1e-7, double oh = 1e-7)
{
    std::vector<std::pair<const char*, double>> moles{
        {"H2O[l]", 100.0 / 18.015}, {"H+[aq]", h * 0.1}, {"OH-[aq]", oh * 0.1}};
    moles.insert(moles.end(), more.begin(), more.end());
    return moles;
}

class LabTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder_ = new TempWorkingFolder;
        lab_ = new chemistry::Laboratory("min.kmf");
        chemistry::resolve_well_known_species();
        chemistry::resolve_late_well_known_species();
    }
    static void TearDownTestSuite()
    {
        chemistry::reset_well_known_species();
        delete lab_;
        delete folder_;
    }
    void SetUp() override
    {
        chemistry::reset_reaction_failures();
        test_support::warnings().clear();
    }

    static const chemistry::Species* spec(const char* text) { return chemistry::find_spec(text, true); }

    // The reactions of the index with exactly these reactants, in index order.
    static std::vector<chemistry::Reaction*> all_indexed(std::vector<const char*> reactants)
    {
        std::vector<const chemistry::Species*> species;
        for (const char* text : reactants)
            species.push_back(spec(text));
        chemistry::SpeciesSet key(species);
        std::vector<chemistry::Reaction*> found;
        for (chemistry::Reaction* reaction : chemistry::reaction_index.first_match(key))
            found.push_back(reaction);
        return found;
    }
    // The first of them of that kind.
    static chemistry::Reaction* indexed(std::vector<const char*> reactants, chemistry::ReactionKind kind)
    {
        for (chemistry::Reaction* reaction : all_indexed(std::move(reactants)))
            if (reaction->kind == kind)
                return reaction;
        ADD_FAILURE() << "no such reaction";
        return nullptr;
    }

    static inline TempWorkingFolder* folder_ = nullptr;
    static inline chemistry::Laboratory* lab_ = nullptr;
};
