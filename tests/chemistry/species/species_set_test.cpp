#include "chemistry/species/species_set.h"

#include <vector>

#include <gtest/gtest.h>

#include "salt_table.h"
#include "support/fatal_message.h"

namespace {

using chemistry::Species;
using chemistry::SpeciesSet;

class SpeciesSets : public SaltTable {};

TEST_F(SpeciesSets, EntriesAreSortedByTableIndexWithTheirCoefficients)
{
    const Species* h2 = sp("H2[g]");
    const Species* o2 = sp("O2[g]");
    std::vector<const Species*> species{o2, h2};
    std::vector<int> coefficients{1, 2};
    SpeciesSet set(species, coefficients);

    ASSERT_EQ(set.count(), 2u);
    EXPECT_EQ(set.species()[0], h2);
    EXPECT_EQ(set.species()[1], o2);
    EXPECT_EQ(set.coefficients()[0], 2);
    EXPECT_EQ(set.coefficients()[1], 1);
    EXPECT_EQ(set.hash(), (static_cast<std::uint32_t>(h2->index) << 3) ^ static_cast<std::uint32_t>(o2->index));
}

TEST_F(SpeciesSets, InputOrderAndCoefficientsDoNotChangeTheOrder)
{
    std::vector<const Species*> forward{sp("Na+[aq]"), sp("Cl-[aq]"), sp("H2O[l]")};
    std::vector<const Species*> backward{sp("H2O[l]"), sp("Cl-[aq]"), sp("Na+[aq]")};
    std::vector<int> coefficients{2, 2, 1};
    SpeciesSet a(forward);
    SpeciesSet b(backward, coefficients);

    EXPECT_EQ(a.compare(b), 0);
    EXPECT_EQ(b.compare(a), 0);
    EXPECT_EQ(a.hash(), b.hash());
    SpeciesSet copy(a);
    EXPECT_EQ(copy.compare(a), 0);
}

TEST_F(SpeciesSets, AReassignedSetIsTheFreshSetOfItsNewSpecies)
{
    std::vector<const Species*> three{sp("Na+[aq]"), sp("Cl-[aq]"), sp("H2O[l]")};
    std::vector<int> coefficients{2, 3, 4};
    std::vector<const Species*> two{sp("O2[g]"), sp("H2[g]")};
    SpeciesSet reused(three, coefficients);
    reused.assign(two);
    const SpeciesSet fresh(two);

    EXPECT_EQ(reused.compare(fresh), 0);
    EXPECT_EQ(reused.hash(), fresh.hash());
    ASSERT_EQ(reused.count(), 2u);
    EXPECT_EQ(reused.species()[0], fresh.species()[0]);
    EXPECT_EQ(reused.coefficients()[0], 1);
    EXPECT_EQ(reused.coefficients()[1], 1);
}

TEST_F(SpeciesSets, CompareByHashThenSpeciesThenCount)
{
    // O2 is species 1 and Li+ species 9, so {O2, Li+} hashes to (1 << 3) ^ 9 = 1,
    // the hash of {O2} alone.
    std::vector<const Species*> o2{sp("O2[g]")};
    std::vector<const Species*> o2_lithium{sp("Li+[aq]"), sp("O2[g]")};
    std::vector<const Species*> h2{sp("H2[g]")};
    SpeciesSet single(o2);
    SpeciesSet pair(o2_lithium);
    SpeciesSet hydrogen(h2);
    ASSERT_EQ(single.hash(), pair.hash());

    // Same hash, same first species: the shorter comes first.
    EXPECT_EQ(single.compare(pair), 1);
    EXPECT_EQ(pair.compare(single), -1);
    // Different hashes (0 and 1): the smaller hash comes first.
    EXPECT_EQ(hydrogen.compare(single), 1);
    EXPECT_EQ(single.compare(hydrogen), -1);
}

TEST_F(SpeciesSets, SameHashDifferentSpeciesOrderBySpecies)
{
    // {H2, Cu}: (0 << 3) ^ 4 = 4; {Cu}: 4.
    std::vector<const Species*> h2_copper{sp("Cu[s]"), sp("H2[g]")};
    std::vector<const Species*> copper{sp("Cu[s]")};
    SpeciesSet pair(h2_copper);
    SpeciesSet single(copper);
    ASSERT_EQ(pair.hash(), single.hash());
    // First entries H2 (0) and Cu (4): H2 comes first.
    EXPECT_EQ(pair.compare(single), 1);
    EXPECT_EQ(single.compare(pair), -1);
}

TEST_F(SpeciesSets, Contains)
{
    std::vector<const Species*> species{sp("Na+[aq]"), sp("Cl-[aq]")};
    SpeciesSet set(species);
    EXPECT_TRUE(set.contains(sp("Cl-[aq]")));
    EXPECT_FALSE(set.contains(sp("Ag+[aq]")));
    EXPECT_FALSE(set.contains(nullptr));
}

TEST_F(SpeciesSets, MissingCoefficientsMeanOneAndAMismatchIsRefused)
{
    std::vector<const Species*> species{sp("O2[g]"), sp("H2[g]")};
    SpeciesSet ones(species);
    EXPECT_EQ(ones.coefficients()[0], 1);
    EXPECT_EQ(ones.coefficients()[1], 1);

    std::vector<int> one_coefficient{2};
    EXPECT_EQ(test_support::fatal_message([&] { SpeciesSet(species, one_coefficient); }),
              "Species set with 2 species and 1 coefficients");
}

}  // namespace
