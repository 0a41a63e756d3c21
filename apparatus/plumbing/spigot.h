#pragma once
// A stopper with one or two glass tubes through it. Put down near the free
// neck of a neck vessel it snaps in, seals the vessel and becomes its plug;
// the tubes then carry whichever of the vessel's contents reaches a tube's
// inner end (its business end) along the pipe on the tube's outer end (its
// stub), and carry a tap's or a thistle funnel's flow into the vessel. The
// stopper takes its own volume ("=VDis") out of the vessel's capacity and gas
// while it sits there and gives it back when it leaves. Picking it up, or too
// much pressure in the vessel, pulls it 25 pixels out along its tubes.
//
// Condenserpipes is the same stopper under its own name: the invisible
// two-tube plug the condenser comes with.
//
// Prototype block after the RigidBody statements:
//     NStubs n, =Stub lines       the outer tube ends (at most 2 used)
//     NBEnds n, =BEnd lines       the inner tube ends, one per stub
//     =Plug x y                   the point that sits on the neck
//     =VDis v                     the stopper's volume, cm³

#include <array>
#include <cstdint>

#include "apparatus/contents/routes.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/connections/sfd.h"

namespace apparatus {

class Contents;
class Tap;
class ThistleFunnel;
class Vessel;

// The gurgle of one tube: 2 at rest, 1 after liquid moved, 3 while gas
// bubbles through a surface standing at value, 0 otherwise.
struct EndSound {
    std::int32_t state = 2;
    std::int32_t value = 0;
};

class Spigot : public kernel::RigidBody, public kernel::PipeEnds, public NeckPlug {
    QV_DECLARE_PERSISTENT()
public:
    // A plug point closer than this (|dx| + |dy|) to a free neck snaps in.
    static constexpr int plug_reach = 75;
    // Nor may the spigot stand more than 45° askew of the vessel.
    static constexpr int plug_tilt = 720;
    // How far a pull takes the spigot out along its tubes, pixels.
    static constexpr int pull_distance = 25;
    // The vessel's gas must hold the stopper's volume and this much more, cm³.
    static constexpr double least_gas_left = 1.0;

    Spigot();
    explicit Spigot(chemistry::DataFile& in);
    Spigot(kernel::BodyScene* scene, const Spigot& prototype);
    // Gives the vessel it plugs its volume back and unseals it.
    ~Spigot() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    void update_geometry() override;
    // Flag 0 is a pick of the user's; a set flag is the put-down that may end
    // a carry in a neck.
    void pick(int keys, int x, int y, int flag) override;

    // Snaps into the nearest free neck in reach; false when none takes it.
    // area grows by what the move redrew.
    bool try_plug(bool rebuild_images, bool redraw, kernel::BoundingBox& area);
    // Pulls the spigot out along its tubes unless something is in the way.
    // Flag 0 (the vessel's pressure) never pulls it straight up; with
    // move_pointer the point and the pointer follow the spigot.
    void unplug(kernel::Point2D& point, int flag, bool move_pointer);
    // The plugged vessel is going.
    void clear_plug() override;
    // The contents that reach that business end: none unless plugged.
    Contents* end_contents(int end) const;
    Vessel* plugged() const { return plugged_vessel; }
    // A tap's or a funnel's flow arriving through the pipe at that end: into
    // the contents the end reaches, or out of the end's tube when unplugged.
    void take_tap_flow(Tap& tap, int end, double flow);
    void take_funnel_flow(ThistleFunnel& funnel, int end, double flow);

    // NeckPlug
    int stub_for(const Contents& contents) const override;
    void route(Contents& contents, int stub, double change) override;
    int outlet_stub() const override;
    // How far below the plug point its tubes reach, pixels.
    int tube_depth() const;
    void blow_out() override;
    bool remove_first_stub_connection() override;
    const kernel::RigidBody* plug_body() const override { return this; }

    // PipeEnds
    bool has_end_type(int type) const override;
    kernel::SFD give_pipe_target(const kernel::Stub& stub) override;
    const kernel::RigidBody& pipe_body() const override { return *this; }
    kernel::SFD give_next_link(int end) const override;
    void set_flow_directions(int end, int far, int near) override;

    kernel::Point2D business_end(int end) const;

    Vessel* plugged_vessel = nullptr;
    kernel::Point2D plug_point;
    kernel::Point2D plug_point_local;
    std::int32_t just_unplugged = 0;
    std::int32_t is_syringe = 0;
    double displaced_volume = 0.0;
    std::array<EndSound, 2> end_sounds{};
    // Bit 1: end 0 carries flow; bit 2: end 1 does.
    std::int32_t flow_mode = 0;

protected:
    // A derived stopper whose block has no "=Plug" and "=VDis".
    enum class PlugStatements { read, none };
    Spigot(chemistry::DataFile& in, PlugStatements statements);
    // The chain flow from each end taken up again, the gurgles at rest.
    void reset_ends();

private:
    // The gurgle of that end as the contents move, the business end h pixels
    // above the vessel's bottom.
    void gurgle(int end, const Contents& contents, int h);
    void route_to_far_end(Contents& contents, int end, double change);
    // Takes the stopper's volume out of the vessel, or gives it back.
    void displace(Vessel& vessel, bool in);

    // A blocked route has been reported.
    bool blocked_warned = false;
};

class Condenserpipes : public Spigot {
    QV_DECLARE_PERSISTENT()
public:
    Condenserpipes() = default;
    explicit Condenserpipes(chemistry::DataFile& in) : Spigot(in) {}
    Condenserpipes(kernel::BodyScene* scene, const Condenserpipes& prototype) : Spigot(scene, prototype) {}

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
};

}  // namespace apparatus
