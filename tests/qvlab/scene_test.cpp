// qvlab's headless scene on the whole embedded laboratory: its script lines,
// bodies brought to rest by the real tick, and its saved scenes.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <memory>
#include <span>
#include <sstream>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/temp_working_folder.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_manager.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/pipe_bko.h"
#include "kernel/connections/wire_bgo.h"
#include "kernel/image/line_walk.h"
#include "kernel/connections/stubs.h"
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
        {"mixtures\n", "line 1: no scene yet"},
        {"scene\nexplode 7\n", "line 2: there is no body 7"},
        {"scene\nexplode kind=1\n", "line 2: explode takes the id of a body"},
        {"scene\nplace block x=1 y=400\nexplode 1 kind=3\n", "line 3: kind must be 0, 1 or 2"},
        {"scene\nplace block x=1 y=400\npipe 1.0 0.0\n", "line 3: body 1 has no stub 0"},
        {"scene\nwire 1 0\n", "line 2: '1' is no stub: write body.stub"},
        {"scene\npipe 1.0\n", "line 2: pipe takes two stubs"},
        {"scene\nplace block x=1 y=400\nfill 1\nSChem\n=Spec H2O[l] 10\nEChem\n",
         "line 3: body 1 (block) has no contents"},
        {"scene\nplace block x=1 y=400\nfill 1\n=Spec H2O[l] 10\n", "line 4: fill must be followed by a mixture"},
        // A bulk solid has no volume to pour into what a vessel holds already.
        {"scene\nplace beaker_250 x=600 y=120\nfill 1\nSChem\n=Spec H2O[l] 10\nEChem\nfill 1\nSChem\n"
         "=Spec Zn[s] 0.3 0.001\nEChem\n",
         "line 7: body 1 (beaker_250) already holds contents: a bulk solid goes in with them in one fill block"},
        {"scene\nplace block x=1 y=400\nseal 1\n", "line 3: body 1 (block) is no vessel"},
        {"scene\nunseal\n", "line 2: unseal takes the id of a body"},
        {"scene\nplace block x=1 y=400\nslider 1 5\n", "line 3: body 1 (block) has no slider"},
        {"scene\nplace bunsen x=100 y=120\nslider 1 100.5\n", "line 3: the slider of body 1 runs from 0 to 100"},
        {"scene\nplace bunsen x=100 y=120\nslider 1 -1\n", "line 3: the slider of body 1 runs from"},
        {"scene\nplace bunsen x=100 y=120\nslider 1 on\n", "line 3: 'on' is not a number for the slider"},
        {"scene\nslider 1\n", "line 2: slider takes the id of a body and a value"},
        {"scene\nair now\n", "line 2: expected key=value"},
        // What the window refuses: the bench cannot be selected, and the
        // toolbox builds one salt bridge at a time.
        {"scene\ndelete 0\n", "line 2: the bench cannot be deleted"},
        {"scene\nplace salt_bridge x=300 y=300\nplace salt_bridge x=600 y=300\n",
         "line 3: the laboratory holds a salt bridge already"},
    };
    for (const auto& c : cases) {
        const Outcome o = run(c.script);
        EXPECT_EQ(o.code, 2) << c.script;
        EXPECT_NE(o.err.find(c.message), std::string::npos) << c.script << " gave " << o.err;
    }
}

TEST_F(QvlabScene, ABurnerPlacedStepsAtOnceAndItsSliderLineLightsIt)
{
    const Outcome o = run("scene\nplace bunsen x=400 y=120\nair\nslider 1 33.9\ntick n=3\nair\nsounds\n");
    ASSERT_EQ(o.code, 0) << o.err;
    const auto carbon_dioxide_cm3 = [](const std::string& line) {
        const auto at = line.find("\"CO2[g]\"");
        const auto cm3 = line.find("\"cm3\":", at);
        return std::stod(line.substr(cm3 + 6));
    };
    std::istringstream lines(o.out);
    std::string off, lit, sound;
    std::getline(lines, off);
    std::getline(lines, lit);
    std::getline(lines, sound);
    EXPECT_NE(off.find("\"volume_cm3\":1e+07"), std::string::npos) << off;
    // The room air is the laboratory's again at every tick: it holds what the
    // last one added, 20 cm³ of burned gas, 8.2 % of it CO2, from the step of
    // the third tick (the first ran at once, the next 100 ms later).
    EXPECT_NEAR(carbon_dioxide_cm3(lit) - carbon_dioxide_cm3(off), 1.64, 0.05) << lit;
    EXPECT_EQ(sound, "{\"sound\":\"flames\",\"loop\":true}");
    EXPECT_EQ(lit.find("CH4"), std::string::npos);
}

TEST_F(QvlabScene, ABodyDroppedOnTheBenchRestsOnItsTop)
{
    const Outcome o = run("scene\nplace block x=100 y=400\ntick n=100\nbodies\n");
    ASSERT_EQ(o.code, 0) << o.err;
    // The bench's top edge is y = 119; the block's template starts at 0.
    EXPECT_EQ(o.out, "{\"id\":0,\"name\":\"bench\",\"display_name\":\"bench\",\"x\":0,\"y\":0,\"angle\":0,\"settled\":true}\n"
                     "{\"id\":1,\"name\":\"block\",\"display_name\":\"block\",\"x\":100,\"y\":119,\"angle\":0,\"settled\":true}\n");
}

struct PutDownCase {
    const char* prototype;
    int y;
    // Put down on a block standing on the bench, whose top is y = 178.
    bool on_block;
};

TEST_F(QvlabScene, ABodyPutDownOnTheBenchOrOnABodyThereComesToRestWhereItTouches)
{
    const PutDownCase cases[] = {{"conical_flask", 119, false}, {"conical_flask", 125, false},
                                 {"voltmeter", 119, false},     {"voltmeter", 125, false},
                                 {"beaker_100", 119, false},    {"block", 119, false},
                                 {"conical_flask", 178, true},  {"voltmeter", 184, true}};
    for (const PutDownCase& c : cases) {
        SCOPED_TRACE(std::string(c.prototype) + " at " + std::to_string(c.y));
        const std::string block = c.on_block ? "place block x=300 y=119\n" : "";
        const Outcome o = run("scene\n" + block + "place " + c.prototype + " x=300 y=" + std::to_string(c.y) +
                              "\ntick n=50\nbodies\n");
        ASSERT_EQ(o.code, 0) << o.err;
        EXPECT_EQ(o.out.find("\"settled\":false"), std::string::npos) << o.out;
        const std::string rest_y = c.on_block ? "178" : "119";
        EXPECT_NE(o.out.find("\"x\":300,\"y\":" + rest_y + ",\"angle\":0,\"settled\":true", o.out.rfind(c.prototype)),
                  std::string::npos)
            << o.out;
    }
}

TEST_F(QvlabScene, ExplosionsPushOrDestroyAndAreHeard)
{
    // A board on a block on the bench; the block explodes.
    const std::string stack = "scene\nplace block x=560 y=200\nplace board x=530 y=300\ntick n=100\nsounds\n";
    const Outcome small = run(stack + "explode 1\ntick n=20\nsounds\nbodies\n");
    ASSERT_EQ(small.code, 0) << small.err;
    // The block landed on the bench's wood.
    EXPECT_EQ(small.out.find("{\"sound\":\"glwood"), 0u) << small.out;
    EXPECT_NE(small.out.find("{\"sound\":\"tinybang\",\"loop\":false}"), std::string::npos) << small.out;
    EXPECT_NE(small.out.find("\"id\":1,\"name\":\"block\""), std::string::npos) << small.out;
    // The board was thrown off where it lay.
    EXPECT_EQ(small.out.find("\"name\":\"board\",\"display_name\":\"board\",\"x\":530,\"y\":178,"), std::string::npos) << small.out;

    const Outcome large = run(stack + "explode 1 kind=2\ntick n=20\nsounds\nbodies\n");
    ASSERT_EQ(large.code, 0) << large.err;
    EXPECT_NE(large.out.find("{\"sound\":\"bigbang\",\"loop\":false}"), std::string::npos) << large.out;
    EXPECT_EQ(large.out.find("\"name\":\"block\""), std::string::npos) << large.out;
    // The board keeps its id.
    EXPECT_NE(large.out.find("\"id\":2,\"name\":\"board\""), std::string::npos) << large.out;
}

TEST_F(QvlabScene, ASavedSceneCarriesItsQueuedSteps)
{
    // The explosion is under way when the scene is saved: its blast comes
    // after the reload.
    const Outcome o = run("scene\nplace block x=560 y=200\ntick n=100\nexplode 1 kind=2\ntick n=1\n"
                          "save busy.qvscene\nscene\nload busy.qvscene\nbodies\ntick n=20\nbodies\n");
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(o.out, "{\"id\":0,\"name\":\"bench\",\"display_name\":\"bench\",\"x\":0,\"y\":0,\"angle\":0,\"settled\":true}\n"
                     "{\"id\":1,\"name\":\"block\",\"display_name\":\"block\",\"x\":560,\"y\":119,\"angle\":0,\"settled\":true}\n"
                     "{\"id\":0,\"name\":\"bench\",\"display_name\":\"bench\",\"x\":0,\"y\":0,\"angle\":0,\"settled\":true}\n");
}

// Two blocks with a pipe stub and a wire stub on their top faces, for the
// pipes and wires the laboratory's own apparatus will carry.
class QvlabConnections : public QvlabScene {
protected:
    QvlabConnections()
    {
        stubbed = qvlab::SceneSession::prototype("block")->clone(nullptr);
        chemistry::DataFile in(chemistry::DataSource::in_memory(
                                   "test", "NStubs 2\n=Stub 30 55 90 Pipe\n=Stub 70 55 90 Wire\nEnd\n"),
                               chemistry::DataFile::Mode::strict);
        stubbed->stubs = std::make_unique<kernel::Stubs>(in, *stubbed);
        session.place(*stubbed, 100, 119, 0);
        session.place(*stubbed, 400, 119, 0);
    }

    const kernel::Stub& stub(int body, int index) { return session.body(body)->give_stub(index); }

    qvlab::SceneSession session;
    std::unique_ptr<kernel::RigidBody> stubbed;
};

TEST_F(QvlabConnections, LaysPipesAndWiresOnlyWhereTheStubsTakeThem)
{
    const struct {
        kernel::StubType type;
        int from_body, from_stub, to_body, to_stub;
        const char* problem;
    } refused[] = {
        {kernel::pipe_stub, 1, 1, 2, 0, "stub 1 of body 1 takes no pipe"},
        {kernel::wire_stub, 1, 0, 2, 1, "stub 0 of body 1 takes no wire"},
        {kernel::pipe_stub, 1, 0, 1, 0, "a pipe needs two stubs"},
        {kernel::pipe_stub, 1, 2, 2, 0, "body 1 has no stub 2"},
        {kernel::pipe_stub, 1, 0, 3, 0, "there is no body 3"},
    };
    for (const auto& r : refused)
        EXPECT_EQ(session.connect(r.type, r.from_body, r.from_stub, r.to_body, r.to_stub), r.problem) << r.problem;
    EXPECT_EQ(session.scene().foreground_objects().size(), 0u);

    ASSERT_EQ(session.connect(kernel::pipe_stub, 1, 0, 2, 0), "");
    ASSERT_EQ(session.connect(kernel::wire_stub, 2, 1, 1, 1), "");
    EXPECT_EQ(session.connect(kernel::pipe_stub, 2, 0, 1, 0), "stub 0 of body 2 cannot take another pipe");
    EXPECT_EQ(stub(1, 0).connection, stub(2, 0).connection);
    EXPECT_EQ(stub(1, 1).connection, stub(2, 1).connection);
    EXPECT_NE(stub(1, 0).connection, stub(1, 1).connection);
}

TEST_F(QvlabConnections, APipeAtRestIsDrawnInPlaceAndSurvivesASave)
{
    ASSERT_EQ(session.connect(kernel::pipe_stub, 1, 0, 2, 0), "");
    // A rubber line until both ends have rested half a second.
    EXPECT_EQ(session.scene().foreground_objects().size(), 1u);
    session.save("piped.qvscene");
    for (int i = 0; i < 20; ++i)
        session.tick(50);
    EXPECT_TRUE(session.scene().foreground_objects().empty());
    // The pipe's drawing beside the fume cupboard's.
    ASSERT_EQ(session.scene().background_objects().size(), 2u);

    // Saved with its rebuild queued: the reloaded pipe is drawn in place too.
    session.load("piped.qvscene");
    ASSERT_NE(stub(1, 0).connection, nullptr);
    EXPECT_EQ(stub(1, 0).connection, stub(2, 0).connection);
    for (int i = 0; i < 20; ++i)
        session.tick(50);
    EXPECT_TRUE(session.scene().foreground_objects().empty());
    EXPECT_EQ(session.scene().background_objects().size(), 2u);
}

TEST_F(QvlabConnections, ASceneWithPipesCutAnywhereIsRefusedWithoutHarm)
{
    ASSERT_EQ(session.connect(kernel::pipe_stub, 1, 0, 2, 0), "");
    ASSERT_EQ(session.connect(kernel::wire_stub, 2, 1, 1, 1), "");
    platform::ArchiveWriter out;
    session.store(out);
    const auto before = session.body_reports();
    const std::vector<std::byte>& bytes = out.bytes();
    for (std::size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_THROW(session.load(std::span(bytes.data(), cut)), platform::ArchiveError) << cut;
    EXPECT_EQ(session.body_reports(), before);
    session.load(bytes);
    EXPECT_EQ(session.body_reports(), before);
}

// The bytes of the points as a document writes them.
std::vector<std::byte> point_bytes(std::span<const kernel::Point2D> points)
{
    platform::ArchiveWriter out;
    for (kernel::Point2D p : points)
        kernel::write_point(out, p);
    return out.bytes();
}

std::vector<std::byte> file_bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<char> chars((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::byte> bytes(chars.size());
    std::ranges::transform(chars, bytes.begin(), [](char c) { return static_cast<std::byte>(c); });
    return bytes;
}

void write_file(const std::filesystem::path& file, const std::vector<std::byte>& bytes)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A saved scene whose first run of the old points now holds the new ones, with
// a CRC that matches again.
void save_with_points(const std::vector<std::byte>& saved, std::span<const kernel::Point2D> old_points,
                      std::span<const kernel::Point2D> new_points, const std::filesystem::path& file)
{
    std::vector<std::byte> body(saved.begin(), saved.end() - 4);
    const std::vector<std::byte> old_bytes = point_bytes(old_points);
    const auto at = std::ranges::search(body, old_bytes).begin();
    ASSERT_NE(at, body.end());
    const auto offset = at - body.begin();
    body.erase(body.begin() + offset, body.begin() + offset + static_cast<std::ptrdiff_t>(old_bytes.size()));
    const std::vector<std::byte> new_bytes = point_bytes(new_points);
    body.insert(body.begin() + offset, new_bytes.begin(), new_bytes.end());
    platform::ArchiveWriter out;
    out.write_bytes(body);
    out.save_to_file(file);
}

TEST_F(QvlabConnections, DamagedScenesWithPipesAndWiresAreRefusedAndTheSceneStaysAsItWas)
{
    ASSERT_EQ(session.connect(kernel::pipe_stub, 1, 0, 2, 0), "");
    ASSERT_EQ(session.connect(kernel::wire_stub, 2, 1, 1, 1), "");
    for (int i = 0; i < 20; ++i)
        session.tick(50);
    const kernel::PipeBKO* pipe = nullptr;
    const kernel::WireBGO* wire = nullptr;
    for (const auto& object : session.scene().background_objects()) {
        if (auto* p = dynamic_cast<const kernel::PipeBKO*>(object.get()))
            pipe = p;
        if (auto* w = dynamic_cast<const kernel::WireBGO*>(object.get()))
            wire = w;
    }
    ASSERT_TRUE(pipe && wire);
    session.save("good.qvscene");
    const std::vector<std::byte> good = file_bytes("good.qvscene");
    const auto before = session.body_reports();

    constexpr int far = 1'500'000'000;
    auto far_points = [](std::size_t n, bool alternating) {
        std::vector<kernel::Point2D> points(n);
        for (std::size_t i = 0; i < n; ++i) {
            const int sign = alternating && i % 2 ? -1 : 1;
            points[i] = {sign * far, -sign * far};
        }
        return points;
    };
    const std::vector<kernel::Point2D> pipe_points = pipe->give_points();
    const std::span<const kernel::Point2D> wire_points(wire->give_points());
    kernel::RigidBody& body = *session.body(1);
    // Each damage writes its file from the live scene, which it then puts
    // back as it was.

    const struct {
        const char* what;
        std::function<void(const std::filesystem::path&)> write;
        const char* message;
    } cases[] = {
        {"pipe points far out",
         [&](const auto& file) { save_with_points(good, pipe_points, far_points(pipe_points.size(), false), file); },
         "A pipe drawing's point far from the laboratory"},
        {"pipe points alternating",
         [&](const auto& file) { save_with_points(good, pipe_points, far_points(pipe_points.size(), true), file); },
         "A pipe drawing's point far from the laboratory"},
        {"wire points far out",
         [&](const auto& file) { save_with_points(good, wire_points, far_points(wire_points.size(), false), file); },
         "A wire drawing's point far from the laboratory"},
        {"wire points alternating",
         [&](const auto& file) { save_with_points(good, wire_points, far_points(wire_points.size(), true), file); },
         "A wire drawing's point far from the laboratory"},
        {"an angle of 2^31 - 1",
         [&](const auto& file) {
             const kernel::Angle kept = body.angle;
             body.angle = std::numeric_limits<std::int32_t>::max();
             session.save(file);
             body.angle = kept;
         },
         "Bad angle of a body"},
        {"a NaN temperature",
         [&](const auto& file) {
             const double kept = body.temperature;
             body.temperature = std::numeric_limits<double>::quiet_NaN();
             session.save(file);
             body.temperature = kept;
         },
         "Bad temperature of a body"},
        {"an infinite mass",
         [&](const auto& file) {
             const double kept = body.mass;
             body.mass = std::numeric_limits<double>::infinity();
             session.save(file);
             body.mass = kept;
         },
         "Bad mass of a body"},
        {"a flipped byte in the middle of a double",
         [&](const auto& file) {
             // The temperature's bytes are those that differ between two
             // saves that differ only in it.
             const double kept = body.temperature;
             body.temperature = kept + 1.0;
             session.save(file);
             body.temperature = kept;
             const std::vector<std::byte> other = file_bytes(file);
             ASSERT_EQ(other.size(), good.size());
             std::vector<std::size_t> differing;
             for (std::size_t i = 0; i + 4 < good.size(); ++i)
                 if (good[i] != other[i])
                     differing.push_back(i);
             ASSERT_FALSE(differing.empty());
             ASSERT_LT(differing.back() - differing.front(), 8u);
             std::vector<std::byte> flipped = good;
             flipped[(differing.front() + differing.back()) / 2] ^= std::byte{0x04};
             write_file(file, flipped);
         },
         "the file is damaged"},
        {"a wrong CRC",
         [&](const auto& file) {
             std::vector<std::byte> wrong = good;
             wrong.back() ^= std::byte{0x01};
             write_file(file, wrong);
         },
         "the file is damaged"},
    };
    for (const auto& c : cases) {
        c.write("bad.qvscene");
        try {
            session.load("bad.qvscene");
            ADD_FAILURE() << c.what << " was read";
        } catch (const platform::ArchiveError& e) {
            EXPECT_EQ(std::string_view(e.what()).substr(0, std::strlen(c.message)), c.message) << c.what;
        }
        EXPECT_EQ(session.body_reports(), before) << c.what;
        EXPECT_EQ(session.scene().background_objects().size(), 3u) << c.what;
    }

    // A line between such points walks no more than the image's pixels.
    const int width = session.scene().lab_width();
    const int height = session.scene().lab_height();
    const std::pair across{kernel::Point2D{-far, height / 2}, kernel::Point2D{far, height / 3}};
    for (const auto& points : {far_points(4, false), far_points(4, true)}) {
        for (std::size_t i = 0; i + 1 < points.size(); ++i) {
            for (const auto& [a, b] : {std::pair{points[i], points[i + 1]}, across}) {
                std::int64_t visits = 0;
                kernel::walk_line(a.x, a.y, b.x, b.y, 5, width, height, [&](int, int, std::int64_t) {
                    ++visits;
                    return false;
                });
                EXPECT_LE(visits, std::int64_t{width} * height);
            }
        }
    }
    session.tick(50);
}

TEST_F(QvlabScene, PositionsArePrintedToTheMicroPixel)
{
    qvlab::SceneSession session;
    kernel::RigidBody* block = session.place("block", 560, 200, 0);
    ASSERT_TRUE(block);
    const struct {
        double x, y;
        const char* shown;
    } cases[] = {
        {560.0000000000002, 199.99999999999997, "\"x\":560,\"y\":200,"},
        {-0.0000000001, 12.3456789, "\"x\":0,\"y\":12.345679,"},
        {0.5, -7.25, "\"x\":0.5,\"y\":-7.25,"},
    };
    for (const auto& c : cases) {
        block->transform.tx = c.x;
        block->transform.ty = c.y;
        EXPECT_NE(session.body_reports()[1].find(c.shown), std::string::npos) << session.body_reports()[1];
    }
}

// The fuzz target's seeds: scenes saved by qvlab, which load and tick, and
// damaged ones the fuzzer found, which are refused and leave the scene be.
TEST_F(QvlabScene, SavedAndDamagedSeedScenes)
{
    int damaged = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUORVEL_SCENE_SEEDS)) {
        const std::string name = entry.path().filename().string();
        qvlab::SceneSession session;
        if (name.starts_with("damaged")) {
            ++damaged;
            EXPECT_THROW(session.load(entry.path()), platform::ArchiveError) << name;
            EXPECT_EQ(session.body_reports().size(), 1u) << name;
        } else {
            EXPECT_NO_THROW(session.load(entry.path())) << name;
        }
        session.tick(50);
    }
    EXPECT_GT(damaged, 0);
}

TEST_F(QvlabScene, APlacedVesselHasAGasSpaceOfRoomAirThatSealingKeeps)
{
    const Outcome o = run("scene\nplace beaker_250 x=600 y=120\ncontents 1\nseal 1\nfill 1\nSChem\n=Spec H2O[l] 100\n"
                          "EChem\ntick n=5\ncontents 1\nunseal 1\ntick n=5\ncontents 1\n");
    ASSERT_EQ(o.code, 0) << o.err;
    std::istringstream lines(o.out);
    std::string empty, sealed, open;
    std::getline(lines, empty);
    std::getline(lines, sealed);
    std::getline(lines, open);
    EXPECT_NE(empty.find("\"gas\":{\"volume_cm3\":250"), std::string::npos) << empty;
    EXPECT_NE(empty.find("\"N2[g]\":{\"mol\":0.0079"), std::string::npos) << empty;
    // Sealed, the air stays while the water takes the room below it; opened,
    // what no longer fits goes to the room.
    EXPECT_NE(sealed.find("\"gas\":{\"volume_cm3\":25"), std::string::npos) << sealed;
    EXPECT_NE(open.find("\"gas\":{\"volume_cm3\":1"), std::string::npos) << open;
}

TEST_F(QvlabScene, MixturesAreReportedWithTheBodyThatHoldsThem)
{
    qvlab::SceneSession session;
    EXPECT_TRUE(session.mixture_reports().empty());
    // A mixture in contents outside the scene's bodies.
    chemistry::StandaloneVessel vessel(50.0, 0.0, chemistry::room_temperature);
    chemistry::StandaloneContents contents(chemistry::ContentsHost::Kind::liquid, &vessel);
    chemistry::DataFile in(chemistry::DataSource::in_memory("test", "SChem\n=Spec H2O[l] 50\nEChem\nEnd\n"),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    contents.take(std::make_unique<chemistry::Stuff>(in, 0.0));
    session.scene().add_stuff(contents.give_stuff());
    const auto reports = session.mixture_reports();
    session.scene().remove_stuff_at(0);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].find("{\"body\":null,\"temperature_K\":"), 0u) << reports[0];
    EXPECT_NE(reports[0].find("\"pH\":7,\"volume_cm3\":50,"), std::string::npos) << reports[0];
    EXPECT_NE(reports[0].find("\"species\":{\"H2O[l]\":{\"mol\":2.77"), std::string::npos) << reports[0];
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

namespace {

TEST_F(QvlabScene, PlacesARodAndAChunkWithTheirSpeciesAndMass)
{
    const Outcome done = run("scene\nplace rod x=100 y=200 species=Zn[s] mass=5\n"
                             "place chunk x=200 y=200 species=Mg[s] mass=0.1\ntick n=40\nbodies\n");
    ASSERT_EQ(done.code, 0) << done.err;
    EXPECT_NE(done.out.find("\"name\":\"rod\",\"display_name\":\"Zn rod\",\"x\":100"), std::string::npos) << done.out;
    EXPECT_NE(done.out.find("\"species\":\"Zn[s]\",\"mass_g\":5,\"wet_state\":2,\"amounts\":{},"
                            "\"colours\":{\"clean\":[150,160,170],\"wet\":[150,160,170],\"submerged\":[150,160,170]}"),
              std::string::npos);
    // A light chunk out of any liquid falls to the bench like any body.
    EXPECT_NE(done.out.find("\"species\":\"Mg[s]\",\"mass_g\":0.1,\"contact_area\":0,\"displaced_g\":0,"
                            "\"floating\":false,\"holder\":null"),
              std::string::npos);
    EXPECT_NE(done.out.find("\"name\":\"chunk\",\"display_name\":\"chunk\",\"x\":200,\"y\":119"), std::string::npos) << done.out;

    for (const auto& [line, message] :
         {std::pair{"place rod x=1 y=1 species=Ca++[aq] mass=5", "a rod needs a solid species="},
          std::pair{"place rod x=1 y=1 species=Zn[s]", "a rod needs its mass="},
          std::pair{"place chunk x=1 y=1 species=Mg[s] mass=0", "mass must be greater than 0"},
          std::pair{"place block x=1 y=1 species=Mg[s]", "block takes no species or mass"}}) {
        const Outcome refused = run(std::string("scene\n") + line + "\n");
        EXPECT_EQ(refused.code, 2) << line;
        EXPECT_NE(refused.err.find(message), std::string::npos) << refused.err;
    }
}

}  // namespace
