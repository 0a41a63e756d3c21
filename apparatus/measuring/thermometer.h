#pragma once
// The thermometer: its bulb (its one business end) feels the temperature of
// the vessel it stands in, or of the room, and the red column in its bore
// climbs or falls one pixel every 100 ms of simulated time towards it.
//
// Prototype block after the RigidBody statements: one business end, the bulb
// ("NBEnds 1", "=BEnd x y").

#include <cstdint>
#include <memory>

#include "kernel/bodies/rigid_body.h"

namespace chemistry {
class Laboratory;
}

namespace apparatus {

class Vessel;

class Thermometer : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int step_ms = 100;
    // The column stands at T − 252 K (298 K shows 46) and stops at 400 K.
    static constexpr double column_zero_K = 252.0;
    static constexpr double hottest_K = 400.0;
    // The bore in the picture: columns 3 … 5, from row 18 to row 150.
    static constexpr int bore_left = 3;
    static constexpr int bore_right = 5;
    static constexpr int bore_bottom = 18;
    static constexpr int bore_top = 150;

    Thermometer() = default;
    explicit Thermometer(chemistry::DataFile& in);
    Thermometer(kernel::BodyScene* scene, const Thermometer& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    void process() override;

    // The temperature the bulb feels in the vessel: of its liquid, else of its
    // gas space, else of the room.
    static double reading(const Vessel& vessel);
    // Where the bulb is, in laboratory coordinates.
    kernel::Point2D bulb() const;

    // The shared picture the column is drawn into, with the laboratory.
    static void load_bitmap(chemistry::Laboratory&);
    static void free_bitmap(chemistry::Laboratory&);

    std::int32_t column = 0;

private:
    void draw_column();
};

}  // namespace apparatus
