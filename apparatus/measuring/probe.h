#pragma once
// A data-logging probe, red, blue, purple or green by the channel of the
// document's probe manager it holds. On every sample it reads the
// temperature, pH, redox potential, conductivity, volume, mass and density of
// the liquid (or the gas above it) it is dipped into, or of the open room,
// and hands them to its channel's log.
//
// Prototype block after the RigidBody statements: "=Probe x y", the sensing
// point in body coordinates.

#include <cstdint>
#include <memory>
#include <optional>

#include "apparatus/measuring/probe_log.h"
#include "kernel/bodies/rigid_body.h"

namespace chemistry {
class Laboratory;
class Stuff;
}  // namespace chemistry

namespace apparatus {

class ProbeManager;
class Vessel;

class Probe : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    Probe();
    explicit Probe(chemistry::DataFile& in);
    Probe(kernel::BodyScene* scene, const Probe& prototype);
    // Gives its channel back.
    ~Probe() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    // The sensing point, which the document does not keep, comes from the
    // prototype of the same name.
    void load(platform::ArchiveReader& in) override;
    // The picture of the probe's colour; drawn from its parts before it has
    // one.
    void build_image() override;
    // One sample, run by the manager for a probe that holds a channel.
    void process() override;
    void body_gone(const kernel::RigidBody& body) override;

    // Takes the manager's next free channel and its colour; false when all
    // four are held.
    bool take_channel(ProbeManager& probes);
    // What the tip measures in the vessel: its liquid when the probe reaches
    // below the liquid's top (or the vessel has no gas space), else its gas
    // space; none when it has neither.
    const chemistry::Stuff* medium(const Vessel& vessel) const;
    // The reading now, finding the vessel under the tip first; none for a
    // vessel that holds nothing to measure.
    std::optional<ProbeValues> measure();

    static void load_bitmaps(chemistry::Laboratory&);
    static void free_bitmaps(chemistry::Laboratory&);

    // Cleared when the vessel leaves the laboratory.
    Vessel* vessel = nullptr;
    kernel::Point2D probe_point;
    // 'R', 'A', 'V', 'G', or 0 before the probe has a channel.
    std::int32_t colour = 0;
    // Cleared when the manager goes.
    ProbeManager* manager = nullptr;
};

}  // namespace apparatus
