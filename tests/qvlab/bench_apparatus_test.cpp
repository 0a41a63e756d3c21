// qvlab's body lines for the bench apparatus: the hot plate's plate
// temperature, the balance's reading, the splint's state and the gas jar's
// trough.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/laboratory.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/lab_definition.h"
#include "script_reports.h"

namespace {

class QvlabBenchApparatus : public testing::Test {
protected:
    QvlabBenchApparatus()
    {
        kernel::palette_manager.create_palette();
        laboratory.reset(&kernel::ensure_laboratory(kernel::kernel_laboratory_hooks()));
    }

    std::unique_ptr<chemistry::Laboratory> laboratory;
};

TEST_F(QvlabBenchApparatus, BodyLinesShowWhatEachInstrumentReads)
{
    const std::vector<std::string> lines = report_lines(
        "scene\nplace heater x=600 y=119\nslider 1 525\nplace avery x=800 y=119\nplace beaker_250 x=820 y=149\n"
        "fill 3\nSChem\n=Spec H2O[l] 100\nEChem\nplace spill x=100 y=400\nplace trough x=200 y=119\nfill 5\n"
        "SChem\n=Temp 25\n=Spec H2O[l] 1200\nEChem\nplace gas_collector x=400 y=196\n"
        "place gas_collector x=1000 y=119\ntick n=20 ms=100\nbodies\n");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_NE(lines[1].find("\"plate_K\":804"), std::string::npos) << lines[1];
    EXPECT_NE(lines[2].find("\"reading\":\"195.00g\",\"tared\":false"), std::string::npos) << lines[2];
    EXPECT_NE(lines[4].find("\"state\":\"glowing\",\"burn_left\":280"), std::string::npos) << lines[4];
    EXPECT_NE(lines[6].find("\"plate\":false,\"standing_in\":5"), std::string::npos) << lines[6];
    EXPECT_NE(lines[7].find("\"standing_in\":null"), std::string::npos) << lines[7];
}

}  // namespace
