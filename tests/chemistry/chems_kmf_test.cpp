// The embedded chemical database, read through the program's own readers.

#include <filesystem>

#include <gtest/gtest.h>

#include "chemistry/indicator.h"
#include "chemistry/laboratory.h"
#include "chemistry/species.h"
#include "temp_working_folder.h"

namespace {

using namespace chemistry;

TEST(ChemsKmf, LoadsWithoutErrorsInLoggingMode)
{
    TempWorkingFolder folder;
    {
        Laboratory lab("min.kmf");
        EXPECT_FALSE(std::filesystem::exists("errors.txt"));
        EXPECT_GE(species_table().size(), 220u);
        for (auto name : {"Universal", "Phenolphthaleine", "Thymol blue", "Tropeolin OOO", "Litmus"})
            EXPECT_NE(indicators.find(name), nullptr) << name;
        for (auto formula : {"H2O[l]", "H+[aq]", "OH-[aq]", "O2[g]", "CuSO4(H2O)5[su]", "Mg[s]"})
            EXPECT_NE(find_spec(formula, false), nullptr) << formula;
        EXPECT_EQ(lab.compound_name("H+", "Cl-"), "hydrochloric acid");
    }
}

}  // namespace
