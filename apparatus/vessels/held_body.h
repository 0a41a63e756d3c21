#pragma once
// What a vessel tells the bodies it holds: a lump reaching in through its
// opening (an electrode rod) and a chunk lying in it implement this; a body
// that does not is held all the same and simply not told.

#include "kernel/geometry/point.h"

namespace chemistry {
class LumpHost;
}

namespace kernel {
class RigidBody;
}

namespace apparatus {

class Vessel;

class HeldBody {
public:
    virtual ~HeldBody() = default;
    // A chunk lies in this vessel or a lump reaches into it: the vessel that
    // holds it now.
    virtual void held_by(Vessel&) {}
    // The body has left the vessel's contents: a lump leaves the liquid, a
    // chunk touches no liquid any more.
    virtual void left_vessel() {}
    // The vessel is being deleted: forget it.
    virtual void vessel_gone(const Vessel&) {}
    // The liquid surface runs from p to q; (dx, dy) takes them into laboratory
    // coordinates.
    virtual void meet_surface(kernel::Point2D, kernel::Point2D, int, int) {}
    // What the chemistry sees of a lump's surface; none for other bodies.
    virtual chemistry::LumpHost* lump_host() const { return nullptr; }
};

// The lump surface of a held body, or none.
chemistry::LumpHost* lump_host_of(const kernel::RigidBody& body);
// The holder's heat capacity follows what the chemistry adds to or takes from
// a held body of that specific heat (J/(g K)), so that it leaves at the mass
// it has then.
void follow_held_mass(Vessel* holder, double grams, double specific_heat, double temperature);

}  // namespace apparatus
