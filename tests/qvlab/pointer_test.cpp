// The mouse of qvlab's scene (pick, move, click) on the body's own pick and
// drag, and the repeat block.

#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/laboratory.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/lab_definition.h"
#include "tools/qvlab/lab_session.h"
#include "script_reports.h"

namespace {

class QvlabPointer : public testing::Test {
protected:
    QvlabPointer()
    {
        kernel::palette_manager.create_palette();
        laboratory.reset(&kernel::ensure_laboratory(kernel::kernel_laboratory_hooks()));
    }

    static std::pair<int, std::string> failure(const std::string& script)
    {
        std::istringstream in(script);
        std::ostringstream out, err;
        const int code = qvlab::run_script(in, out, err);
        return {code, err.str()};
    }

    std::unique_ptr<chemistry::Laboratory> laboratory;
};

TEST_F(QvlabPointer, APickedBodyFollowsThePointerAndSettlesWhereItIsPutDown)
{
    // Picked at its box's centre (49, 29 from its origin), carried up and
    // across, then put down in the air: it falls back onto the bench there.
    const std::vector<std::string> lines =
        report_lines("scene\nplace block x=100 y=119\ntick n=20\npick 1\nmove 1 x=300 y=300\nbodies\n"
                     "move 1 x=400 y=350\nbodies\npick 1\nbodies\ntick n=60\nbodies\n");
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_NE(lines[1].find("\"x\":251,\"y\":271,"), std::string::npos) << lines[1];
    EXPECT_NE(lines[3].find("\"x\":351,\"y\":321,"), std::string::npos) << lines[3];
    EXPECT_NE(lines[5].find("\"x\":351,\"y\":321,"), std::string::npos) << lines[5];
    EXPECT_NE(lines[7].find("\"x\":351,\"y\":119,"), std::string::npos) << lines[7];
}

TEST_F(QvlabPointer, AClickOnAClampedBodyBeeps)
{
    const std::vector<std::string> lines = report_lines("scene\nplace block x=100 y=119\ntick n=5\nclamp 1\nsounds\n"
                                                        "click 1\nsounds\n");
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "{\"sound\":\"beep\",\"loop\":false}");
}

TEST_F(QvlabPointer, RepeatRunsItsLinesNTimesAndNests)
{
    // 2 × (1 + 3) ticks of 50 ms: 0.4 s on the scene's clock.
    const std::string last = last_report("scene\nplace beaker_100 x=300 y=119\nrepeat 2\ntick n=1\n  repeat 3\n"
                                         "  tick n=1\n  end\nend\ncontents 1\n");
    EXPECT_NEAR(number_after(last, "\"time_s\":"), 0.4, 1e-9) << last;
    EXPECT_EQ(report_lines("scene\nrepeat 0\nfrobnicate\nend\n").size(), 0u);
}

TEST_F(QvlabPointer, BadPointerAndRepeatLinesAreNamed)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"scene\nplace block x=1 y=119\nmove 1 x=5 y=5\n", "line 3: body 1 (block) is not held: pick it up first"},
        {"scene\nplace block x=1 y=119\nmove 1 x=5\n", "line 3: move needs y="},
        {"scene\nplace block x=1 y=119\npick 1 x=5\n", "line 3: pick takes both x= and y=, or neither"},
        {"scene\npick 7\n", "line 2: there is no body 7"},
        {"scene\nclick\n", "line 2: click takes the id of a body"},
        {"scene\nrepeat 2\ntick n=1\n", "line 2: repeat has no end line"},
        {"scene\nrepeat -1\nend\n", "line 2: '-1' is not a whole number of repeats"},
        {"scene\nend\n", "line 2: end without a repeat"},
        {"scene\nrepeat 2\nend now\n", "line 3: end takes nothing after it"},
        {"scene\nrepeat 3\ntick n=1\nstir\nend\n", "line 4: unknown command 'stir'"},
    };
    for (const auto& c : cases) {
        const auto [code, err] = failure(c.script);
        EXPECT_EQ(code, 2) << c.script;
        EXPECT_NE(err.find(c.message), std::string::npos) << c.script << " gave " << err;
    }
}

TEST_F(QvlabPointer, ContentsLinesGiveTheLiquidsColour)
{
    const std::string water = last_report("scene\nplace beaker_100 x=300 y=119\nfill 1\nSChem\n=Temp 25\n"
                                          "=Spec H2O[l] 50\nEChem\ncontents 1\n");
    EXPECT_NE(water.find("\"colour\":[255,255,255]"), std::string::npos) << water;
}

}  // namespace
