#pragma once
// A busy laboratory of real apparatus for the soak and the benchmarks, as a
// user would set it up on the bench: water boiling in three beakers on
// burners, one with a thermometer and one with the red probe; a burette
// dripping sodium hydroxide into hydrochloric acid with phenolphthaleine; a
// Daniell cell wired to a voltmeter; a tap piped to a glass tube in a beaker
// of salt water and silver nitrate, logged by the blue probe; thirteen
// clamped test tubes of reacting mixtures (acid onto alkali, silver nitrate
// onto salt water, hot water cooling); and ten blocks in two stacks in the
// fume cupboard, where explosions are set off on request.

#include <memory>
#include <vector>

#include "apparatus/services/lab_services.h"
#include "chemistry/database/laboratory.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/stubs.h"
#include "tools/qvlab/scene_session.h"

namespace test_support {

// The whole laboratory as qvlab builds it, for as long as it lives: the
// palette, the apparatus' services (the mixtures' own chemistry among them)
// and the laboratory built with the apparatus' hooks.
class ApparatusLaboratory {
public:
    ApparatusLaboratory();
    ApparatusLaboratory(const ApparatusLaboratory&) = delete;
    ApparatusLaboratory& operator=(const ApparatusLaboratory&) = delete;

private:
    apparatus::ApparatusInstallation installation_;
    std::unique_ptr<chemistry::Laboratory> laboratory_;
};

class BusyScene {
public:
    static constexpr int block_count = 10;
    static constexpr int vessel_count = 20;

    // Fills the session's scene; needs an ApparatusLaboratory.
    explicit BusyScene(qvlab::SceneSession& session);
    BusyScene(const BusyScene&) = delete;
    BusyScene& operator=(const BusyScene&) = delete;

    // A small blast in the middle block of the first stack: it pushes and
    // spins the blocks around it, which fall and come to rest again.
    void set_off_explosion();

    // The vessels holding mixtures: 0 … 2 the water on the burners, 3 the
    // titration's flask, 4 and 5 the Daniell cell's beakers, 6 the beaker
    // under the tap; then the test tubes, 7 + 3k the neutralisations, 8 + 3k
    // the silver chloride, 9 + 3k the hot water.
    kernel::RigidBody& vessel(int i) const { return *vessels_[static_cast<std::size_t>(i)]; }
    static constexpr int first_neutralisation = 7;
    static constexpr int first_hot_water = 9;
    kernel::RigidBody& burette() const { return *burette_; }
    kernel::RigidBody& voltmeter() const { return *voltmeter_; }

private:
    kernel::RigidBody& place(const char* name, int x, int y);
    kernel::RigidBody& clamped(const char* name, int x, int y);
    kernel::RigidBody& vessel_of(const char* name, int x, int y, const char* held, const char* poured = nullptr);
    void connect(kernel::StubType type, const kernel::RigidBody& from, int from_stub, const kernel::RigidBody& to,
                 int to_stub);

    qvlab::SceneSession& session_;
    std::vector<kernel::RigidBody*> vessels_;
    kernel::RigidBody* burette_ = nullptr;
    kernel::RigidBody* voltmeter_ = nullptr;
    kernel::RigidBody* first_block_ = nullptr;
};

}  // namespace test_support
