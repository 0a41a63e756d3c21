#include "apparatus/overlays/text_frame.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(TextFrame, kernel::ForegroundObject, 1);

namespace {

constexpr std::uint8_t frame_colour = 0;
constexpr int dash = 8;

}  // namespace

TextFrame::TextFrame() = default;

TextFrame::TextFrame(kernel::VariableThings* scene, kernel::Point2D grab, int x0, int y0, int x1, int y1)
    : kernel::ForegroundObject(scene, kernel::foreground_depth::viewer), grab_offset(grab)
{
    x = x0 - 1;
    y = y0 - 1;
    width = x1 - x0 + 5;
    height = y1 - y0 + 5;
    box = {x0 - 1, y0 - 1, x1 + 5, y1 + 5};
    build_image();
}

void TextFrame::build_image()
{
    if (image || width < 1 || height < 1)
        return;
    image = std::make_unique<kernel::IndexedImage>(width + 2, height + 2, std::uint8_t{234}, false);
    const int right = width - 1;
    const int top = height - 1;
    image->draw_line(1, 1, right, 1, frame_colour, 1, dash);
    image->draw_line(right, 1, right, top, frame_colour, 1, dash);
    image->draw_line(right, top, 1, top, frame_colour, 1, dash);
    image->draw_line(1, top, 1, 1, frame_colour, 1, dash);
}

void TextFrame::centre_on(kernel::Point2D p)
{
    x = p.x - grab_offset.x;
    y = p.y - grab_offset.y;
    box = {x - 2, y - 2, x + width + 1, y + height + 1};
}

void TextFrame::draw(kernel::IndexedImage& target)
{
    if (image)
        target.draw_sprite(x, y, *image);
}

void TextFrame::store(platform::ArchiveWriter& out) const
{
    ForegroundObject::store(out);
    kernel::write_point(out, grab_offset);
}

void TextFrame::load(platform::ArchiveReader& in)
{
    ForegroundObject::load(in);
    grab_offset = kernel::read_point(in);
    build_image();
}

}  // namespace apparatus
