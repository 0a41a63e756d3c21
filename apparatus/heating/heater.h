#pragma once
// The electric hot plate. Its slider is the temperature control: through the
// table of plate temperatures it sets the plate's temperature, and every
// 100 ms of simulated time the plate heats whatever overlaps the box just
// above its heating surface, placed or not.
//
// Prototype block after the RigidBody statements:
//     =Top part spare    the body part whose outline is the heating surface,
//                        and a value kept but not used

#include <cstdint>

#include "apparatus/heating/heat_step.h"
#include "kernel/bodies/rigid_body.h"

namespace apparatus {

class Heater : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    // J per pixel² of overlap per kelvin of difference.
    // With the plate at its hottest (804 K) a 250 cm³ beaker of water on it
    // takes about 1.5 kW, as a laboratory hot plate gives.
    static constexpr double heating_coefficient = 2.5;
    static constexpr int step_ms = 100;
    // How far above the heating surface the heated box stands, in pixels.
    static constexpr int box_rise = 5;

    Heater() = default;
    explicit Heater(chemistry::DataFile& in);
    Heater(kernel::BodyScene* scene, const Heater& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void process() override;

    // In kelvin, from the slider's value.
    static double plate_temperature_for(double slider_value);
    // The box above the heating surface, in laboratory coordinates.
    kernel::BoundingBox heated_box() const;

    // K; recomputed at every step.
    double plate_temperature = 0.0;
    std::int32_t top_part = 0;
    std::int32_t top_spare = 0;

private:
    HeatStep heat_step;
};

}  // namespace apparatus
