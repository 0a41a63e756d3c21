// The species listing of a vessel: ions by themselves or paired into salts.

#include <gtest/gtest.h>

#include "chemistry/constants.h"
#include "chemistry/species/species_list.h"
#include "listing_fixture.h"

namespace {

using namespace chemistry;

class SpeciesListTest : public ListingTest {
protected:
    SpeciesList list(ListKind kind, Stuff* liquid, Stuff* gas = nullptr, ListTime time = ListTime::before_step)
    {
        return SpeciesList(vessel_, time, kind, liquid, gas);
    }
};

TEST_F(SpeciesListTest, ASaltSolutionListsOneSaltMolecularlyAndBothIonsIonically)
{
    auto brine = mixture({{"H2O[l]", 55.5}, {"Na+[aq]", 0.1}, {"Cl-[aq]", 0.1}});

    SpeciesList molecular = list(ListKind::molecular, brine.get());
    ASSERT_EQ(molecular.count(), 2);
    EXPECT_EQ(molecular.item(0)->shown_species, sp("H2O[l]"));
    EXPECT_NEAR(molecular.item(0)->amount, 55.5, 1e-9);
    const ListedSpecies& sodium_chloride = *molecular.item(1);
    EXPECT_TRUE(sodium_chloride.is_salt());
    EXPECT_EQ(sodium_chloride.shown_species, salt("Na+[aq]", "Cl-[aq]"));
    EXPECT_EQ(sodium_chloride.kind, Phase::aqueous);
    EXPECT_NEAR(sodium_chloride.amount, 0.1, 1e-12);
    EXPECT_DOUBLE_EQ(sodium_chloride.volume(298.0), 0.0);
    EXPECT_TRUE(molecular.contains_species(salt("Na+[aq]", "Cl-[aq]")));
    EXPECT_FALSE(molecular.contains_species(sp("Na+[aq]")));

    SpeciesList ionic = list(ListKind::ionic, brine.get());
    ASSERT_EQ(ionic.count(), 3);
    EXPECT_EQ(ionic.item(1)->shown_species, sp("Na+[aq]"));
    EXPECT_EQ(ionic.item(2)->shown_species, sp("Cl-[aq]"));
    EXPECT_NEAR(ionic.item(2)->amount, 0.1, 1e-12);
    EXPECT_NEAR(ionic.item(2)->concentration(500.0), 0.2, 1e-12);
}

TEST_F(SpeciesListTest, ASaltUsesIonsInTheRatioOfTheirChargesAndLeavesTheRestToPair)
{
    auto stuff = mixture({{"Ca++[aq]", 0.1}, {"Cl-[aq]", 0.3}, {"K+[aq]", 0.1}});
    SpeciesList molecular = list(ListKind::molecular, stuff.get());
    ASSERT_EQ(molecular.count(), 2);
    const ListedSpecies& calcium_chloride = *molecular.item(0);
    EXPECT_EQ(calcium_chloride.shown_species, salt("Ca++[aq]", "Cl-[aq]"));
    EXPECT_NEAR(calcium_chloride.amount, 0.1, 1e-12);
    EXPECT_NEAR(calcium_chloride.first_amount, 0.1, 1e-12);
    EXPECT_NEAR(calcium_chloride.second_amount, 0.2, 1e-12);
    EXPECT_NEAR(calcium_chloride.molar_mass, sp("Ca++[aq]")->molar_mass + 2 * sp("Cl-[aq]")->molar_mass, 1e-9);
    // The chloride left over pairs with the potassium.
    EXPECT_EQ(molecular.item(1)->shown_species, salt("K+[aq]", "Cl-[aq]"));
    EXPECT_NEAR(molecular.item(1)->amount, 0.1, 1e-12);
}

TEST_F(SpeciesListTest, TheSaltsShownLastTimeKeepTheirPartners)
{
    auto stuff = mixture({{"Na+[aq]", 0.1}, {"K+[aq]", 0.1}, {"Cl-[aq]", 0.1}, {"NO3-[aq]", 0.1}});
    SpeciesList fresh = list(ListKind::molecular, stuff.get());
    ASSERT_EQ(fresh.count(), 2);
    EXPECT_EQ(fresh.item(0)->shown_species, salt("Na+[aq]", "Cl-[aq]"));
    EXPECT_EQ(fresh.item(1)->shown_species, salt("K+[aq]", "NO3-[aq]"));

    auto nitrate = mixture({{"Na+[aq]", 0.1}, {"NO3-[aq]", 0.1}});
    SpeciesList previous = list(ListKind::molecular, nitrate.get());
    vessel_.previous_molecular_list = &previous;
    SpeciesList kept = list(ListKind::molecular, stuff.get());
    ASSERT_EQ(kept.count(), 2);
    EXPECT_EQ(kept.item(0)->shown_species, salt("Na+[aq]", "NO3-[aq]"));
    EXPECT_EQ(kept.item(1)->shown_species, salt("K+[aq]", "Cl-[aq]"));
}

TEST_F(SpeciesListTest, TracesAreNotListedAndItemsOutsideTheListAreNull)
{
    auto grams = [](const char* text, double g) { return std::pair{std::string(text), g / sp(text)->molar_mass}; };
    auto stuff = mixture({grams("AgCl[su]", 1e-6), grams("O2[g]", 1e-6), grams("H2O[l]", 3e-6)});
    SpeciesList ionic = list(ListKind::ionic, stuff.get());
    ASSERT_EQ(ionic.count(), 1);
    EXPECT_EQ(ionic.item(0)->shown_species, sp("H2O[l]"));

    auto water = mixture({{"H2O[l]", 1.0}});
    SpeciesList one = list(ListKind::ionic, water.get());
    EXPECT_EQ(one.count(), 1);
    EXPECT_EQ(one.item(-1), nullptr);
    EXPECT_EQ(one.item(1), nullptr);
    EXPECT_NE(one.item(0), nullptr);
}

TEST_F(SpeciesListTest, GasesAreListedWithTheirVolumesAndSourcesCountAsPresent)
{
    auto liquid = mixture({{"H2O[l]", 5.0}});
    auto gas = mixture({{"N2[g]", 0.5}, {"O2[g]", 0.25}, {"H2O[l]", 0.0}});
    // A vapour source of the liquid's own water is the liquid's, not the gas's.
    gas->entries[2].is_source = true;
    gas->entries[1].is_source = true;
    gas->entries[1].step_value = 0.5;

    SpeciesList before = list(ListKind::ionic, liquid.get(), gas.get(), ListTime::before_step);
    ASSERT_EQ(before.count(), 3);
    EXPECT_NEAR(before.item(1)->amount, 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(before.item(2)->amount, 1.0);
    EXPECT_NEAR(before.total_gas_volume_stp(), 1.5 * molar_gas_volume_at_0c, 1e-6);
    EXPECT_NEAR(before.item(1)->volume(273.15), 0.5 * molar_gas_volume_at_0c, 1e-6);
    EXPECT_NEAR(before.total_liquid_mass(), 5.0 * sp("H2O[l]")->molar_mass, 1e-9);

    SpeciesList after = list(ListKind::ionic, liquid.get(), gas.get(), ListTime::after_step);
    EXPECT_DOUBLE_EQ(after.item(2)->amount, 1.5);
}

}  // namespace
