// The reactions of the embedded chemical database, as the index holds them.

#include <algorithm>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chemistry/reactions/equilibrium_reaction.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/reactions/reaction_index.h"
#include "chemistry/reactions/simple_reaction.h"
#include "chemistry/species/species.h"
#include "platform/resources.h"
#include "temp_working_folder.h"

namespace {

using namespace chemistry;

std::vector<Reaction*> reactions_of(std::vector<const char*> formulas)
{
    std::vector<const Species*> species;
    for (const char* f : formulas)
        species.push_back(find_spec(f, true));
    SpeciesSet key(species);
    std::vector<Reaction*> found;
    for (Reaction* r : reaction_index.first_match(key))
        found.push_back(r);
    return found;
}

TEST(ChemsReactions, EveryLineIsIndexedWithItsReverseAndFoundByItsReactants)
{
    TempWorkingFolder folder;
    auto lab = std::make_unique<Laboratory>("min.kmf");
    auto resource = platform::find_resource("CHEMDAT", "chems.kmf");
    ASSERT_TRUE(resource);
    std::string_view text(reinterpret_cast<const char*>(resource->data()), resource->size());
    int simple = 0;
    int reversible = 0;
    for (std::size_t at = text.find("\nDReact "); at != std::string_view::npos; at = text.find("\nDReact ", at + 1))
        (text.compare(at + 8, 7, "Simple ") == 0 ? simple : reversible) += 1;
    EXPECT_EQ(reaction_index.count(), simple + 2 * reversible);

    auto boiling = reactions_of({"H2O[l]"});
    auto boil = std::find_if(boiling.begin(), boiling.end(),
                             [](Reaction* r) { return r->kind == ReactionKind::melt_boil; });
    ASSERT_NE(boil, boiling.end());
    EXPECT_EQ(static_cast<MeltBoil*>(*boil)->transition_temperature, 373.0);
    EXPECT_EQ((*boil)->enthalpy_change, 40700.0);

    auto ammonia = reactions_of({"NH3[g]"});
    std::vector<std::string> conditions;
    for (Reaction* r : ammonia)
        if (r->kind == ReactionKind::simple && r->products->contains(find_spec("NH3[aq]", true)))
            conditions.push_back(static_cast<SimpleReaction*>(r)->conditions);
    EXPECT_THAT(conditions, testing::ElementsAre("W.", "PU.")) << "database order";

    lab.reset();
    EXPECT_EQ(reaction_index.count(), 0);
    lab = std::make_unique<Laboratory>("min.kmf");
    EXPECT_EQ(reaction_index.count(), simple + 2 * reversible) << "a new laboratory starts from an empty index";
}

}  // namespace
