#pragma once
// The thin straight line that shows a wire or pipe while one of its ends is
// free or its body moves: one pixel wide in palette index 229, kept inside
// the laboratory's edges.

#include "kernel/scene/foreground_object.h"
#include "kernel/geometry/point.h"

namespace kernel {

class Connection;

class RubberFGO : public ForegroundObject {
    QV_DECLARE_PERSISTENT()

public:
    static constexpr std::uint8_t line_colour = 229;
    // How far inside the laboratory's edges the line keeps.
    static constexpr int edge_margin = 5;

    // For reading a document.
    RubberFGO() = default;
    RubberFGO(VariableThings* scene, Point2D a, Point2D b);
    // Tells its connection.
    ~RubberFGO() override;

    // Saves the pixels under the box and draws the line; the tick calls it
    // only for a hidden object on screen.
    void show(IndexedImage& target) override;
    void draw(IndexedImage&) override {}

    Point2D give_a() const { return a; }
    Point2D give_b() const { return b; }

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    // The connection shown, told when the line is destroyed.
    Connection* connection = nullptr;

private:
    Point2D a;
    Point2D b;
};

}  // namespace kernel
