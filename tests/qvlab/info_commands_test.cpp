// What qvlab's info reports of a selected vessel: the line the information
// bar shows and the rows of the drop-down panel's table.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/services/lab_services.h"
#include "chemistry/database/laboratory.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/lab_definition.h"
#include "script_reports.h"

namespace {

const std::string zinc_rod_in_copper_sulphate =
    "scene\nplace beaker_100 x=400 y=120\ntick n=10\nfill 1\nSChem\n=Temp 25\n=Spec H2O[l] 50\n"
    "=Spec Cu++[aq] 0.002\n=Spec SO4--[aq] 0.002\nEChem\nplace rod x=600 y=120 species=Zn[s] mass=5\n"
    "pick 2\nmove 2 x=418 y=190\nmove 2 x=418 y=140\nselect 1\nview symbolic\n";

// The whole laboratory, the apparatus's chemistry services installed, as
// qvlab runs it.
class QvlabInfo : public testing::Test {
protected:
    QvlabInfo()
    {
        kernel::palette_manager.create_palette();
        laboratory.reset(&kernel::ensure_laboratory(apparatus::apparatus_laboratory_hooks()));
    }

    apparatus::ApparatusInstallation installation;
    std::unique_ptr<chemistry::Laboratory> laboratory;
};

// The table row of that name in an info line.
std::string row(const std::string& info, const std::string& name)
{
    const auto at = info.find("{\"name\":\"" + name + "\"");
    if (at == std::string::npos) {
        ADD_FAILURE() << "no row " << name << " in " << info;
        return {};
    }
    return info.substr(at, info.find('}', at) - at + 1);
}

TEST_F(QvlabInfo, ARodsRowsGiveTheGramsOfTheRodAndOfWhatCoatsIt)
{
    const std::string info = last_report(zinc_rod_in_copper_sulphate + "tick n=400\ninfo\n");
    // 0.1 mmol of copper at most plates: 6.4 mg, for as much zinc gone.
    const std::string zinc = row(info, "Zn");
    EXPECT_NEAR(field(zinc, "mass_g"), 5.0, 0.007);
    EXPECT_NEAR(field(zinc, "mol"), field(zinc, "mass_g") / 65.38, 1e-6);
    const std::string copper = row(info, "Cu");
    EXPECT_GT(field(copper, "mass_g"), 0.0);
    EXPECT_LE(field(copper, "mass_g"), 0.002 * 0.050 * 63.546 * 1.001);
    EXPECT_NEAR(field(copper, "mol"), field(copper, "mass_g") / 63.546, 1e-8);
}

TEST_F(QvlabInfo, WaterIsListedWithTheVolumeItGivesTheContents)
{
    const std::string script = "scene\nplace beaker_250 x=400 y=120\ntick n=10\nselect 1\nview symbolic\nfill 1\nSChem\n=Temp 25\n"
                               "=Spec H2O[l] 100\nEChem\ntick n=10\n";
    const std::string info = last_report(script + "info\n");
    const std::string contents = last_report(script + "contents 1\n");
    EXPECT_NEAR(field(row(info, "H_2!O"), "volume_cm3"), field(contents, "volume_cm3"), 1e-4);
}

TEST_F(QvlabInfo, TheLineIsWhatTheBarShowsNotWhatAnEarlierSceneShowed)
{
    const std::string precipitation =
        "scene\nplace beaker_250 x=400 y=120\ntick n=10\nselect 1\nview symbolic\nfill 1\nSChem\n=Temp 25\n=Spec H2O[l] 50\n"
        "=Spec Ag+[aq] 0.1\n=Spec NO3-[aq] 0.1\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\nEChem\ntick n=10\ninfo\n";
    const std::string water = "scene\nplace beaker_250 x=400 y=120\ntick n=10\nselect 1\nview symbolic\ninfo\n";
    const std::vector<std::string> lines = report_lines(precipitation + water);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_NE(lines.front().find("AgCl"), std::string::npos) << lines.front();
    EXPECT_NE(lines.back().find("\"line\":\"\""), std::string::npos) << lines.back();
}

}  // namespace
