#include "kernel/image/rich_text.h"

#include <algorithm>

namespace kernel {

namespace {

struct Colour {
    char code;
    std::uint32_t value;
};

constexpr Colour colour_codes[] = {
    {'A', 0xFF0000}, {'B', 0x000000}, {'G', 0x808080}, {'P', 0xFF00FF},
    {'R', 0x0000FF}, {'V', 0x00FF00}, {'Y', 0x00FFFF},
};

const Colour* find_colour(char code)
{
    const auto* found = std::find_if(std::begin(colour_codes), std::end(colour_codes),
                                     [code](const Colour& c) { return c.code == code; });
    return found == std::end(colour_codes) ? nullptr : found;
}

struct Parser {
    Parser(std::vector<RichTextSegment>& segments, int& line_height, int& lines, int& width)
        : segments(segments), line_height(line_height), lines(lines), width(width)
    {
    }

    std::vector<RichTextSegment>& segments;
    int& line_height;
    int& lines;
    int& width;

    std::uint32_t colour = 0;
    RichTextStyle style = RichTextStyle::normal;
    int column = 0;
    std::string pending;
    int line_width = 0;

    void close(bool always)
    {
        if (pending.empty() && !always)
            return;
        line_width += RichText::pixels_per_character * static_cast<int>(pending.size());
        segments.push_back({colour, std::move(pending), style, column});
        pending.clear();
        line_height = std::max(line_height, RichText::pixels_per_line);
        column = 0;
    }

    void end_line()
    {
        ++lines;
        width = std::max(width, line_width);
        line_width = 0;
    }

    // The tab code starting at text[i] ("t<digits>"): its end (the ">") and
    // value, or the message of its fault.
    static std::string read_tab(std::string_view text, std::size_t& i, int& tab)
    {
        if (++i >= text.size() || text[i] != '<')
            return "Bad tab in segment";
        tab = 0;
        while (++i < text.size() && text[i] != '>') {
            if (text[i] < '0' || text[i] > '9')
                return "Bad tab in segment";
            tab = std::min(tab * 10 + (text[i] - '0'), 99999);
        }
        if (i >= text.size())
            return "Bad tab in segment";
        return {};
    }

    // The code after the "%" at text[i]; on a fault, the message and i left
    // at the "%".
    std::string read_code(std::string_view text, std::size_t& i)
    {
        const std::size_t percent = i;
        if (++i >= text.size()) {
            i = percent;
            return "Bad code in Editor macro";
        }
        const char code = text[i];
        if (code == '%') {
            pending.push_back('%');
        } else if (const Colour* c = find_colour(code)) {
            colour = c->value;
        } else if (code == 't') {
            int tab = 0;
            if (std::string error = read_tab(text, i, tab); !error.empty()) {
                i = percent;
                return error;
            }
            column = tab;
        } else {
            i = percent;
            return "Bad code in Editor macro";
        }
        return {};
    }

    // With `literal`, a faulty code is kept as its characters and the scan
    // goes on; otherwise the first fault ends it.
    std::string parse(std::string_view text, bool literal)
    {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (c != '!' && c != '_' && c != '^' && c != '\\' && c != '%') {
                pending.push_back(c);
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
                end_line();
                column = -1;
            } else if (std::string error = read_code(text, i); !error.empty()) {
                if (!literal)
                    return error;
                pending.push_back('%');
            }
        }
        close(true);
        end_line();
        return {};
    }
};

}  // namespace

RichText::RichText(std::string_view text)
{
    Parser(segments_, line_height_, lines_, width_).parse(text, true);
}

std::string rich_text_error(std::string_view text)
{
    RichText scratch;
    return Parser(scratch.segments_, scratch.line_height_, scratch.lines_, scratch.width_).parse(text, false);
}

}  // namespace kernel
