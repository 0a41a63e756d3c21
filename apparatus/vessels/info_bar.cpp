#include "apparatus/vessels/info_bar.h"

#include <algorithm>

#include "platform/text_raster.h"

namespace apparatus {

InfoBarState info_bar_state;

namespace {

constexpr std::size_t longest_equation_line = 101;
constexpr std::size_t longest_contents_line = 100;

}  // namespace

std::string fit_equation_line(std::string line)
{
    if (line.size() > longest_equation_line)
        return "Not enough space to display the equation, or too many equations. Look in the drop-down panel.";
    return line;
}

std::string_view fit_contents_line(std::string_view line)
{
    if (line.size() > longest_contents_line)
        return "Not enough space to display contents. Look in the drop-down panel";
    return line;
}

void reset_info_bar_lines()
{
    for (std::string& line : info_bar_state.recent_lines)
        line.clear();
    info_bar_state.line_weights.fill(0.0);
    info_bar_state.shown_line = -1;
    info_bar_state.shown_text.clear();
}

std::optional<std::string> choose_info_line(std::string_view text, bool force)
{
    InfoBarState& s = info_bar_state;
    if (s.shown_line == -1) {
        s.recent_lines[0] = std::string(text);
        s.line_weights[0] = 1.0;
        s.shown_line = 0;
        s.shown_text = std::string(text);
        return s.shown_text;
    }
    if (force)
        return std::string(text);
    auto held = std::find(s.recent_lines.begin(), s.recent_lines.end(), text);
    std::size_t index = static_cast<std::size_t>(held - s.recent_lines.begin());
    if (held == s.recent_lines.end()) {
        index = static_cast<std::size_t>(std::min_element(s.line_weights.begin(), s.line_weights.end()) -
                                         s.line_weights.begin());
        s.recent_lines[index] = std::string(text);
    }
    for (double& weight : s.line_weights)
        weight *= 0.8;
    s.line_weights[index] += 1.0;
    const auto heaviest = static_cast<int>(std::max_element(s.line_weights.begin(), s.line_weights.end()) -
                                           s.line_weights.begin());
    const double greatest = s.line_weights[static_cast<std::size_t>(heaviest)];
    if (heaviest == s.shown_line || s.line_weights[static_cast<std::size_t>(s.shown_line)] * 1.5 > greatest)
        return std::nullopt;
    s.shown_line = heaviest;
    s.shown_text = s.recent_lines[static_cast<std::size_t>(heaviest)];
    return s.shown_text;
}

std::vector<InfoLineSegment> layout_info_line(std::string_view text)
{
    const kernel::RichText rich(text);
    std::vector<InfoLineSegment> laid;
    int x = info_bar_left + 1;
    int y = info_bar_top;
    for (const kernel::RichTextSegment& segment : rich.segments()) {
        if (segment.column == -1) {
            x = 0;
            y += rich.line_height();
        } else if (segment.column > x) {
            x = segment.column;
        }
        const bool normal = segment.style == kernel::RichTextStyle::normal;
        const platform::Font& font = normal ? platform::label_fonts.normal : platform::label_fonts.small;
        const int dy = segment.style == kernel::RichTextStyle::subscript ? 7 : 2;
        laid.push_back({segment.text, segment.style, segment.colour, x + 3, y + dy});
        x += font.measure(segment.text).cx + 1;
    }
    return laid;
}

}  // namespace apparatus
