#pragma once
// The overlay that draws a filled outline over the bodies (the explosion's
// fireball and its rim, a gas collector's flat plate). The user interface
// builds it; the kernel moves and colours it through this base, and the
// document's hooks make new ones (none without a window).

#include <cstdint>
#include <memory>

#include "kernel/scene/foreground_object.h"
#include "kernel/geometry/transform.h"

namespace kernel {

class FGPolyCurveHost : public ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    using ForegroundObject::ForegroundObject;

    // The same outline and colours at another depth, on the same scene's list.
    virtual std::unique_ptr<FGPolyCurveHost> copy(int new_depth) const = 0;
    // The outline mapped by the transform, the box recomputed and the filled
    // outline drawn afresh in the colours below.
    virtual void rebuild(const Transform2D& transform) = 0;
    // Off the foreground list and the screen, when on it.
    virtual void reattach() = 0;
    // After a document was read: back on the scene's list unless it was taken
    // off (the scene reads only the overlays it keeps itself).
    virtual void rejoin(VariableThings& scene) = 0;

    std::uint8_t outline_colour = 0;
    std::uint8_t fill_colour = 0;
    // Set when an owner archives the overlay itself, so the scene's list does
    // not write it a second time.
    bool archived_by_owner = false;

    bool stored_with_scene() const override { return !archived_by_owner; }
};

}  // namespace kernel
