#pragma once
// Flasks and tubes with a neck that a stopper, a tap, condenser pipes or a
// syringe fits into and seals. A plug may overlap its own neck; any other body
// collides as with any vessel. Too much pressure blows the plug out, unless it
// cannot move; then the pipe at its first stub comes off.
//
// A condenser is a neck vessel with an opening in its bottom through which
// the condensate drips; vapour vented anywhere in the laboratory condenses
// there. Its plug is never blown out.
//
// Prototype block after the Vessel's:
//     =Neck x y                 the neck, in the vessel's own coordinates
// and for a condenser then
//     =BottomOpening part edge x y

#include "apparatus/vessels/vessel.h"

namespace apparatus {

class NeckVessel : public Vessel {
    QV_DECLARE_PERSISTENT()
public:
    NeckVessel();
    explicit NeckVessel(chemistry::DataFile& in);
    NeckVessel(kernel::BodyScene* scene, const NeckVessel& prototype);
    ~NeckVessel() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    void update_geometry() override;
    bool collides_with(const kernel::RigidBody& body) const override;
    void blow_out_plug() override;

    kernel::Point2D give_neck() const { return neck_point; }
    kernel::Point2D give_neck_local() const { return neck_local; }

private:
    kernel::Point2D neck_point;
    kernel::Point2D neck_local;
};

class Condenser : public NeckVessel {
    QV_DECLARE_PERSISTENT()
public:
    // Where the condensate is poured in, in the condenser's own coordinates.
    static constexpr kernel::Point2D fill_point{21, 45};

    Condenser();
    explicit Condenser(chemistry::DataFile& in);
    Condenser(kernel::BodyScene* scene, const Condenser& prototype);
    // A condenser the scene registered leaves the scene's slot empty.
    ~Condenser() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void load(platform::ArchiveReader& in) override;
    kernel::Point2D give_fill_point() const override;
};

}  // namespace apparatus
