#pragma once
// What the tick, its passes and its actions need of the apparatus: container
// bodies and their contents, chunks, streams and drops, connections
// and electric circuits. The apparatus classes derive from these
// bases or implement these services; the kernel never includes the apparatus,
// and with the null services it runs headless.

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/reactions/equation.h"
#include "chemistry/mixture/hosts.h"
#include "kernel/scheduler/listing_seam.h"
#include "kernel/scene/foreground_object.h"
#include "kernel/geometry/point.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/archive.h"

namespace chemistry {
class Stuff;
}

namespace kernel {

class Liquid_Bubbling;
class Stream_Transfer_Incomp;
class VariableThings;

// A vessel's liquid contents or gas space as the exchange pass settles them.
class ContainerContents : public chemistry::ContentsHost {
    QV_DECLARE_PERSISTENT()
public:
    bool is_live() const { return marker == live_tag; }
    virtual double give_desired_volume() const = 0;
    // Routes the difference between the desired and the current volume.
    virtual void change_volume() = 0;
    // Applies the pending flows; 0 when a flow failed.
    virtual int do_volume_changes() = 0;

    int marker = live_tag;
};

// The liquid and solid contents of a vessel.
class IncompHost : public ContainerContents {
    QV_DECLARE_PERSISTENT()
public:
    // Stores the desired volume as the current one.
    virtual void take_desired_volume() = 0;
    // Takes a volume (cm³) out; 0 when that emptied the contents, which then
    // discard themselves.
    int remove(double volume) override = 0;
    // Moves the bubbles one step; queues the next Liquid_Bubbling while any
    // bubble lives.
    virtual void advance_bubbles() = 0;
    // The queued bubbling step of these contents: one read from a document
    // joins them, and a step that goes away leaves them.
    virtual void adopt_bubbling(Liquid_Bubbling*) {}
    virtual void forget_bubbling(const Liquid_Bubbling*) {}
    // The transfers that carry material out of the outlet slots 0 … 2.
    virtual void connect_to_stl(int slot, Stream_Transfer_Incomp* transfer) = 0;
    virtual void disconnect_from_stl(int slot, Stream_Transfer_Incomp* transfer) = 0;
    virtual bool is_connected_to_stl(int slot) const = 0;
};

// The gas space of a vessel.
class GasHost : public ContainerContents {
    QV_DECLARE_PERSISTENT()
public:
    // The vessel's volume minus its liquid contents' volume.
    virtual void recalc_volume() = 0;
};

// The listings of a described vessel: index 0 molecular, 1 ionic.
enum ListingKind : int { molecular = 0, ionic = 1 };

// A container body (beakers, flasks, droppers, gas collectors): its contents,
// its heat, and what the information bar shows of it.
class VesselBody : public RigidBody, public chemistry::VesselHost {
    QV_DECLARE_PERSISTENT()
public:
    using RigidBody::RigidBody;

    bool is_vessel() const override { return true; }
    chemistry::ContentsHost* liquid_contents() const override { return give_incomp(); }

    IncompHost* give_incomp() const override = 0;
    virtual GasHost* give_gas() const = 0;
    // Adds that amount (cm³) of the mixture to the contents, creating them
    // when there are none, and ORs the mark into the vessel's mark word.
    virtual void add_stuff(double amount, const chemistry::Stuff& stuff, int mark) = 0;
    // Deletes the liquid contents together with their mixture.
    virtual void discard_incomp() = 0;
    // Exchanges the gas space with the room air for elapsed_ms of simulated
    // time.
    virtual void diffuse_gas(int elapsed_ms) = 0;
    // Moves gas out of the liquid and liquid out of the gas.
    virtual void exchange() = 0;
    // Keeps the gas mixture's colour as the vessel's gas colour.
    virtual void update_gas_colour(const chemistry::Stuff& gas) = 0;
    // A gas collector's gas reaches the room only while it is open.
    virtual bool is_open() const { return false; }

    // The information bar. The shown entries follow the equations just derived
    // (nonzero when there is something new to show).
    virtual void reset_equation_text() = 0;
    virtual int sync_reactions(ListingKind kind) = 0;
    virtual bool has_shown_reactions(ListingKind kind) const = 0;
    virtual void show_equations(ListingKind kind) = 0;
    virtual void show_contents(std::string_view text) = 0;
    virtual std::string list_contents(const SpeciesListing& listing) const = 0;
    // A vessel removed from the laboratory shows nothing more.
    virtual void empty_shown_lists() {}

    // Set by Heated_Area when a burner or heater warmed the liquid this tick.
    int heated = 0;
    // Set by add_stuff, cleared by the chemistry pass.
    int contents_changed = 0;
    // Set by the point test when a point lies in the liquid; cleared every pass.
    int splint_in_liquid = 0;
    // The pour that lands here; its removal detaches it.
    Stream_Transfer_Incomp* pending_pour = nullptr;
    // The species at the start of the latest chemistry pass and the equations
    // it derived, by ListingKind.
    std::array<std::unique_ptr<SpeciesListing>, 2> before_lists;
    std::array<std::vector<std::unique_ptr<chemistry::Equation>>, 2> candidate_reactions;
};

// A small solid piece lying in a liquid: it floats or sinks by the liquid it
// displaces, and jitters while it is reacting.
class ChunkBody : public RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    using RigidBody::RigidBody;
    bool is_chunk() const override { return true; }

    double displaced_mass = 0.0;
    int floating = 0;
    int reacting = 0;
};

// A pouring stream: a foreground object that its transfer deletes on landing.
class StreamHost : public ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    using ForegroundObject::ForegroundObject;
};

// A drop hanging from a body.
class DropHost {
public:
    virtual ~DropHost() = default;
    virtual double give_volume() const = 0;
    virtual BoundingBox give_box() const = 0;
    // Mixes that much more of the mixture into the drop.
    virtual void grow(double volume) = 0;
};

// The stream a tick or an action starts: a throat between two points with
// its head and flag, and the stream built from it.
struct StreamRequest {
    Point2D left;
    Point2D right;
    double head = 0.0;
    int throat_flag = 0;
    const chemistry::Stuff* stuff = nullptr;
    double amount = 0.0;
    bool visible = false;
    std::string name;
};

// Operations of bodies and apparatus that the tick and the actions call. The
// null services move nothing and build nothing.
class ApparatusServices {
public:
    virtual ~ApparatusServices() = default;

    // How a blast pushes and spins a body: by default the body's own motion,
    // as far as the other bodies allow; the area to redraw when it turned.
    virtual void try_move(RigidBody& body, int dx, int dy)
    {
        int moved = 0;
        body.try_move(dx, dy, moved, false);
    }
    virtual Rectangle rotate_with_contacts(RigidBody& body, Angle angle, Point2D pivot)
    {
        return body.rotate_with_contacts(angle, pivot);
    }
    // What a body lifted into a group drag takes off the screen: a labelled
    // vessel its label, a vessel its flames, a gas collector its plate; and a
    // lifted burner puts its flame out.
    virtual void remove_label(RigidBody&) {}
    virtual void stop_burning(RigidBody&) {}
    virtual void reattach_plate(RigidBody&) {}
    virtual void extinguish(RigidBody&) {}

    // Drops resting on a body's edge.
    virtual void release_drops(RigidBody&) {}
    virtual DropHost* find_drop(RigidBody&, int, int) { return nullptr; }
    // A new drop of that volume of the mixture hanging at the point.
    virtual void add_drop(RigidBody&, int, int, Point2D, double, const chemistry::Stuff&) {}
    virtual void delete_drop(RigidBody&, int, int) {}

    // The laboratory's tap-water mixture that the toolbar's tap pours.
    virtual const chemistry::Stuff* tap_water() const { return nullptr; }
    // Builds a stream, which registers itself and queues its own transfer.
    virtual void start_stream(VariableThings&, const StreamRequest&) {}
    // The vessel contents that a point reaches into, and delivery of an
    // amount (cm³) of a mixture at that point, for a body's business end.
    virtual ContainerContents* contents_at(const RigidBody&, Point2D) { return nullptr; }
    virtual void deliver_at(RigidBody&, Point2D, const chemistry::Stuff&, double) {}
    // One tick of every electric circuit, with the tick's step in ms.
    virtual void solve_circuits(int) {}
    // The first tick after a read, before its circuits are solved: the cells
    // a document does not store are formed again with their values.
    virtual void form_cells_after_read(VariableThings&) {}
};

ApparatusServices& apparatus_services();
// Installs services (null restores the null ones); returns the previous ones.
ApparatusServices* set_apparatus_services(ApparatusServices* services);

// Set by a vessel when it shows its equations on the information bar; the
// tick clears it at its start and then lets the room air's message through
// only when it stayed clear.
extern int equations_shown_in_tick;

}  // namespace kernel
