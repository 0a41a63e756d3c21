#pragma once
// A gas syringe: a stopper (a spigot without tubes) that carries a barrel.
// Plugged into a neck it becomes the vessel's syringe, and every change of the
// sealed vessel's gas volume moves its plunger, a body of its own attached to
// the barrel, 0.84 pixels outwards per cm³. The barrel shows the volume taken
// up. Pushed past 100 cm³ the plunger pops out and falls; a jump of 20 cm³ or
// more past 100, or a plunger sliding out into another body, loses it.
//
// The syringe's prototype block has neither tubes nor plug statements: its
// plug point is its body's origin.

#include <cstdint>
#include <string>

#include "apparatus/contents/routes.h"
#include "apparatus/plumbing/spigot.h"

namespace apparatus {

class Syringe;

// The plunger has nothing of its own but the syringe it belongs to, which it
// tells when it goes.
class Plunger : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    Plunger() = default;
    explicit Plunger(chemistry::DataFile& in) : kernel::RigidBody(in) {}
    Plunger(kernel::BodyScene* scene, const Plunger& prototype) : kernel::RigidBody(scene, prototype) {}
    ~Plunger() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;

    Syringe* syringe() const { return owner; }

private:
    friend class Syringe;
    Syringe* owner = nullptr;
};

class Syringe : public Spigot, public SyringeLink {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr double pixels_per_cm3 = 0.84;
    // The barrel's scale ends here, cm³.
    static constexpr double full_volume = 100.0;
    // A change this large taking the volume past the end loses the plunger.
    static constexpr double losing_change = 20.0;
    // How far a popping plunger jumps clear of the barrel, pixels.
    static constexpr int pop_distance = 10;

    // The barrel's text for that volume.
    static std::string reading_for(double volume);

    Syringe();
    explicit Syringe(chemistry::DataFile& in);
    Syringe(kernel::BodyScene* scene, const Syringe& prototype);
    ~Syringe() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void build_image() override;
    kernel::SFD give_pipe_target(const kernel::Stub& stub) override;

    // SyringeLink
    void move_plunger(double change) override;

    // Where the plunger sits at rest: its origin this far from the corner of
    // the syringe's box.
    static constexpr kernel::Point2D plunger_at{25, 38};

    // A plunger from the laboratory's, at rest in the barrel of this upright
    // syringe: added to the scene's bodies, placed when the syringe is,
    // attached and held. Null without a plunger in the laboratory.
    Plunger* fit_plunger();
    // Gives the syringe that plunger (or none); a plunger held by another
    // syringe leaves it.
    void set_plunger(Plunger* plunger);
    Plunger* plunger() const { return held; }

    double volume = 0.0;
    std::int32_t plunger_offset = 0;
    // The text the barrel last showed.
    std::string reading;

private:
    friend class Plunger;
    // The plunger leaves the syringe for good.
    void let_go();

    Plunger* held = nullptr;
};

}  // namespace apparatus
