#include "support/busy_scene.h"

#include <string>
#include <utility>

#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/stubs.h"
#include "platform/messages.h"

namespace test_support {

namespace {

// What each vessel holds, in the data form of the database's mixture blocks,
// and what is poured onto it.
struct Pouring {
    const char* held;
    const char* poured;
};
const Pouring pourings[BusyScene::kinds] = {
    {"SChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.9\n=Spec OH-[aq] 0.9\nEChem\n",
     "SChem\n=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n"},
    {"SChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.2\n=Spec Cl-[aq] 0.2\nEChem\n",
     "SChem\n=Spec H2O[l] 50\n=Spec Ag+[aq] 0.2\n=Spec NO3-[aq] 0.2\nEChem\n"},
    {"SChem\n=Temp 80\n=Spec H2O[l] 100\nEChem\n", nullptr},
};

// The id of the top block of a stack: the bench holds id 0, the stacks
// follow in order, five blocks each from the bottom up.
int top_of(int column) { return 1 + 5 * column + 4; }

std::unique_ptr<chemistry::Stuff> read_mixture(const char* text)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("busy scene", std::string(text) + "End\n"),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    return std::make_unique<chemistry::Stuff>(in, 0.0);
}

}  // namespace

void BusyScene::RealChemistry::process(chemistry::Stuff& stuff, kernel::VesselBody*)
{
    stuff.process(stuff.vessel());
}

BusyScene::BusyScene(qvlab::SceneSession& session, bool with_mixtures) : session_(session)
{
    const kernel::RigidBody* block = qvlab::SceneSession::prototype("block");
    if (!block)
        fatal_error("The laboratory has no block");
    piped_block_ = block->clone(nullptr);
    chemistry::DataFile stubs(chemistry::DataSource::in_memory("busy scene", "NStubs 1\n=Stub 50 55 90 Pipe\nEnd\n"),
                              chemistry::DataFile::Mode::strict);
    piped_block_->stubs = std::make_unique<kernel::Stubs>(stubs, *piped_block_);

    // Each block dropped 40 pixels onto the one below it; the tops of the
    // first four stacks carry the pipes.
    for (int column = 0; column < block_count / 5; ++column)
        for (int level = 0; level < 5; ++level) {
            const int x = 10 + 105 * column;
            const int y = 160 + 100 * level;
            if (level == 4 && column < 4)
                session.place(*piped_block_, x, y, 0);
            else
                session.place("block", x, y, 0);
        }
    for (const auto& [from, to] : {std::pair{top_of(0), top_of(1)}, std::pair{top_of(2), top_of(3)}})
        if (const std::string problem = session.connect(kernel::pipe_stub, from, 0, to, 0); !problem.empty())
            fatal_error("Cannot lay the busy scene's pipe: %s", problem.c_str());
    for (int i = 0; with_mixtures && i < vessel_count; ++i) {
        Vessel v;
        v.vessel = std::make_unique<chemistry::StandaloneVessel>(50.0, 0.2, chemistry::room_temperature);
        v.contents =
            std::make_unique<chemistry::StandaloneContents>(chemistry::ContentsHost::Kind::liquid, v.vessel.get());
        const Pouring& pouring = pourings[i % kinds];
        v.contents->take(read_mixture(pouring.held));
        if (pouring.poured)
            v.contents->give_stuff()->add(*read_mixture(pouring.poured), -1.0);
        session.scene().add_stuff(v.contents->give_stuff());
        vessels_.push_back(std::move(v));
    }
    previous_services_ = kernel::set_chemistry_services(&chemistry_);
}

void BusyScene::set_off_explosion()
{
    if (kernel::RigidBody* middle = session_.body(top_of(block_count / 10) - 2))
        session_.explode(*middle, 0);
}

BusyScene::~BusyScene()
{
    kernel::set_chemistry_services(previous_services_);
    for (const Vessel& v : vessels_) {
        const int index = session_.scene().stuff_index(v.contents->give_stuff(), false);
        if (index >= 0)
            session_.scene().remove_stuff_at(index);
    }
}

}  // namespace test_support
