#pragma once
// The rich-text notation of bubbles, the information bar, bench notes and
// vessel texts, split into the segments the drawing code paints: "!" normal,
// "_" subscript, "^" superscript, a backslash a new line, "%%" a percent sign,
// "%A" … "%Y" colours and "%t<n>" a tab. Widths are estimated at 6 pixels a
// character and lines are 14 pixels high.
//
// Texts from outside (data files, documents) are checked with
// rich_text_error when they are read. A text shown is never refused: a code
// the notation does not know is drawn as the characters it was written with.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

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
    static constexpr int pixels_per_character = 6;
    static constexpr int pixels_per_line = 14;

    explicit RichText(std::string_view text);

    std::span<const RichTextSegment> segments() const { return segments_; }
    int line_height() const { return line_height_; }
    int text_height() const { return line_height_ * lines_; }
    int text_width() const { return width_; }

private:
    RichText() = default;
    friend std::string rich_text_error(std::string_view text);

    std::vector<RichTextSegment> segments_;
    int line_height_ = 0;
    int lines_ = 0;
    int width_ = 0;
};

// "Bad code in Editor macro" or "Bad tab in segment" for a faulty text, empty
// for a sound one.
std::string rich_text_error(std::string_view text);

}  // namespace kernel
