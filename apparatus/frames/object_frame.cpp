#include "apparatus/frames/object_frame.h"

#include <memory>
#include <tuple>

#include "apparatus/overlays/shared_pictures.h"
#include "kernel/geometry/segment.h"
#include "kernel/image/palette_indices.h"
#include "kernel/scene/variable_things.h"
#include "platform/clock.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(ObjectFrame, kernel::ForegroundObject, 1);

namespace {

std::unique_ptr<kernel::IndexedImage> rotate_handle;
std::unique_ptr<kernel::IndexedImage> marked_handle;
// Frames built within one millisecond still come in order.
std::uint64_t frames_built = 0;

constexpr std::uint8_t black = 0;
// Points left of or below the laboratory by more than this stay out of the
// frame's extent, and so do points beyond its width or height.
constexpr int extent_slack = 10;
// Room round the drawn points, and the margin of the dirty area beyond it.
constexpr int image_margin = 2;
constexpr int dirty_margin = 6;

void draw_closed(kernel::IndexedImage& image, const kernel::Point2D* p)
{
    for (int k = 0; k < 4; ++k) {
        const kernel::Point2D a = p[k];
        const kernel::Point2D b = p[(k + 1) % 4];
        image.draw_line(a.x, a.y, b.x, b.y, black, 1, 2000);
    }
}

}  // namespace

ObjectFrame::ObjectFrame() = default;

ObjectFrame::ObjectFrame(kernel::VariableThings* scene, const kernel::BoundingBox& rect,
                         const kernel::Transform2D& transform, bool clamp_boxes, bool rotatable, bool marked)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::frame), rotatable(rotatable ? 1 : 0),
      created(static_cast<std::uint32_t>(platform::millisecond_clock())), serial(++frames_built)
{
    load_bitmaps();
    const int x0 = rect.min_x;
    const int y0 = rect.min_y;
    const int x1 = rect.max_x;
    const int y1 = rect.max_y;
    const int m = (y1 - y0) / 2 - 5;
    points[0] = {x0, y0};
    points[1] = {x1, y0};
    points[2] = {x1, y1};
    points[3] = {x0, y1};
    points[4] = {x0 + 4, y1 - m};
    points[5] = {x0 - 4, y1 - m};
    points[6] = {x0 - 4, y0 + m};
    points[7] = {x0 + 4, y0 + m};
    points[8] = {x1 + 4, y1 - m};
    points[9] = {x1 - 4, y1 - m};
    points[10] = {x1 - 4, y0 + m};
    points[11] = {x1 + 4, y0 + m};
    for (int k = 0; k < 12; ++k)
        points[k] = transform.apply(points[k]);
    for (int k = 0; k < 4; ++k) {
        const kernel::Point2D c = points[k];
        const int r = corner_reach;
        points[12 + 4 * k] = {c.x - r, c.y - r};
        points[13 + 4 * k] = {c.x + r, c.y - r};
        points[14 + 4 * k] = {c.x + r, c.y + r};
        points[15 + 4 * k] = {c.x - r, c.y + r};
    }
    const int lab_width = scene ? scene->lab_width() : 0;
    const int lab_height = scene ? scene->lab_height() : 0;
    place(lab_width, lab_height);
    render(clamp_boxes, marked);
    if (scene)
        scene->add_dirty_rect(box);
}

void ObjectFrame::place(int lab_width, int lab_height)
{
    int min_x = lab_width;
    int min_y = lab_height;
    int max_x = 0;
    int max_y = 0;
    for (const kernel::Point2D p : points) {
        if (p.x >= -extent_slack && p.x < min_x)
            min_x = p.x;
        if (p.y >= -extent_slack && p.y < min_y)
            min_y = p.y;
        if (p.x <= lab_width && p.x > max_x)
            max_x = p.x;
        if (p.y <= lab_height && p.y > max_y)
            max_y = p.y;
    }
    x = min_x - image_margin;
    y = min_y - image_margin;
    const int frame_width = max_x - min_x + 2 * image_margin;
    const int frame_height = max_y - min_y + 2 * image_margin;
    box = {x - dirty_margin, y - dirty_margin, x + frame_width + dirty_margin, y + frame_height + dirty_margin};
    if (frame_width < 2 || frame_height < 2) {
        width = height = 0;
        return;
    }
    // The pixels saved under the frame are those of its whole image, which
    // the handles may fill to its edge.
    width = frame_width + 3;
    height = frame_height + 3;
    image = std::make_unique<kernel::IndexedImage>(width, height, kernel::palette_index::transparent, false);
    for (kernel::Point2D& p : points)
        p = {p.x - x, p.y - y};
}

void ObjectFrame::render(bool clamp_boxes, bool marked)
{
    if (!image)
        return;
    if (clamp_boxes) {
        draw_closed(*image, &points[4]);
        draw_closed(*image, &points[8]);
    }
    const auto draw_handle = [this](const kernel::IndexedImage* handle, kernel::Point2D at) {
        if (handle)
            image->draw_sprite(at.x - (rotate_handle->width() / 2 - 1), at.y - (rotate_handle->height() / 2 - 1),
                               *handle);
    };
    if (rotatable)
        for (int k = 0; k < 4; ++k)
            draw_handle(rotate_handle.get(), points[k]);
    if (marked)
        draw_handle(marked_handle.get(), points[3]);
}

bool ObjectFrame::inside_box(kernel::Point2D p, int first) const
{
    for (int k = 0; k < 4; ++k) {
        const kernel::Segment2D edge{points[first + k], points[first + (k + 1) % 4]};
        if (!edge.is_left(p))
            return false;
    }
    return true;
}

bool ObjectFrame::hits_rotate_handle(kernel::Point2D p) const
{
    if (!rotatable || !image)
        return false;
    const kernel::Point2D local{p.x - x, p.y - y};
    for (int k = 0; k < 4; ++k)
        if (inside_box(local, 12 + 4 * k))
            return true;
    return false;
}

bool ObjectFrame::hits_clamp_box(kernel::Point2D p) const
{
    if (!image)
        return false;
    const kernel::Point2D local{p.x - x, p.y - y};
    return inside_box(local, 4) || inside_box(local, 8);
}

void ObjectFrame::draw(kernel::IndexedImage& target)
{
    if (!image)
        return;
    target.draw_sprite(x, y, *image);
    if (scene)
        scene->add_dirty_rect(box);
}

bool ObjectFrame::is_newer_than(const ObjectFrame& other) const
{
    return std::tie(created, serial) > std::tie(other.created, other.serial);
}

void ObjectFrame::load_bitmaps()
{
    if (!rotate_handle)
        load_shared_picture("rotate_handle", rotate_handle, true, false);
    if (!marked_handle)
        load_shared_picture("marked_handle", marked_handle, true, false);
}

void ObjectFrame::free_bitmaps(chemistry::Laboratory&)
{
    rotate_handle.reset();
    marked_handle.reset();
}

void hide_newer_first(kernel::IndexedImage& target, ObjectFrame* one, ObjectFrame* other)
{
    if (one && other && other->is_newer_than(*one))
        std::swap(one, other);
    for (ObjectFrame* frame : {one, other})
        if (frame)
            frame->hide(target);
}

}  // namespace apparatus
