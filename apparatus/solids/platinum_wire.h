#pragma once
// The wire of the flame test. Its business ends pick up a little of the
// liquid they dip into and keep it; an end held in a burner's flame colours
// the flame's outer zone with the mass-weighted mean of the flame colours of
// what it carries. It has no step of its own: the burner finds it.
//
// Prototype block after the RigidBody statements: one or two business ends
// ("NBEnds" n, then n "=BEnd" x y).

#include "chemistry/species/colour.h"
#include "kernel/bodies/rigid_body.h"

namespace apparatus {

class PlatinumWire : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    PlatinumWire() = default;
    explicit PlatinumWire(chemistry::DataFile& in);
    PlatinumWire(kernel::BodyScene* scene, const PlatinumWire& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    // Never limits a flame.
    int give_underside_above(const kernel::BoundingBox&) const override { return 0; }

    // Whether a business end lies in the box, its edges included.
    bool has_end_in(const kernel::BoundingBox& box) const;
    // The colour the first end in the box that carries coloured species gives;
    // black when none does.
    chemistry::Colour flame_colour(const kernel::BoundingBox& box) const;
};

}  // namespace apparatus
