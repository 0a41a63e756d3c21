// A body's laboratory geometry, its cached image and drawing mask, painting
// into and erasing from the scene's screen, and point tests.
//
// Bodies are redrawn every tick they are queued, so the image is rebuilt only
// when the transform or the look changed; painting is a sprite copy and
// erasing a masked copy of the background.

#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/bodies/rigid_body.h"

namespace kernel {

namespace {

// Outlines of unpatterned parts and of chunks, and the grain colour.
constexpr std::uint8_t outline_index = 229;
// What the contents' overlap computation looks for in the drawing mask.
constexpr std::uint8_t mask_index = palette_index::sprite_skip;
// The outlines a group frame is drawn from.
constexpr std::uint8_t frame_outline_index = 10;
// Back-scale marks are solid.
constexpr int mark_dash = 1000;

std::unique_ptr<IndexedImage> blank_image(const BoundingBox& box)
{
    return std::make_unique<IndexedImage>(box.max_x - box.min_x + 1, box.max_y - box.min_y + 1,
                                          palette_index::transparent, false);
}

}  // namespace

void RigidBody::update_geometry()
{
    bounds.make_empty();
    for (int i = 0; i < part_count; ++i)
        parts[i]->transform(transform, bounds);
    for (int i = 0; i < back_scale_count; ++i) {
        back_scale[i].from = transform.apply(back_scale_template[i].from);
        back_scale[i].to = transform.apply(back_scale_template[i].to);
    }
    if (stubs)
        stubs->place(transform, angle);
    if (bus_ends)
        bus_ends->place(transform, angle);
    cog = transform.apply(cog_template);
    bottom_opening_point = transform.apply(bottom_opening_template);
    collision_mask.reset();
}

void RigidBody::shift_to(int x, int y)
{
    saved_bounds = bounds;
    const int dx = x - bounds.min_x;
    const int dy = y - bounds.min_y;
    bounds.offset(dx, dy);
    for (int i = 0; i < part_count; ++i)
        parts[i]->translate(dx, dy);
    for (int i = 0; i < back_scale_count; ++i) {
        back_scale[i].from = back_scale[i].from + Point2D{dx, dy};
        back_scale[i].to = back_scale[i].to + Point2D{dx, dy};
    }
}

void RigidBody::shift_back(int x, int y)
{
    bounds = saved_bounds;
    const int dx = bounds.min_x - x;
    const int dy = bounds.min_y - y;
    for (int i = 0; i < part_count; ++i)
        parts[i]->translate(dx, dy);
    for (int i = 0; i < back_scale_count; ++i) {
        back_scale[i].from = back_scale[i].from + Point2D{dx, dy};
        back_scale[i].to = back_scale[i].to + Point2D{dx, dy};
    }
}

void RigidBody::request_redraw()
{
    if (scene)
        scene->queue_paint(*this);
}

void RigidBody::build_image()
{
    if (flags & body_without_parts) {
        image.reset();
        return;
    }
    if (picture) {
        // The background setting decides whether a picture's substitution
        // areas show or let the background through.
        const BodyDocument* document = scene ? scene->document() : nullptr;
        const bool keep_keys = !(document && document->show_background());
        image = std::make_unique<IndexedImage>(IndexedImage::transformed_copy(*picture, transform, bounds, keep_keys));
    } else {
        shift_to(0, 0);
        image = blank_image(bounds);
        for (int i = 0; i < drawn_part_count(); ++i) {
            const PolyCurve& part = *parts[i];
            const auto fill = static_cast<std::uint8_t>(palette_manager.nearest_index(part_colours[i]));
            const auto outline =
                outline_colour != -1 ? static_cast<std::uint8_t>(palette_manager.nearest_index(
                                           static_cast<std::uint32_t>(outline_colour)))
                                     : fill;
            if (is_chunk())
                image->fill_polycurve(part, outline_index, outline_index, nullptr);
            else if (patterns[i])
                image->fill_polycurve(part, outline, fill, patterns[i]);
            else
                image->draw_polycurve(part, outline_index);
            draw_back_scale(*image);
        }
        shift_back(0, 0);
    }
    if (slider_part > 0)
        draw_slider();
}

void RigidBody::draw_outline(IndexedImage& target, int x, int y)
{
    shift_to(x, y);
    for (int i = 0; i < part_count; ++i)
        target.draw_polycurve(*parts[i], frame_outline_index);
    shift_back(x, y);
}

void RigidBody::free_image()
{
    image.reset();
}

void RigidBody::draw_back_scale(IndexedImage& target) const
{
    for (int i = 0; i < back_scale_count; ++i) {
        const BackScaleMark& mark = back_scale[i];
        target.draw_line(mark.from.x, mark.from.y, mark.to.x, mark.to.y,
                         static_cast<std::uint8_t>(mark.colour_code - 22), 1, mark_dash);
    }
}

void RigidBody::build_mask()
{
    if (flags & body_without_parts) {
        drawing_mask.reset();
        return;
    }
    shift_to(0, 0);
    drawing_mask = blank_image(bounds);
    for (int i = 0; i < drawn_part_count(); ++i) {
        if (flags & body_insertable)
            drawing_mask->fill_polycurve(*parts[i], mask_index, mask_index, nullptr);
        else
            drawing_mask->draw_polycurve(*parts[i], mask_index);
    }
    shift_back(0, 0);
}

void RigidBody::paint()
{
    if (!(flags & body_placed) || !scene)
        return;
    const BoundingBox dirty = bounds.stretched(-10, 16);
    scene->add_dirty_rect(dirty);
    if (is_chunk()) {
        const int height = scene->laboratory_height();
        scene->add_body_rect(give_chunk_mark(), *this,
                             {dirty.min_x, height - dirty.max_y, dirty.max_x, height - dirty.min_y});
    }
    if (image)
        scene->screen_image().draw_sprite(bounds.min_x, bounds.min_y, *image);
}

void RigidBody::erase()
{
    if (!(flags & body_placed) || (flags & (body_bench | body_without_parts)) || !scene)
        return;
    if (image) {
        scene->screen_image().copy_through_mask(bounds.min_x, bounds.min_y, scene->background_image(), *image);
        scene->add_dirty_rect(bounds);
    }
    scene->remove_body_rects(*this);
}

bool RigidBody::hit_test(int x, int y, bool precise) const
{
    if (flags & body_without_parts)
        return false;
    if (x < bounds.min_x || x > bounds.max_x || y < bounds.min_y || y > bounds.max_y)
        return false;
    if (!precise)
        return true;
    // Before the first image build (or when the bounds outgrew the image) the
    // outline answers alone.
    const int column = x - bounds.min_x;
    const int row = y - bounds.min_y;
    if (image && column < image->width() && row < image->height() &&
        image->get_pixel(column, row) != palette_index::transparent)
        return true;
    return point_in_parts(x, y);
}

bool RigidBody::point_in_parts(int x, int y) const
{
    if (flags & body_without_parts)
        return false;
    if (x < bounds.min_x || x > bounds.max_x || y < bounds.min_y || y > bounds.max_y)
        return false;
    for (int i = 0; i < part_count; ++i)
        if (parts[i]->contains_point(x, y))
            return true;
    return false;
}

}  // namespace kernel
