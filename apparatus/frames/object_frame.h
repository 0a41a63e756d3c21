#pragma once
// The selection frame round the body the user last put down: a turning
// handle on each corner of the body's own rectangle, a clamp box at the
// middle of each side, and the mark of the vessel the information displays
// follow. The laboratory view asks it where a press landed. The marked
// vessel's own frame is one of these with only the mark.

#include <array>
#include <cstdint>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/transform.h"
#include "kernel/scene/foreground_object.h"

namespace chemistry {
class Laboratory;
}

namespace apparatus {

class ObjectFrame final : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    static constexpr int kind_code = 7;
    // The corner squares reach this far from a corner on either axis.
    static constexpr int corner_reach = 4;
    static constexpr int point_count = 28;

    // For reading from a document: the frame is built again from its body,
    // so nothing of it but the base is kept.
    ObjectFrame();
    // Round the body's own rectangle put through its transform; shown by the
    // caller once the scene holds it.
    ObjectFrame(kernel::VariableThings* scene, const kernel::BoundingBox& rect, const kernel::Transform2D& transform,
                bool clamp_boxes, bool rotatable, bool marked);

    // Whether the laboratory point is in a corner square (never when the
    // frame does not turn its body), or in a clamp box (drawn or not).
    bool hits_rotate_handle(kernel::Point2D p) const;
    bool hits_clamp_box(kernel::Point2D p) const;

    int give_kind() const override { return kind_code; }
    void draw(kernel::IndexedImage& target) override;
    // Rebuilt from the bodies whenever a scene is read or restored; kept, they
    // would pile up empty with every undo.
    bool stored_with_scene() const override { return false; }

    // The later built of two frames: by the millisecond clock, and by the
    // order of building within one millisecond.
    bool is_newer_than(const ObjectFrame& other) const;
    const kernel::IndexedImage* give_image() const { return image.get(); }
    kernel::Point2D give_position() const { return {x, y}; }
    // In frame-image coordinates.
    const std::array<kernel::Point2D, point_count>& give_points() const { return points; }

    static void load_bitmaps();
    static void free_bitmaps(chemistry::Laboratory& laboratory);

private:
    void place(int lab_width, int lab_height);
    void render(bool clamp_boxes, bool marked);
    bool inside_box(kernel::Point2D p, int first) const;

    int rotatable = 0;
    std::uint32_t created = 0;
    std::uint64_t serial = 0;
    std::array<kernel::Point2D, point_count> points{};
};

// Takes both frames off the target, the newer first, so that each puts back
// the pixels it saved; either may be null.
void hide_newer_first(kernel::IndexedImage& target, ObjectFrame* one, ObjectFrame* other);

}  // namespace apparatus
