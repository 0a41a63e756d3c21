#pragma once
// What a vessel's liquid contents and its gas space share: the volume they
// occupy, the boxes they are drawn in, and two flow links through which a
// change of volume is handed on, once per advancing tick, to whatever they
// are joined with. The first pass of the exchange sets the links
// (change_volume), the second carries them out (do_volume_changes); volume is
// conserved along every route except the room air, a drain and open air,
// which take or give without limit.
//
// Link kinds, the same for both links:
//     0 none   1 paired contents   2 partner gone   3 mid-air   4 tap
//     5 atmosphere   6 drain (or nothing)   7 another vessel   8 thistle funnel
//
// Contents is not itself archived: the Incomp and Gas classes derive from it
// and from their kernel host, and their archive writes this part first.

#include <cstdint>
#include <vector>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"
#include "platform/archive.h"

namespace chemistry {
class Stuff;
}

namespace kernel {
class IndexedImage;
class RigidBody;
class VariableThings;
}

namespace apparatus {

class Contents;
class InflowSource;
class Vessel;

enum LinkKind : std::int32_t {
    link_none = 0,
    link_paired = 1,
    link_partner_gone = 2,
    link_mid_air = 3,
    link_tap = 4,
    link_atmosphere = 5,
    link_drain = 6,
    link_vessel = 7,
    link_thistle = 8,
};
inline constexpr std::int32_t last_link_kind = link_thistle;

// One direction of flow. The target is what the kind names: a Contents for a
// pair, a Vessel for a vessel or a gone partner, the feeding apparatus for a
// tap or a funnel.
struct FlowLink {
    std::int32_t kind = link_none;
    Contents* partner = nullptr;
    Vessel* vessel = nullptr;
    InflowSource* source = nullptr;
    double amount = 0.0;
    kernel::Point2D point;

    void clear() { *this = FlowLink{}; }
};

// The share of a sealed vessel's gas change that its liquid takes when only
// the liquid reaches the plug's pipes: above 6 less 2, above 1 two thirds,
// above 0.6666 just that; the sign of the change.
double sealed_liquid_share(double change);

// The scene's live condenser, or null.
kernel::RigidBody* scene_condenser(const kernel::VariableThings& scene);
// Condensate gathers in the drop at the condenser's bottom opening, which falls
// as a stream once it holds more than 0.01 cm³.
void drip_at(kernel::VariableThings& scene, kernel::RigidBody& condenser, const chemistry::Stuff& condensate);

class Contents {
public:
    static constexpr std::int32_t dead_tag = static_cast<std::int32_t>(0xDEADDEAD);
    // A change of volume below this, cm³, waits for the next tick.
    static constexpr double least_change = 1.0;
    // In a sealed vessel or a gas jar what waits would stay behind for good
    // once the flow stops: gas made in a stoppered flask and never reaching
    // the jar, or water the jar's gas has displaced and never given up. Their
    // changes go on down to this, cm³.
    static constexpr double least_closed_change = 0.001;

    Contents(kernel::VariableThings* lab, Vessel* owner, bool is_gas);
    virtual ~Contents();
    Contents(const Contents&) = delete;
    Contents& operator=(const Contents&) = delete;

    // The liveness marker (830220) lives in the kernel's part of the class.
    virtual bool alive() const = 0;
    virtual chemistry::Stuff* give_stuff() const = 0;
    virtual double give_desired_volume() const = 0;
    // 0 when the removal emptied the contents and they discarded themselves.
    virtual int remove(double amount) = 0;
    virtual void add(double amount, const chemistry::Stuff& other) = 0;
    virtual void set_bb(const kernel::BoundingBox&) {}
    virtual void redraw() {}
    // A gas space follows the liquid below it; liquids have nothing to follow.
    virtual void recalc_volume() {}
    // Bubbles start in a liquid at the point; a gas space has none.
    virtual void set_bubbling(kernel::Point2D) {}
    // The change of volume leaves over the lip.
    virtual void pour_out(double) {}

    // Joules at the vessel's temperature, and J/K, of the held mixture.
    double give_heat() const;
    double give_heat_capacity() const;

    // Link setters (the plug's pipe routing and change_volume).
    int t_try_instant_grow(double& amount);
    void t_grow(double amount);
    void t_to_atmosw(double amount);
    void t_tinter_sump(Contents& other, double amount);
    void t_to_vessel(Vessel& vessel, double amount);
    void t_midair(double amount, kernel::Point2D point);
    void t_to_null(double amount);
    void t_push_liq_effect(kernel::Point2D point);
    void t_suck_liq_effecrt(kernel::Point2D point);
    void t_push_gas_effect(kernel::Point2D point);
    void t_suck_gas_effect(kernel::Point2D point);
    void t_from_tap(InflowSource& tap, double amount, kernel::Point2D point);
    void t_from_thistle(InflowSource& funnel, double amount, kernel::Point2D point);

    // The volume protocol.
    void change_volume();
    int do_volume_changes();
    int implement_flow_by_us();
    int implement_flow_to_us();
    // Moves at most what this contents holds; the destination gets exactly
    // what left. 0 when this contents was emptied and discarded.
    int transfer_vol_to(Contents& dest, double amount);
    void create_vol(double amount);
    bool vent_to_atmosphere() const;

    // The owner's image as the mask the contents are poured into.
    void plot_overlaps(std::vector<kernel::RigidBody*>& list, const kernel::BoundingBox& rectangle);
    void restore_overlaps(const std::vector<kernel::RigidBody*>& list);
    void overlap_pm(const kernel::RigidBody& body, std::uint8_t code);
    void draw_openings();
    void clear_openings();
    void draw_closed_opening();
    void clear_closed_opening();
    // Relative to the owner's bounding box; y = −1 when the fill point's
    // column holds no fillable pixel.
    kernel::Point2D starting_fill_point() const;
    // The lowest free pixel of the interior that the point opens on.
    static kernel::Point2D lowest_reachable(const kernel::IndexedImage& image, kernel::Point2D from);

    // The shared part of the archive.
    void store_contents(platform::ArchiveWriter& out) const;
    void load_contents(platform::ArchiveReader& in);

    // The partner of a pair is going: the link becomes kind 2.
    void partner_gone(const Contents& partner);
    // Tells the partners of both links that these contents go, and clears them.
    void release_links();

    Vessel* owner = nullptr;
    kernel::BoundingBox vessel_box;
    kernel::BoundingBox contents_box;
    double volume = 0.0;
    std::int32_t is_gas = 0;
    kernel::VariableThings* lab = nullptr;
    FlowLink in;
    FlowLink out;
    double pending_growth = 0.0;

protected:
    // Stops the program when the contents are dead.
    void check(const char* operation) const;

private:
    void change_volume_sealed(double d);
    void change_volume_collector(double d);
    void flow_by_pair(double a, int& answer);
    void flow_by_mid_air(double a, int& answer);
    void vent_gas(double a);
    void flow_by_vessel(double a, int& answer);
    // A flow that links meant to push into a source is held back, reported
    // once.
    void block_flow(const char* message);
    bool blocked_warned = false;
    void draw_lip_lines(std::uint8_t first, std::uint8_t second);
    void draw_chord(std::uint8_t code);
};

}  // namespace apparatus
