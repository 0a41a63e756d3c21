#include "kernel/scene/clamp_drawing.h"

#include "kernel/image/palette_indices.h"

namespace kernel {

namespace {

// The clamp moved to the body's side at mid-height and placed in the laboratory.
PolyCurve placed_clamp(const ClampShape& clamp, Distance side_x, Distance mid_y, const Transform2D& transform,
                       BoundingBox& box)
{
    PolyCurve copy(clamp.outline);
    copy.offset_body(side_x - clamp.offset.x, mid_y - clamp.offset.y);
    box.make_empty();
    copy.transform(transform, box);
    return copy;
}

}  // namespace

ClampDrawing::ClampDrawing(int depth, const BoundingBox& body_box, const Transform2D& body_transform,
                           const ClampShape& left, const ClampShape& right)
    : BackgroundObject(depth), image(1, 1, palette_index::transparent, false)
{
    transient = 1;
    const Distance mid = (body_box.min_y + body_box.max_y) / 2;
    BoundingBox left_box;
    BoundingBox right_box;
    PolyCurve left_copy = placed_clamp(left, body_box.min_x, mid, body_transform, left_box);
    PolyCurve right_copy = placed_clamp(right, body_box.max_x, mid, body_transform, right_box);
    const BoundingBox all = bb_union(left_box, right_box);

    image = IndexedImage(all.max_x - all.min_x + 8, all.max_y - all.min_y + 8, palette_index::transparent, false);
    box = BoundingBox(all.min_x, all.min_y, all.min_x + image.width(), all.min_y + image.height());
    x = all.min_x;
    y = all.min_y;

    left_copy.translate(-all.min_x, -all.min_y);
    right_copy.translate(-all.min_x, -all.min_y);
    image.fill_polycurve(left_copy, left.colour, left.colour, left.pattern);
    image.fill_polycurve(right_copy, right.colour, right.colour, right.pattern);
}

BoundingBox ClampDrawing::draw(IndexedImage& target, const BoundingBox& own_box)
{
    target.draw_sprite(own_box.min_x, own_box.min_y, image);
    return own_box;
}

}  // namespace kernel
