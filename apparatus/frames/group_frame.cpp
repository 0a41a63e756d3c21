#include "apparatus/frames/group_frame.h"

#include <memory>

#include "apparatus/overlays/markers.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/image/palette_indices.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(GroupFrame, kernel::ForegroundObject, 1);

namespace {

constexpr std::uint8_t black = 0;
// 3 pixels drawn, 3 left out.
constexpr int dash = 3;
constexpr int mark_side = 32;

}  // namespace

GroupFrame::GroupFrame() = default;

GroupFrame::GroupFrame(kernel::VariableThings* scene, const kernel::BoundingBox& rect,
                       const kernel::RigidBodyList* bodies, bool refused)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::frame)
{
    kernel::BoundingBox extent = rect;
    if (bodies) {
        extent = {scene ? scene->lab_width() : 0, scene ? scene->lab_height() : 0, 0, 0};
        for (const kernel::RigidBody* body : bodies->items) {
            extent.include_min_x(body->bounds.min_x);
            extent.include_min_y(body->bounds.min_y);
            extent.include_max_x(body->bounds.max_x);
            extent.include_max_y(body->bounds.max_y);
        }
    }
    x = extent.min_x;
    y = extent.min_y;
    frame_width_ = extent.max_x - extent.min_x + 1;
    frame_height_ = extent.max_y - extent.min_y + 1;
    const int w = frame_width_;
    const int h = frame_height_;
    box = {x, y, x + w + 2, y + h + 2};
    if (w > 0 && h > 0) {
        width = w + 1;
        height = h + 1;
        image = std::make_unique<kernel::IndexedImage>(width, height, kernel::palette_index::transparent, false);
        corners = {kernel::Point2D{0, 1}, {w - 1, 1}, {w - 1, h - 1}, {0, h - 1}};
        for (int k = 0; k < 4; ++k) {
            const kernel::Point2D a = corners[k];
            const kernel::Point2D b = corners[(k + 1) % 4];
            image->draw_line(a.x, a.y, b.x, b.y, black, 1, dash);
        }
        if (w >= smallest_marked_side && h >= smallest_marked_side)
            if (const kernel::IndexedImage* mark = refused ? Hand::no_go_picture() : Hand::plus_picture())
                draw_centre_mark(*mark, false);
        if (bodies)
            for (kernel::RigidBody* body : bodies->items)
                body->draw_outline(*image, body->bounds.min_x - x, body->bounds.min_y - y);
    }
    if (scene)
        scene->add_dirty_rect(box);
}

GroupFrame::~GroupFrame()
{
    if (scene && is_live())
        scene->add_dirty_rect(box);
}

void GroupFrame::draw_centre_mark(const kernel::IndexedImage& mark, bool every_pixel)
{
    const std::uint8_t background = mark.get_pixel(0, 0);
    const int top = frame_height_ / 2 - mark_side / 2;
    const int left = frame_width_ / 2 - mark_side / 2;
    for (int row = 0; row < mark_side && row < mark.height(); ++row)
        for (int column = 0; column < mark_side && column < mark.width(); ++column) {
            const std::uint8_t pixel = mark.get_pixel(column, row);
            if (every_pixel || pixel != background)
                image->set_pixel(left + column, top + row, pixel);
        }
}

void GroupFrame::mark_refused()
{
    if (!image || frame_width_ < smallest_marked_side || frame_height_ < smallest_marked_side)
        return;
    if (const kernel::IndexedImage* mark = Hand::no_go_picture())
        draw_centre_mark(*mark, true);
    if (scene)
        scene->add_dirty_rect(box);
}

bool GroupFrame::would_touch(const kernel::RigidBodyList& bodies, int dx, int dy) const
{
    if (!scene)
        return false;
    kernel::BodyIterator placed = scene->iterate(kernel::body_placed, 0);
    while (kernel::RigidBody* standing = placed.next()) {
        for (kernel::RigidBody* lifted : bodies.items) {
            if (lifted == standing)
                break;
            kernel::BoundingBox moved = lifted->bounds;
            moved.offset(dx, dy);
            // The bench is the ground the group is put down on, not an obstacle.
            if (moved.overlaps(standing->bounds) && !(standing->flags & kernel::body_bench) &&
                standing->overlaps_at(*lifted, dx, dy))
                return true;
        }
    }
    return false;
}

void GroupFrame::shift(int dx, int dy)
{
    x += dx;
    y += dy;
    box.offset(dx, dy);
}

void GroupFrame::draw(kernel::IndexedImage& target)
{
    if (image)
        target.draw_sprite(x, y, *image);
    if (scene)
        scene->add_dirty_rect(box);
}

}  // namespace apparatus
