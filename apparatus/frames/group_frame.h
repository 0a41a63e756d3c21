#pragma once
// The dashed frame round a group of bodies lifted off the bench while they
// follow the pointer: their outlines inside, a mark in its middle telling
// whether they may be put down there. It answers whether the group, moved
// on by a step, would run into a body still standing.

#include <array>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"
#include "kernel/scene/foreground_object.h"

namespace kernel {
class RigidBodyList;
}

namespace apparatus {

class GroupFrame final : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 8;
    // A frame must be larger than this both ways to carry its centre mark.
    static constexpr int smallest_marked_side = 35;

    // For reading from a document; lifted groups go down before a scene is
    // written, so nothing of it but the base is kept.
    GroupFrame();
    // Round the listed bodies, or round the rectangle when there is no list
    // (and then no outlines are drawn).
    GroupFrame(kernel::VariableThings* scene, const kernel::BoundingBox& rect, const kernel::RigidBodyList* bodies,
               bool refused);
    ~GroupFrame() override;

    // The "cannot go here" mark in the middle, transparent pixels and all.
    void mark_refused();
    // Whether the listed bodies moved by (dx, dy) would run into a body placed
    // and drawn in the scene.
    bool would_touch(const kernel::RigidBodyList& bodies, int dx, int dy) const;
    // The frame and its area follow the pointer by (dx, dy).
    void shift(int dx, int dy);

    int give_kind() const override { return kind_code; }
    void draw(kernel::IndexedImage& target) override;
    bool stored_with_scene() const override { return false; }

    const kernel::IndexedImage* give_image() const { return image.get(); }
    kernel::Point2D give_position() const { return {x, y}; }
    int frame_width() const { return frame_width_; }
    int frame_height() const { return frame_height_; }

private:
    void draw_centre_mark(const kernel::IndexedImage& mark, bool every_pixel);

    std::array<kernel::Point2D, 4> corners{};
    int frame_width_ = 0;
    int frame_height_ = 0;
};

}  // namespace apparatus
