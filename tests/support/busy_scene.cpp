#include "support/busy_scene.h"

#include <memory>
#include <string>
#include <utility>

#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/lab_definition.h"
#include "platform/messages.h"

namespace test_support {

namespace {

// The mixtures, in the data form of the database's mixture blocks.
constexpr const char* tap_water = "SChem\n=Temp 25\n=Spec H2O[l] 100\nEChem\n";
constexpr const char* acid_with_indicator =
    "SChem\n=Temp 25\n=Spec H2O[l] 25\n=Spec H+[aq] 0.10\n=Spec Cl-[aq] 0.10\n=Ind \"Phenolphthaleine\"\nEChem\n";
constexpr const char* dilute_alkali = "SChem\n=Temp 25\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.10\n=Spec OH-[aq] 0.10\nEChem\n";
constexpr const char* zinc_sulphate = "SChem\n=Temp 25\n=Spec H2O[l] 100\n=Spec Zn++[aq] 1.0\n=Spec SO4--[aq] 1.0\nEChem\n";
constexpr const char* copper_sulphate =
    "SChem\n=Temp 25\n=Spec H2O[l] 100\n=Spec Cu++[aq] 1.0\n=Spec SO4--[aq] 1.0\nEChem\n";
constexpr const char* salt_water = "SChem\n=Temp 25\n=Spec H2O[l] 8\n=Spec Na+[aq] 0.2\n=Spec Cl-[aq] 0.2\nEChem\n";
constexpr const char* silver_nitrate =
    "SChem\n=Temp 25\n=Spec H2O[l] 8\n=Spec Ag+[aq] 0.2\n=Spec NO3-[aq] 0.2\nEChem\n";

// What each kind of test tube holds, and what is poured onto it.
struct Pouring {
    const char* held;
    const char* poured;
};
const Pouring test_tubes[3] = {
    {"SChem\n=Temp 25\n=Spec H2O[l] 8\n=Spec Na+[aq] 0.9\n=Spec OH-[aq] 0.9\nEChem\n",
     "SChem\n=Temp 25\n=Spec H2O[l] 8\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n"},
    {salt_water, silver_nitrate},
    {"SChem\n=Temp 80\n=Spec H2O[l] 15\nEChem\n", nullptr},
};
constexpr int test_tube_count = 13;

std::unique_ptr<chemistry::Stuff> read_mixture(const char* text)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("busy scene", std::string(text) + "End\n"),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    return std::make_unique<chemistry::Stuff>(in, 0.0);
}

}  // namespace

ApparatusLaboratory::ApparatusLaboratory()
{
    kernel::palette_manager.create_palette();
    laboratory_.reset(&kernel::ensure_laboratory(apparatus::apparatus_laboratory_hooks()));
}

kernel::RigidBody& BusyScene::place(const char* name, int x, int y)
{
    kernel::RigidBody* placed = session_.place(name, x, y, 0);
    if (!placed)
        fatal_error("The laboratory has no %s", name);
    session_.add_gas_space(*placed);
    return *placed;
}

kernel::RigidBody& BusyScene::clamped(const char* name, int x, int y)
{
    kernel::RigidBody& body = place(name, x, y);
    body.clamp(kernel::silent_clamp);
    return body;
}

kernel::RigidBody& BusyScene::vessel_of(const char* name, int x, int y, const char* held, const char* poured)
{
    kernel::RigidBody& body = place(name, x, y);
    session_.fill(body, read_mixture(held));
    if (poured)
        session_.fill(body, read_mixture(poured));
    vessels_.push_back(&body);
    return body;
}

void BusyScene::connect(kernel::StubType type, const kernel::RigidBody& from, int from_stub,
                        const kernel::RigidBody& to, int to_stub)
{
    const std::string problem =
        session_.connect(type, session_.scene().bodies().index_of(&from), from_stub, session_.scene().bodies().index_of(&to), to_stub);
    if (!problem.empty())
        fatal_error("Cannot connect the busy scene: %s", problem.c_str());
}

BusyScene::BusyScene(qvlab::SceneSession& session) : session_(session)
{
    // Three burners full on under beakers of water on tripods.
    for (int i = 0; i < 3; ++i) {
        const int x = 10 + 130 * i;
        place("tripod", x, 120);
        kernel::RigidBody& burner = place("bunsen", x + 26, 120);
        session.set_slider(burner, 100);
        vessel_of("beaker_250", x + 22, 262, tap_water);
    }
    clamped("thermometer", 10 + 22 + 19, 282);
    clamped("probe", 140 + 22 + 6, 282);

    // The titration, dripping. The flask and the voltmeter drop onto the
    // bench from a little above it, as a body let go from the toolbox does.
    vessel_of("conical_flask", 410, 125, acid_with_indicator);
    burette_ = &clamped("burette", 418, 240);
    session.fill(*burette_, read_mixture(dilute_alkali));
    session.set_slider(*burette_, 0.5);

    // The Daniell cell and its voltmeter.
    vessel_of("beaker_100", 480, 119, zinc_sulphate);
    vessel_of("beaker_100", 580, 119, copper_sulphate);
    kernel::RigidBody& zinc = place("rod", 490, 160);
    kernel::RigidBody& copper = place("rod", 600, 160);
    for (auto [rod, metal] : {std::pair{&zinc, "Zn[s]"}, std::pair{&copper, "Cu[s]"}})
        if (const std::string problem = qvlab::SceneSession::make_solid(*rod, metal, 5.0); !problem.empty())
            fatal_error("Cannot make the busy scene's rod: %s", problem.c_str());
    place("salt_bridge", 498, 140);
    voltmeter_ = &place("voltmeter", 680, 125);
    connect(kernel::wire_stub, *voltmeter_, 0, copper, 0);
    connect(kernel::wire_stub, *voltmeter_, 1, zinc, 0);

    // The tap piped to a glass tube standing in a beaker, logged by a probe.
    kernel::RigidBody& tap = place("tap2", 760, 120);
    vessel_of("beaker_250", 880, 120, salt_water, silver_nitrate);
    kernel::RigidBody& tube = clamped("glass_tube", 899, 126);
    connect(kernel::pipe_stub, tap, 0, tube, 0);
    clamped("probe", 886, 130);

    // The test tubes in a row of clamps above the bench.
    for (int i = 0; i < test_tube_count; ++i) {
        const Pouring& pouring = test_tubes[i % 3];
        vessel_of("test_tube", 20 + 45 * i, 420, pouring.held, pouring.poured).clamp(kernel::silent_clamp);
    }

    // Two stacks of blocks dropped into the fume cupboard.
    for (int column = 0; column < block_count / 5; ++column)
        for (int level = 0; level < 5; ++level) {
            kernel::RigidBody& block = place("block", 1000 + 140 * column, 160 + 100 * level);
            if (!first_block_)
                first_block_ = &block;
        }
}

void BusyScene::set_off_explosion()
{
    if (kernel::RigidBody* middle = session_.body(session_.scene().bodies().index_of(first_block_) + 2))
        session_.explode(*middle, 0);
}

}  // namespace test_support
