#pragma once
// The wooden splint of the oxygen test. It leaves the toolbox glowing and
// burns down in 300 steps of 100 ms; with its tip (its one business end) in a
// gas or liquid rich in oxygen it flares and burns twice as fast, and in one
// poor in oxygen it goes out with a short fizz, for good. A film of liquid
// running over it puts it out at its next step.
//
// Prototype block after the RigidBody statements: exactly one business end
// ("NBEnds" 1, then "=BEnd" x y), the tip.

#include <array>
#include <cstdint>
#include <memory>

#include "apparatus/streams/stream_section.h"
#include "kernel/bodies/rigid_body.h"

namespace chemistry {
class Stuff;
}

namespace apparatus {

class Vessel;

class Spill : public kernel::RigidBody, public Extinguishable {
    QV_DECLARE_PERSISTENT()
public:
    enum State : std::int32_t { out = 0, glowing = 1, flaring = 2, fresh = 3 };

    static constexpr int burn_steps = 300;
    static constexpr int step_ms = 100;
    static constexpr int picture_count = 5;

    Spill() = default;
    explicit Spill(chemistry::DataFile& in);
    Spill(kernel::BodyScene* scene, const Spill& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    bool is_spill() const override { return true; }
    void process() override;
    void set_burn_time(int steps) override { burn_left = steps; }

    // What the tip meets in the vessel: its liquid when the tip lies below the
    // liquid's top or the vessel has no gas, else its gas; null with neither.
    const chemistry::Stuff* stuff_at_end(const Vessel& vessel) const;
    kernel::Point2D tip() const;

    // Black, glowing, then the three flaring pictures; loaded with the
    // laboratory.
    static void load_bitmaps();
    static void free_bitmaps();
    // The picture a state shows (flaring cycles by step count).
    static const std::shared_ptr<const kernel::IndexedImage>& picture_of(std::int32_t state, std::int32_t step);

    std::int32_t burn_left = burn_steps;
    std::int32_t spill_state = fresh;
    std::int32_t step_count = 0;

private:
    void test_for_oxygen(bool& changed);
    void show_state();

    static std::array<std::shared_ptr<const kernel::IndexedImage>, picture_count> pictures;
};

}  // namespace apparatus
