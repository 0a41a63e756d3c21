// Filing reactions by their reactant set and finding them again.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chemistry/species/species_set.h"
#include "reaction_fixture.h"

namespace {

using namespace chemistry;
using testing::ElementsAre;

// A reaction that knows its place in the test and counts its own deletion.
class TaggedReaction final : public Reaction {
public:
    TaggedReaction(std::vector<const Species*> species, std::vector<int> coefficients, int tag, int& deletions)
        : tag(tag), deletions_(deletions)
    {
        reactants = std::make_unique<SpeciesSet>(species, coefficients);
        products = std::make_unique<SpeciesSet>(species, coefficients);
    }
    ~TaggedReaction() override { ++deletions_; }

    const int tag;

private:
    int& deletions_;
};

class ReactionIndexTest : public ReactionTest {
protected:
    void file(std::vector<const Species*> species, std::vector<int> coefficients, int tag)
    {
        reaction_index.insert(std::make_unique<TaggedReaction>(std::move(species), std::move(coefficients), tag,
                                                               deletions_));
    }

    std::vector<int> found(std::vector<const Species*> key_species)
    {
        SpeciesSet key(key_species);
        std::vector<int> tags;
        for (Reaction* reaction : reaction_index.first_match(key))
            tags.push_back(static_cast<TaggedReaction*>(reaction)->tag);
        return tags;
    }

    int deletions_ = 0;
};

TEST_F(ReactionIndexTest, EqualSetsComeBackInInsertionOrderWhateverTheirCoefficients)
{
    const Species* h2 = spec("H2[g]");
    const Species* o2 = spec("O2[g]");
    file({h2, o2}, {2, 1}, 1);
    file({spec("Zn[s]"), spec("H+[aq]")}, {1, 2}, 10);
    file({o2, h2}, {1, 1}, 2);
    file({h2}, {1}, 11);
    file({spec("Cl2[g]"), h2}, {1, 1}, 12);
    file({o2, h2}, {3, 5}, 3);
    EXPECT_EQ(reaction_index.count(), 6);

    EXPECT_THAT(found({o2, h2}), ElementsAre(1, 2, 3));
    EXPECT_THAT(found({h2}), ElementsAre(11));
    EXPECT_THAT(found({o2}), ElementsAre());

    SpeciesSet hydrogen(std::vector<const Species*>{h2});
    auto lookup = reaction_index.first_match(hydrogen);
    EXPECT_NE(lookup.next_match(), nullptr);
    EXPECT_EQ(lookup.next_match(), nullptr);
    EXPECT_EQ(lookup.next_match(), nullptr);
}

TEST_F(ReactionIndexTest, ADifferentSetInTheSameBucketIsNotFound)
{
    const Species* copper = spec("Cu[s]");
    const Species* water = spec("H2O[l]");
    SpeciesSet alone(std::vector<const Species*>{copper});
    SpeciesSet pair(std::vector<const Species*>{water, copper});
    ASSERT_EQ(alone.hash() % ReactionIndex::bucket_count, pair.hash() % ReactionIndex::bucket_count);
    ASSERT_NE(alone.compare(pair), 0);

    file({copper}, {1}, 1);
    EXPECT_THAT(found({water, copper}), ElementsAre());
    file({water, copper}, {1, 1}, 2);
    file({copper}, {2}, 3);
    EXPECT_THAT(found({copper}), ElementsAre(1, 3));
    EXPECT_THAT(found({copper, water}), ElementsAre(2));
}

TEST_F(ReactionIndexTest, CombinedMatchesTakeEveryCombinationAndFollowTheIndexAsItChanges)
{
    const Species* h2 = spec("H2[g]");
    const Species* o2 = spec("O2[g]");
    const Species* copper = spec("Cu[s]");
    file({o2, h2}, {1, 2}, 1);
    file({copper}, {1}, 2);
    file({copper, h2, o2}, {1, 1, 1}, 3);
    const std::vector<const Species*> present{h2, o2, copper};
    const auto tags = [&present](std::size_t largest) {
        std::vector<int> found;
        for (const Reaction* reaction : reaction_index.combined_matches(present, largest))
            found.push_back(static_cast<const TaggedReaction*>(reaction)->tag);
        return found;
    };

    // Singles first, then pairs, then the three together; a second search of
    // the same species gives the same answer, a smaller largest size less.
    EXPECT_THAT(tags(4), ElementsAre(2, 1, 3));
    EXPECT_THAT(tags(4), ElementsAre(2, 1, 3));
    EXPECT_THAT(tags(2), ElementsAre(2, 1));
    // A reaction filed later is found by the next search of the same species.
    file({h2}, {1}, 4);
    EXPECT_THAT(tags(4), ElementsAre(4, 2, 1, 3));
    reaction_index.clear();
    EXPECT_THAT(tags(4), ElementsAre());
}

TEST_F(ReactionIndexTest, ClearDeletesEveryReactionOnceAndEmptiesTheBuckets)
{
    const Species* h2 = spec("H2[g]");
    const Species* o2 = spec("O2[g]");
    for (int tag = 0; tag < 40; ++tag)
        file({tag % 2 ? h2 : o2, species_at(static_cast<std::size_t>(tag % 7))}, {1, 1}, tag);
    file({h2, o2}, {1, 1}, 99);
    reaction_index.clear();
    EXPECT_EQ(deletions_, 41);
    EXPECT_EQ(reaction_index.count(), 0);
    EXPECT_THAT(found({h2, o2}), ElementsAre());
    reaction_index.clear();
    EXPECT_EQ(deletions_, 41);
}

}  // namespace
