#pragma once
// The finished drawing of a wire: a thin black line of a few straight
// segments that leave each end 20 pixels along one of the four axis
// directions, with a sideways detour where an end would otherwise double
// back on itself.
//
// An end is directed when its body is insertable (flag body_insertable): its
// lead then takes the axis direction nearest its stub's angle. An undirected
// end leads straight up or down, towards the other end's height.

#include <array>
#include <cstdint>

#include "kernel/scene/background_object.h"
#include "kernel/geometry/point.h"

namespace kernel {

class VariableThings;

class WireBGO : public BackgroundObject {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr int max_points = 10;
    static constexpr int lead_length = 20;
    static constexpr int box_margin = 3;
    static constexpr std::uint8_t line_colour = 0;

    // For reading a document: an empty path.
    WireBGO();
    WireBGO(Point2D a_point, Angle a, Point2D b_point, Angle b, std::uint32_t colour, VariableThings& scene,
            bool a_directed, bool b_directed);

    BoundingBox draw(IndexedImage& target, const BoundingBox& own_box) override;

    int give_count() const { return count; }
    const std::array<Point2D, max_points>& give_points() const { return points; }
    std::uint8_t give_colour_index() const { return colour_index; }

    // All ten point slots are written, whatever the count.
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

private:
    void insert(int index, Point2D p);

    // The palette index nearest the colour given; stored, not drawn with.
    std::uint8_t colour_index = 0;
    std::array<Point2D, max_points> points{};
    int count = 0;
};

// The axis direction nearest a stub angle: 0 up, 1 left, 2 down, 3 right.
int wire_lead_direction(Angle angle);

}  // namespace kernel
