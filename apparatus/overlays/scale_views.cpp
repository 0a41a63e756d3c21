#include "apparatus/overlays/scale_views.h"

#include <cmath>
#include <string>

#include "apparatus/overlays/shared_pictures.h"
#include "kernel/image/palette_manager.h"
#include "platform/text_raster.h"

namespace apparatus {

QV_IMPLEMENT_ABSTRACT(ScaleView, kernel::ForegroundObject);
QV_IMPLEMENT_PERSISTENT(BuretteView, ScaleView, 1);
QV_IMPLEMENT_PERSISTENT(GasTrapView, ScaleView, 1);

namespace {

std::unique_ptr<kernel::IndexedImage> burette_picture;
std::unique_ptr<kernel::IndexedImage> gas_trap_picture;

// The gas collector's scale is drawn for the volume at the collector's
// graduation, a little larger than the reading.
constexpr double gas_scale_factor = 1.0046885465505693;
constexpr std::uint32_t grey_rgb = 0xC0C0C0;
constexpr std::uint32_t black_rgb = 0x000000;
constexpr int long_mark = 8;
constexpr int short_mark = 5;
constexpr int number_gap = 10;

}  // namespace

ScaleView::ScaleView(kernel::VariableThings* scene, kernel::Point2D at, double top_value, int shift,
                     const kernel::IndexedImage* picture)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::viewer), top(top_value), position(at)
{
    width = picture ? picture->width() : 0;
    height = picture ? picture->height() : 0;
    x = at.x - shift;
    y = at.y - shift;
    box = {x, y, at.x + width, at.y + height};
    half_height = height / 2;
    scale_x = width * 2 / 3;
    colour = static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(grey_rgb));
}

void ScaleView::set_reading(double reading, std::uint8_t liquid_colour)
{
    level = reading;
    colour = liquid_colour;
    draw_scale();
}

void ScaleView::draw_scale()
{
    const kernel::IndexedImage* picture = shared_picture();
    if (!picture)
        return;
    image = std::make_unique<kernel::IndexedImage>(*picture);
    draw_marks();
}

void ScaleView::mark(int row, int length, const long long* number)
{
    const auto black = static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(black_rgb));
    image->draw_line(scale_x - length, row, scale_x, row, black, 1, 2000);
    if (!number)
        return;
    const std::string text = std::to_string(*number);
    const platform::TextExtent extent = platform::label_fonts.normal.measure(text);
    image->draw_text(scale_x - extent.cx - number_gap, row - extent.cy / 2 - 1, text, black_rgb, extent.cx + 1,
                     platform::label_fonts.normal, true);
}

void ScaleView::draw(kernel::IndexedImage& target)
{
    if (image)
        target.draw_sprite_coloured(x, y, *image, colour);
}

void ScaleView::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    out.write_double(level);
    out.write_double(top);
    out.write_i32(scale_x);
    out.write_i32(half_height);
    kernel::write_point(out, position);
    out.write_u8(colour);
}

void ScaleView::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    level = in.read_double();
    top = in.read_double();
    scale_x = in.read_i32();
    half_height = in.read_i32();
    position = kernel::read_point(in);
    colour = in.read_u8();
    if (!std::isfinite(level) || !std::isfinite(top) || top < 0.0 || top > largest_top)
        in.fail("A scale view's reading and top must be numbers, its top within 0 to 10000");
    if (scale_x < 0 || scale_x >= width || half_height < 0 || half_height > height)
        in.fail("A scale view's scale must lie inside its picture");
    draw_scale();
}

BuretteView::BuretteView(kernel::VariableThings* scene, kernel::Point2D at, double top_value)
    : ScaleView(scene, at, top_value, 0, picture())
{
    set_reading(0.0, colour);
}

void BuretteView::draw_marks()
{
    // 25 pixels a unit, the reading on the middle row, rows counting upwards.
    const double d = top - level;
    const double v = std::ceil(d) + 2.0;
    const int h = image->height();
    int off = static_cast<int>((v - d) * -25.0) + h / 2;
    // Tenths, two at each mark: a mark every 0.2, a number every unit.
    double tenths = v * 10.0;
    for (; off < h - 10; off += 5, tenths -= 2.0) {
        if (off <= 9 || tenths < 0.0 || tenths > top * 10.0)
            continue;
        const auto t = static_cast<long long>(std::llround(tenths));
        const long long whole = t / 10;
        mark(off, t % 10 == 0 ? long_mark : short_mark, t % 10 == 0 ? &whole : nullptr);
    }
}

void BuretteView::load_bitmap(chemistry::Laboratory&)
{
    load_shared_picture("burview_bmp", burette_picture, true, false);
    mark_red_for_substitution(*burette_picture);
}

void BuretteView::free_bitmap(chemistry::Laboratory&) { burette_picture.reset(); }

const kernel::IndexedImage* BuretteView::picture() { return burette_picture.get(); }

GasTrapView::GasTrapView(kernel::VariableThings* scene, kernel::Point2D at, double top_value)
    : ScaleView(scene, at, top_value, 1, picture())
{
    set_reading(0.0, colour);
}

void GasTrapView::draw_marks()
{
    // 16 pixels a unit, a mark every half unit, a number every unit.
    const double d = (top - level) * gas_scale_factor;
    const double v = std::ceil(d) + 1.0;
    const int h = image->height();
    int off = static_cast<int>((v - d) * -16.0) + h / 2;
    const double first = v * 2.0;
    for (double halves = first; halves >= first - (most_marks - 1) && off < h; halves -= 1.0, off += 8) {
        if (halves < 0.0 || halves > top * 2.0)
            continue;
        const auto n = static_cast<long long>(std::llround(halves));
        const long long whole = n / 2;
        mark(off, n % 2 == 0 ? long_mark : short_mark, n % 2 == 0 ? &whole : nullptr);
    }
}

void GasTrapView::load_bitmap(chemistry::Laboratory&)
{
    load_shared_picture("gasview_bmp", gas_trap_picture, false, false);
    mark_red_for_substitution(*gas_trap_picture);
}

void GasTrapView::free_bitmap(chemistry::Laboratory&) { gas_trap_picture.reset(); }

const kernel::IndexedImage* GasTrapView::picture() { return gas_trap_picture.get(); }

}  // namespace apparatus
