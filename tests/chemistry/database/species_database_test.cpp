// Species and indicators read through the laboratory's own top level.

#include <gtest/gtest.h>

#include "chemistry/species/indicator.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"
#include "temp_working_folder.h"
#include "support/well_known_species_text.h"

namespace {

using namespace chemistry;

TEST(SpeciesDatabase, TheTopLevelReadsSpeciesAndIndicatorsAndTeardownFreesThem)
{
    TempWorkingFolder folder;
    auto laboratory = std::make_unique<Laboratory>("min.kmf", DataSource::in_memory("chems.kmf", R"(SChemFile
DCol blue 0 0 255
DCol red 255 0 0
SSpec CuSO4(H2O)5[su]
Cond 0
=Col blue
=Name "copper(II) sulphate"
ESpec
NIndicator 2 "Litmus"
=Col red 7
=Col blue 14
)" + std::string(test_support::well_known_species_text) + "EChemFile\n"));
    EXPECT_EQ(find_spec("CuSO4(H2O)5[su]", true)->colour, 0xFF0000u);
    EXPECT_EQ(find_spec("CuSO4(H2O)5[su]", true)->index, 0);
    EXPECT_EQ(find_spec("H2O[l]", true)->index, 1);
    ASSERT_NE(indicators.find("Litmus"), nullptr);
    EXPECT_EQ(indicators.find("Litmus")->colour_at(3.0), 0x0000FFu);

    laboratory.reset();
    EXPECT_TRUE(species_table().empty());
    EXPECT_EQ(indicators.size(), 0u);
}

}  // namespace
