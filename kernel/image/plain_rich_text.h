#pragma once
// The kernel's own reading of the rich-text notation, for scenes without the
// user interface: "!" normal, "_" subscript, "^" superscript, a backslash a new
// line, "%%" a percent sign, "%A" … "%Y" colours and "%t<n>" a tab. Widths are
// estimated at 6 pixels a character and lines are 14 pixels high.

#include <string>
#include <string_view>
#include <vector>

#include "kernel/image/rich_text.h"

namespace kernel {

class PlainRichText final : public RichText {
public:
    static constexpr int characters_per_segment = 2000;
    static constexpr int pixels_per_character = 6;
    static constexpr int pixels_per_line = 14;

    // A fault in the notation is fatal, as it is for the program's parser.
    explicit PlainRichText(std::string_view text);

    std::span<const RichTextSegment> segments() const override { return segments_; }
    int line_height() const override { return line_height_; }
    int text_height() const override { return line_height_ * lines_; }
    int text_width() const override { return width_; }

private:
    std::vector<RichTextSegment> segments_;
    int line_height_ = 0;
    int lines_ = 0;
    int width_ = 0;
};

// The message the notation's parser gives for the text, or empty when the
// text is sound; texts from outside are checked with it before they are kept.
std::string rich_text_error(std::string_view text);

}  // namespace kernel
