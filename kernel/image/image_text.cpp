// Text drawn into indexed images through the platform's 1-bit rendering.

#include <algorithm>

#include "kernel/image/indexed_image.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/image/rich_text.h"

namespace kernel {

platform::TextExtent IndexedImage::draw_text(int x, int y, std::string_view text, std::uint32_t colour,
                                             int max_width, const platform::Font& font, bool keep_background)
{
    const auto v = static_cast<std::uint8_t>(palette_manager.nearest_index(colour));
    const auto mask = font.render(text);
    if (!mask)
        return font.measure(text);
    const int columns = std::min(max_width, mask->width);
    for (int i = 0; i < mask->height; ++i) {
        const int image_row = y + mask->height - i;
        if (!keep_background)
            fill_span(x, x + columns, image_row, palette_index::white);
        int c = 0;
        while (c < columns) {
            if (!mask->at(c, i)) {
                ++c;
                continue;
            }
            const int first = c;
            while (c < columns && mask->at(c, i))
                ++c;
            fill_span(x + first, x + c - 1, image_row, v);
        }
    }
    return {mask->width, mask->height};
}

platform::TextExtent IndexedImage::text_extent(std::string_view text)
{
    return platform::default_font.measure(text);
}

void IndexedImage::draw_rich_text(int x, int y, const RichText& text)
{
    for (const RichTextSegment& segment : text.segments()) {
        if (segment.column < 0) {
            y += text.line_height();
            x = 0;
        } else {
            x = std::max(x, segment.column);
        }
        const platform::Font* font = &platform::label_fonts.small;
        int dx = 2;
        int dy = 1;
        if (segment.style == RichTextStyle::normal) {
            font = &platform::label_fonts.normal;
            dx = 3;
            dy = 2;
        } else if (segment.style == RichTextStyle::superscript) {
            dy = 7;
        }
        draw_text(x + dx, y + dy, segment.text, 0, 9999, *font, false);
        x += font->measure(segment.text).cx + 1;
    }
}

}  // namespace kernel
