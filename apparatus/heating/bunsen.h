#pragma once
// The gas burner on the bench. Its slider is the gas tap: above zero the
// burner is lit, shows a flame of one of three levels, heats what stands over
// the flame and puts burned gas into the room air (unless the fume cupboard's
// vent draws it away). A platinum wire held in the flame colours its outer
// zone.
//
// Prototype block after the RigidBody statements, in this order:
//     =FlamePos x y              where the flame stands
//     =Heat a b c                heat coefficients of levels 1 … 3 (0 keeps
//                                the default 300, 600, 1200)
//     =IgniteBox x0 y0 x1 y1     where a wire's end colours the flame
//     =Colours outer middle inner    named colours of the three flame zones

#include <array>
#include <cstdint>

#include "chemistry/species/colour.h"
#include "apparatus/heating/heat_step.h"
#include "kernel/bodies/rigid_body.h"

namespace apparatus {

class Flame;
class PlatinumWire;

class Bunsen : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    // The temperature of the heated area, in kelvin.
    static constexpr double flame_temperature = 823.0;
    // Gas the burner lets into the room at each step, cm³ (12 L a minute).
    static constexpr double gas_per_step = 20.0;
    static constexpr int step_ms = 100;
    static constexpr std::array<double, 4> default_heat{1.0, 300.0, 600.0, 1200.0};

    Bunsen();
    explicit Bunsen(chemistry::DataFile& in);
    Bunsen(kernel::BodyScene* scene, const Bunsen& prototype);
    ~Bunsen() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    bool is_bunsen() const override { return true; }
    void update_geometry() override;
    void process() override;
    kernel::ForegroundObject* give_flame() const override;

    void extinguish();
    void ignite();
    // The area the flame heats: 40 pixels wide over the flame's foot, 45, 70
    // or 95 high by the level.
    kernel::BoundingBox heat_rect() const;
    // Where the lowest body over the heated area stops the flame; finds the
    // wire held in it on the way.
    int flame_height_limit();
    // False when the fume cupboard's vent holds the ignite box's centre.
    bool vents_to_room() const;
    void reset_flame_colours();
    void set_flame_colours(chemistry::Colour outer, chemistry::Colour middle, chemistry::Colour inner);
    void set_palette_colour(int zone, chemistry::Colour colour);

    std::int32_t lit = 0;
    std::int32_t flame_level = 1;
    kernel::Point2D flame_position;
    kernel::Point2D flame_position_lab;
    Flame* flame = nullptr;
    PlatinumWire* wire = nullptr;
    std::array<double, 4> heat = default_heat;
    kernel::BoundingBox ignite_box;
    kernel::BoundingBox ignite_box_lab;
    std::array<chemistry::Colour, 3> flame_colours{};
    std::array<chemistry::Colour, 3> default_flame_colours{};
    // Dynamic palette slots showing the three colours; 0 for none.
    std::array<std::uint8_t, 3> palette_slots{};

private:
    HeatStep heat_step;

    void read_definition(chemistry::DataFile& in);
    void make_flame(int limit);
    void drop_flame();
    void free_palette_slots();
};

// The flame level of a slider value above zero: 1 below 34, 2 below 68, else 3.
int flame_level_for(double slider_value);

}  // namespace apparatus
