#pragma once
// The salt bridge: a bent tube whose two tips dip into the liquids of two
// vessels and let ions pass between them, so that a rod in each makes a
// cell of two halves. Every tick it follows which liquid each tip reaches
// and tells the liquids, whose vessels then form or drop their half-cells.
//
// Prototype block after the RigidBody statements: exactly two business ends
// ("NBEnds" 2 and two "=BEnd" x y lines), one at each tip.

#include <memory>

#include "apparatus/cells/cell_bodies.h"

namespace kernel {
class VariableThings;
}

namespace apparatus {

class Incomp;

class SaltBridge : public kernel::RigidBody, public TerminalBody {
    QV_DECLARE_PERSISTENT()
public:
    SaltBridge() = default;
    explicit SaltBridge(chemistry::DataFile& in);
    SaltBridge(kernel::BodyScene* scene, const SaltBridge& prototype);
    // Leaves both liquids; its half-cells go.
    ~SaltBridge() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    // The liquids and cells are found again after a load, before the first
    // tick's circuits are solved (form_vessel_cells_after_read).
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void process() override;
    // Tells the liquids each tip reaches now, and the ones it left.
    void follow_tips();

    // A salt bridge has no stubs of its own in a circuit.
    kernel::Cell* give_cell(const kernel::Stub&, int& first) override
    {
        first = 0;
        return nullptr;
    }
    void attach_cell(VesselCell& cell) override;
    void detach_cell(VesselCell& cell) override;
    Cell* give_next_cell(const Vessel* from, int& first) override;

    // The liquid a tip dipped into at the last step; cleared when it goes.
    void forget_contents(const Incomp& contents);

    Incomp* end_contents[2] = {nullptr, nullptr};
    VesselCell* cells[2] = {nullptr, nullptr};
};

// Whether the laboratory holds a salt bridge, standing or lifted: it holds
// one at a time.
bool holds_salt_bridge(kernel::VariableThings& scene);

}  // namespace apparatus
