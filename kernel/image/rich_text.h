#pragma once
// What the image and note drawing needs of the labels' rich-text layout. The
// markup itself (subscripts, superscripts, tabs, line breaks, colour codes) is
// parsed by the user interface, which implements this.

#include <cstdint>
#include <span>
#include <string>

namespace kernel {

enum class RichTextStyle : int { subscript = 0, normal = 1, superscript = 2 };

struct RichTextSegment {
    std::uint32_t colour = 0;  // red | green << 8 | blue << 16
    std::string text;
    RichTextStyle style = RichTextStyle::normal;
    // −1: the segment begins a new line; a tab position in pixels; or 0.
    int column = 0;
};

class RichText {
public:
    virtual ~RichText() = default;
    virtual std::span<const RichTextSegment> segments() const = 0;
    virtual int line_height() const = 0;
    virtual int text_height() const = 0;
    virtual int text_width() const = 0;
};

}  // namespace kernel
