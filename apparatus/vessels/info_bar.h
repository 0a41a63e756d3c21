#pragma once
// The line the information bar shows about the described vessel, shared by
// every vessel. A line offered once is not drawn at once: the lines offered
// lately are weighed, and a challenger replaces the shown line only when it
// has been offered half as often again, so that the bar does not flicker
// between two lines offered in turn.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/image/rich_text.h"

namespace apparatus {

// The bar's text area.
inline constexpr int info_bar_left = 66;
inline constexpr int info_bar_top = 5;
inline constexpr int info_bar_right = 620;
inline constexpr int info_bar_bottom = 23;

struct InfoBarState {
    static constexpr int line_count = 5;
    std::array<std::string, line_count> recent_lines;
    std::array<double, line_count> line_weights{};
    // −1: none, and the next line offered goes through.
    int shown_line = -1;
    std::string shown_text;
    // Millisecond clock when an equation line was last composed.
    std::int64_t last_equation_clock = 0;
    // The text last drawn on the bar.
    std::string drawn_text;
};

extern InfoBarState info_bar_state;

// The bar's room: a longer equation line or contents line gives way to a
// message that points to the drop-down panel.
std::string fit_equation_line(std::string line);
std::string_view fit_contents_line(std::string_view line);

// Forgets the lines, so that the next line offered is drawn.
void reset_info_bar_lines();

// Weighs a line offered without force and answers the line to draw, if any
// (the winner, which need not be the line offered); with force the line
// itself.
std::optional<std::string> choose_info_line(std::string_view text, bool force);

// One run of the drawn line in the label font of its style, at its place in
// the information bar.
struct InfoLineSegment {
    std::string text;
    kernel::RichTextStyle style = kernel::RichTextStyle::normal;
    std::uint32_t colour = 0;
    int x = 0;
    int y = 0;
};

std::vector<InfoLineSegment> layout_info_line(std::string_view text);

}  // namespace apparatus
