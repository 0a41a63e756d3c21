#include "kernel/scene/foreground_object.h"

#include <cstdlib>

#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_ABSTRACT(ForegroundObject, platform::Persistent);

namespace {

constexpr int max_overlay_side = 2048;
constexpr int max_overlay_offset = 4 * max_overlay_side;

}  // namespace

ForegroundObject::ForegroundObject(VariableThings* scene, int depth) : scene(scene), depth(depth)
{
    if (scene)
        scene->add_foreground(this);
}

ForegroundObject::ForegroundObject() : scene(scene_being_read()) {}

ForegroundObject::~ForegroundObject()
{
    marker = 0;
    if (scene && registered)
        scene->remove_foreground(this);
}

bool ForegroundObject::is_on_screen(int lab_width, int lab_height) const
{
    return x >= 0 && x + width < lab_width && y + height < lab_height;
}

void ForegroundObject::show(IndexedImage& target)
{
    if (saved_background)
        return;
    if (x + width <= 0 || y + height <= 0 || width <= 0 || height <= 0)
        return;
    if (x >= target.width() || y >= target.height())
        return;
    // Kept bottom-up, which is the order paste puts it back in.
    saved_background = std::make_unique<IndexedImage>(IndexedImage::copy_area(target, x, y + height - 1, x + width, y));
    draw(target);
}

void ForegroundObject::hide(IndexedImage& target)
{
    if (saved_background) {
        target.paste(x, y, *saved_background);
        saved_background.reset();
    }
    if (scene)
        scene->add_dirty_rect(box);
}

void ForegroundObject::centre_on(Point2D p)
{
    x = p.x - width / 2;
    y = p.y - height / 2;
    if (y < 0)
        y = 0;
    recompute_box();
}

void ForegroundObject::move_by(int dx, int dy)
{
    x += dx;
    y += dy;
    recompute_box();
}

void ForegroundObject::recompute_box()
{
    box.make_empty();
    box.include_min_x(x);
    box.include_min_y(y);
    box.include_max_x(x + width - 1);
    box.include_max_y(y + height - 1);
}

void ForegroundObject::store(platform::ArchiveWriter& out) const
{
    out.write_i32(x);
    out.write_i32(y);
    out.write_i32(width);
    out.write_i32(height);
    write_bounding_box(out, box);
    out.write_i32(depth);
}

void ForegroundObject::load(platform::ArchiveReader& in)
{
    x = in.read_i32();
    y = in.read_i32();
    width = in.read_i32();
    height = in.read_i32();
    // An overlay lies over the laboratory; showing one saves the picture
    // under all of it.
    if (width < 0 || height < 0 || width > max_overlay_side || height > max_overlay_side)
        in.fail("Bad size of an overlay");
    if (std::abs(x) > max_overlay_offset || std::abs(y) > max_overlay_offset)
        in.fail("Bad place of an overlay");
    box = read_bounding_box(in);
    // The box sizes the pictures some overlays build as they are read: it
    // covers the overlay, as its size and place do.
    if (box != BoundingBox()) {
        const int reach = max_overlay_offset + max_overlay_side;
        if (box.max_x - box.min_x > max_overlay_side || box.max_y - box.min_y > max_overlay_side)
            in.fail("Bad box of an overlay");
        for (const int v : {box.min_x, box.min_y, box.max_x, box.max_y})
            if (std::abs(v) > reach)
                in.fail("Bad box of an overlay");
    }
    depth = in.read_i32();
    image.reset();
    saved_background.reset();
    scene = scene_being_read();
    marker = live_marker;
}

}  // namespace kernel
