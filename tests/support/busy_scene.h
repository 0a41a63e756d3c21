#pragma once
// A busy headless scene for the soak and the benchmarks: sixty blocks dropped
// in twelve stacks onto the bench, two pipes laid between the tops of the
// first four stacks as they fall, explosions set off among the stacks on
// request, and twenty mixtures reacting in stand-alone vessels (acid onto
// alkali, silver nitrate onto salt water, hot water cooling in a leaky
// vessel), stepped by the real chemistry while it lives.

#include <memory>
#include <vector>

#include "chemistry/mixture/standalone_hosts.h"
#include "kernel/scheduler/listing_seam.h"
#include "kernel/bodies/rigid_body.h"
#include "tools/qvlab/scene_session.h"

namespace test_support {

class BusyScene {
public:
    static constexpr int block_count = 60;
    static constexpr int vessel_count = 20;
    // Vessels i with i % 3 == 0 hold the neutralisation, 2 the hot water.
    static constexpr int kinds = 3;

    // Fills the session's scene; needs the laboratory built with the kernel's
    // hooks. The laboratory has no vessel to hold a mixture in the scene's
    // archive, so a scene that is to be saved and read back goes without.
    explicit BusyScene(qvlab::SceneSession& session, bool with_mixtures = true);
    // The mixtures leave the scene before their vessels go.
    ~BusyScene();
    BusyScene(const BusyScene&) = delete;
    BusyScene& operator=(const BusyScene&) = delete;

    // A small blast in the middle block of the middle stack: it pushes and
    // spins the blocks around it, which fall and come to rest again.
    void set_off_explosion();

    const chemistry::StandaloneVessel& vessel(int i) const { return *vessels_[static_cast<std::size_t>(i)].vessel; }

private:
    struct RealChemistry : kernel::ChemistryServices {
        void process(chemistry::Stuff& stuff, kernel::VesselBody*) override;
    };
    struct Vessel {
        std::unique_ptr<chemistry::StandaloneVessel> vessel;
        std::unique_ptr<chemistry::StandaloneContents> contents;
    };

    qvlab::SceneSession& session_;
    // A block with one pipe stub on its top face; the laboratory has no
    // apparatus with stubs.
    std::unique_ptr<kernel::RigidBody> piped_block_;
    std::vector<Vessel> vessels_;
    RealChemistry chemistry_;
    kernel::ChemistryServices* previous_services_;
};

}  // namespace test_support
