#include "kernel/image/plain_rich_text.h"

#include <algorithm>

#include "platform/messages.h"

namespace kernel {

namespace {

struct Layout {
    std::vector<RichTextSegment> segments;
    int line_height = 0;
    int lines = 0;
    int width = 0;
};

std::uint32_t colour_code(char c, bool& known)
{
    known = true;
    switch (c) {
    case 'A': return 0xFF0000;
    case 'B': return 0x000000;
    case 'G': return 0x808080;
    case 'P': return 0xFF00FF;
    case 'R': return 0x0000FF;
    case 'V': return 0x00FF00;
    case 'Y': return 0x00FFFF;
    default: known = false; return 0;
    }
}

// Fills the layout; the message of the first fault, or empty.
std::string parse(std::string_view text, Layout& layout)
{
    std::uint32_t colour = 0;
    RichTextStyle style = RichTextStyle::normal;
    int column = 0;
    std::string pending;
    int line_width = 0;

    const auto close = [&](bool always) {
        if (pending.empty() && !always)
            return;
        layout.segments.push_back({colour, pending, style, column});
        line_width += PlainRichText::pixels_per_character * static_cast<int>(pending.size());
        layout.line_height = std::max(layout.line_height, PlainRichText::pixels_per_line);
        column = 0;
        pending.clear();
    };
    const auto append = [&](char c) {
        if (pending.size() > PlainRichText::characters_per_segment)
            return false;
        pending.push_back(c);
        return true;
    };

    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '!' && c != '_' && c != '^' && c != '\\' && c != '%') {
            if (!append(c))
                return "Segment too long";
            continue;
        }
        close(false);
        if (c == '_') {
            style = RichTextStyle::subscript;
        } else if (c == '^') {
            style = RichTextStyle::superscript;
        } else if (c == '!') {
            style = RichTextStyle::normal;
        } else if (c == '\\') {
            ++layout.lines;
            layout.width = std::max(layout.width, line_width);
            line_width = 0;
            column = -1;
        } else {
            if (++i >= text.size())
                return "Bad code in Editor macro";
            const char code = text[i];
            bool known = false;
            const std::uint32_t code_colour = colour_code(code, known);
            if (code == '%') {
                if (!append('%'))
                    return "Segment too long";
            } else if (known) {
                colour = code_colour;
            } else if (code == 't') {
                if (++i >= text.size() || text[i] != '<')
                    return "Bad tab in segment";
                int tab = 0;
                while (++i < text.size() && text[i] != '>') {
                    if (text[i] < '0' || text[i] > '9')
                        return "Bad tab in segment";
                    tab = std::min(tab * 10 + (text[i] - '0'), 99999);
                }
                if (i >= text.size())
                    return "Bad tab in segment";
                column = tab;
            } else {
                return "Bad code in Editor macro";
            }
        }
    }
    close(true);
    ++layout.lines;
    layout.width = std::max(layout.width, line_width);
    return {};
}

}  // namespace

PlainRichText::PlainRichText(std::string_view text)
{
    Layout layout;
    const std::string error = parse(text, layout);
    if (!error.empty())
        fatal_error("%s", error);
    segments_ = std::move(layout.segments);
    line_height_ = layout.line_height;
    lines_ = layout.lines;
    width_ = layout.width;
}

std::string rich_text_error(std::string_view text)
{
    Layout layout;
    return parse(text, layout);
}

}  // namespace kernel
