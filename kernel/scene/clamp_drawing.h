#pragma once
// The picture of the laboratory's two clamps holding a clamped body. It exists
// exactly while the body is clamped and is never written into a document; a
// document read back draws it again when its body is clamped again.

#include <cstdint>
#include <memory>

#include "kernel/scene/background_object.h"
#include "kernel/image/pattern.h"
#include "kernel/geometry/polycurve.h"
#include "kernel/geometry/transform.h"

namespace kernel {

// One clamp of the laboratory definition: its outline, fill and the point of
// the outline that meets the body's side at mid-height.
struct ClampShape {
    PolyCurve outline;
    const Pattern* pattern = nullptr;
    std::uint8_t colour = 0;
    Point2D offset;
};

class ClampDrawing : public BackgroundObject {
public:
    // body_box is the body's box in its own coordinates, body_transform places
    // it in the laboratory.
    ClampDrawing(int depth, const BoundingBox& body_box, const Transform2D& body_transform, const ClampShape& left,
                 const ClampShape& right);

    // The picture as a sprite with its lower-left corner at the box's.
    BoundingBox draw(IndexedImage& target, const BoundingBox& own_box) override;

    const IndexedImage& give_image() const { return image; }
    int give_x() const { return x; }
    int give_y() const { return y; }

private:
    int x = 0;
    int y = 0;
    IndexedImage image;
};

}  // namespace kernel
