// qvlab's headless scene on the whole embedded laboratory: its script lines,
// bodies brought to rest by the real tick, and its saved scenes.

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "chemistry/laboratory.h"
#include "chemistry/temp_working_folder.h"
#include "kernel/lab_definition.h"
#include "kernel/palette_manager.h"
#include "platform/archive.h"
#include "tools/qvlab/lab_session.h"
#include "tools/qvlab/scene_session.h"

namespace {

class QvlabScene : public testing::Test {
protected:
    QvlabScene()
    {
        kernel::palette_manager.create_palette();
        laboratory.reset(&kernel::ensure_laboratory(kernel::kernel_laboratory_hooks()));
    }

    struct Outcome {
        int code;
        std::string out;
        std::string err;
    };
    static Outcome run(const std::string& script)
    {
        std::istringstream in(script);
        std::ostringstream out, err;
        const int code = qvlab::run_script(in, out, err);
        return {code, out.str(), err.str()};
    }

    TempWorkingFolder folder;
    std::unique_ptr<chemistry::Laboratory> laboratory;
};

TEST_F(QvlabScene, BadSceneLinesAreNamedWithTheirLineAndCode2)
{
    const struct {
        const char* script;
        const char* message;
    } cases[] = {
        {"place block x=1 y=2\n", "line 1: no scene yet"},
        {"scene\nplace beaker x=1 y=2\n", "line 2: the laboratory has no prototype 'beaker'"},
        {"scene\nplace x=1 y=2\n", "line 2: place needs the name of a prototype"},
        {"scene\nplace block x=1\n", "line 2: place needs y="},
        {"scene\nplace block x=1.5 y=2\n", "line 2: '1.5' is not a whole number for x"},
        {"scene\nplace block x=1 y=99999999999\n", "line 2: '99999999999' is not a whole number for y"},
        {"scene\nplace block x=1 y=200000\n", "line 2: x and y must lie within"},
        {"scene\nplace block x=1 y=2 angle=6000\n", "line 2: angle must lie within a turn"},
        {"scene\ntick n=1 ms=0\n", "line 2: ms must lie between"},
        {"scene\ntick ms=50\n", "line 2: tick needs n="},
        {"scene\nsave\n", "line 2: save needs a file name"},
        {"scene\nload no such file\n", "line 2: cannot load no such file"},
        {"scene\nbodies all\n", "line 2: expected key=value"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.script);
        EXPECT_EQ(o.code, 2) << c.script;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.script << " gave " << o.err;
    }
}

TEST_F(QvlabScene, ABodyDroppedOnTheBenchRestsOnItsTop)
{
    const Outcome o = run("scene\nplace block x=100 y=400\ntick n=100\nbodies\n");
    ASSERT_EQ(o.code, 0) << o.err;
    // The bench's top edge is y = 119; the block's template starts at 0.
    EXPECT_EQ(o.out, "{\"id\":0,\"name\":\"bench\",\"x\":0,\"y\":0,\"angle\":0,\"settled\":true}\n"
                     "{\"id\":1,\"name\":\"block\",\"x\":100,\"y\":119,\"angle\":0,\"settled\":true}\n");
}

TEST_F(QvlabScene, ADamagedSceneFileLeavesTheSceneAsItWas)
{
    qvlab::SceneSession session;
    ASSERT_TRUE(session.place("block", 100, 119, 0));
    ASSERT_TRUE(session.place("board", 300, 400, 0));
    session.tick(50);
    session.save("whole.qvscene");
    const auto before = session.body_reports();

    const auto size = std::filesystem::file_size("whole.qvscene");
    std::ifstream whole("whole.qvscene", std::ios::binary);
    std::string bytes(size, '\0');
    whole.read(bytes.data(), static_cast<std::streamsize>(size));
    for (const std::size_t cut : {std::size_t{0}, size / 3, size / 2, size - 1}) {
        std::ofstream("cut.qvscene", std::ios::binary | std::ios::trunc).write(bytes.data(),
                                                                              static_cast<std::streamsize>(cut));
        EXPECT_THROW(session.load("cut.qvscene"), platform::ArchiveError) << cut;
        EXPECT_EQ(session.body_reports(), before) << cut;
    }
    // Still a live scene: the board falls on.
    session.tick(50);
    EXPECT_NE(session.body_reports()[2], before[2]);

    session.load("whole.qvscene");
    EXPECT_EQ(session.body_reports(), before);
    session.tick(50);
}

}  // namespace
