#include "apparatus/drops/drop.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "kernel/bodies/rigid_body.h"
#include "kernel/image/bitmap_resources.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace apparatus {

// Schema 2: stored by the body it hangs on rather than with the scene's list.
QV_IMPLEMENT_PERSISTENT(Drop, kernel::ForegroundObject, 2);

std::array<std::unique_ptr<kernel::IndexedImage>, Drop::frame_count> Drop::frames;
int Drop::width_of_frames = 0;
int Drop::height_of_frames = 0;

namespace {

// A drop's frame grows every 9 steps of its size index.
constexpr int sizes_per_frame = 9;
// A falling drop's stream: an entry this wide under its bottom centre.
constexpr int fall_width = 4;
constexpr double fall_head = 12.0;

}  // namespace

Drop::Drop() = default;

Drop::Drop(kernel::VariableThings* lab, int x_at, int y_at, double given_volume, const chemistry::Stuff& source)
    : kernel::Drop(lab, kernel::foreground_depth::stream),
      stuff(source, 0.0, chemistry::PortionMode::copy),
      size_index(static_cast<int>(given_volume + 0.5)),
      volume(given_volume)
{
    width = width_of_frames;
    height = height_of_frames;
    x = x_at - width / 2;
    y = y_at - height;
    recompute_box();
    colour = static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(stuff.colour().packed()));
    choose_frame();
}

void Drop::grow(double amount)
{
    volume += amount;
    const chemistry::Stuff same(stuff, 0.0, chemistry::PortionMode::copy);
    stuff.add(same, amount);
    size_index = static_cast<int>(volume * 500 + 0.5);
    choose_frame();
}

void Drop::choose_frame()
{
    const int f = std::clamp(size_index / sizes_per_frame, 0, frame_count - 1);
    if (f == frame)
        return;
    const kernel::IndexedImage* source = frames[static_cast<std::size_t>(f)].get();
    if (!source)
        return;
    frame = f;
    image = std::make_unique<kernel::IndexedImage>(*source);
    const std::uint8_t first = source->substitution(0);
    const std::uint8_t second = source->substitution(1);
    for (int row = 0; row < image->height(); ++row)
        for (int column = 0; column < image->width(); ++column) {
            std::uint8_t p = image->get_pixel(column, row);
            if (p == first)
                p = 0;
            if (p == second)
                p = colour;
            image->put_pixel(column, row, p);
        }
}

void Drop::fall_from(kernel::RigidBody& body)
{
    kernel::VariableThings* lab = scene ? scene : kernel::laboratory_of(body);
    if (!lab)
        return;
    const kernel::Point2D bottom{x + width / 2, y};
    kernel::apparatus_services().start_stream(
        *lab, {bottom - kernel::Point2D{fall_width / 2, 0}, bottom + kernel::Point2D{fall_width / 2, 0}, fall_head,
               0, &stuff, volume, false, body.give_display_name()});
}

void Drop::draw(kernel::IndexedImage& target)
{
    if (image)
        target.draw_sprite(x, y, *image);
}

void Drop::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    stuff.store(out);
    out.write_i32(size_index);
    out.write_double(volume);
    out.write_u8(colour);
}

void Drop::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    stuff.load(in);
    size_index = in.read_i32();
    volume = in.read_double();
    if (size_index < 0)
        in.fail("Bad size of a drop");
    if (!std::isfinite(volume) || volume < 0.0)
        in.fail("Bad volume of a drop");
    colour = in.read_u8();
    frame = -1;
    // Shown at once: a drop that never grows again would stay invisible.
    choose_frame();
}

void Drop::load_bitmaps()
{
    std::array<std::unique_ptr<kernel::IndexedImage>, frame_count> loaded;
    for (int i = 0; i < frame_count; ++i) {
        const std::string name = "drop" + std::to_string(i) + "_bmp";
        if (const char* problem = kernel::load_bmp_resource(name, loaded[static_cast<std::size_t>(i)], true, false))
            fatal_error(problem, name);
    }
    set_frames(std::move(loaded));
}

void Drop::set_frames(std::array<std::unique_ptr<kernel::IndexedImage>, frame_count> given)
{
    const int w = given[0] ? given[0]->width() : 0;
    const int h = given[0] ? given[0]->height() : 0;
    for (int i = 1; i < frame_count; ++i)
        if (!given[static_cast<std::size_t>(i)] || given[static_cast<std::size_t>(i)]->width() != w ||
            given[static_cast<std::size_t>(i)]->height() != h)
            fatal_error("Drop frames must all be the same size");
    frames = std::move(given);
    width_of_frames = w;
    height_of_frames = h;
}

void Drop::free_bitmaps()
{
    for (auto& f : frames)
        f.reset();
    width_of_frames = 0;
    height_of_frames = 0;
}

}  // namespace apparatus
