#pragma once
// What the contents' volume protocol asks of the apparatus that a vessel's
// contents can be joined to: the plug in a sealed vessel's neck with its pipes,
// a syringe, the gas collector standing over a liquid, a tap and a thistle
// funnel feeding a pipe. Each apparatus implements its interface; a vessel
// without one holds null.

#include "kernel/geometry/point.h"

namespace kernel {
class RigidBody;
}

namespace apparatus {

class Contents;

// The plug in a sealed vessel's neck: a spigot, condenser pipes or a syringe.
// A plug that leaves its neck clears the vessel's neck_plug.
class NeckPlug {
public:
    virtual ~NeckPlug() = default;
    // The index of the plug's stub that the contents reach, −1 for none.
    virtual int stub_for(const Contents& contents) const = 0;
    // Sets the contents' links through that stub for the change of volume.
    virtual void route(Contents& contents, int stub, double change) = 0;
    // The stub by which liquid filling the whole vessel leaves: one carrying
    // flow whose pipe leads on, not back to a tap or a thistle funnel (they
    // only give); −1 for none.
    virtual int outlet_stub() const = 0;
    // The pressure has become too much for the plug: it leaves the neck when
    // it can move.
    virtual void blow_out() = 0;
    // Takes away the connection at the plug's first stub; false when that stub
    // has none.
    virtual bool remove_first_stub_connection() = 0;
    // The plug's own body, which may overlap the neck it sits in.
    virtual const kernel::RigidBody* plug_body() const = 0;
    // The vessel the plug sits in is going.
    virtual void clear_plug() = 0;
};

// A syringe plugged into a vessel.
class SyringeLink {
public:
    virtual ~SyringeLink() = default;
    // The plunger takes up (or gives back) that volume, cm³.
    virtual void move_plunger(double change) = 0;
};

// A gas collector, which is itself a vessel.
class CollectorLink {
public:
    virtual ~CollectorLink() = default;
    // The collector still has room for gas to push its liquid down.
    virtual bool can_fill() const = 0;
    // The liquid the collector's mouth stands in, or null.
    virtual Contents* standing_in() const = 0;
    // Where gas leaving the mouth enters that liquid, laboratory coordinates.
    virtual kernel::Point2D mouth_point() const = 0;
    // The liquid it stands in is being destroyed.
    virtual void liquid_gone() = 0;
};

// A tap or a thistle funnel at the end of a pipe that feeds the contents.
class InflowSource {
public:
    virtual ~InflowSource() = default;
    // Delivers that volume into the contents, shown at the point.
    virtual void deliver_into(Contents& contents, double amount, kernel::Point2D point) = 0;
};

}  // namespace apparatus
