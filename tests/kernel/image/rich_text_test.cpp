#include "kernel/image/rich_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using kernel::RichText;
using kernel::RichTextSegment;
using kernel::RichTextStyle;

struct Case {
    const char* text;
    std::vector<RichTextSegment> segments;
    int width;
    int height;
};

class RichTextCases : public testing::TestWithParam<Case> {};

TEST_P(RichTextCases, SplitsTheNotationIntoSegments)
{
    const Case& c = GetParam();
    const RichText text(c.text);
    ASSERT_EQ(text.segments().size(), c.segments.size()) << c.text;
    for (std::size_t i = 0; i < c.segments.size(); ++i) {
        const RichTextSegment& got = text.segments()[i];
        const RichTextSegment& want = c.segments[i];
        EXPECT_EQ(got.text, want.text) << c.text << " segment " << i;
        EXPECT_EQ(got.style, want.style) << c.text << " segment " << i;
        EXPECT_EQ(got.column, want.column) << c.text << " segment " << i;
        EXPECT_EQ(got.colour, want.colour) << c.text << " segment " << i;
    }
    EXPECT_EQ(text.text_width(), c.width) << c.text;
    EXPECT_EQ(text.text_height(), c.height) << c.text;
}

constexpr auto normal = RichTextStyle::normal;

INSTANTIATE_TEST_SUITE_P(
    Notation, RichTextCases,
    testing::Values(
        Case{"H_2!O", {{0, "H", normal, 0}, {0, "2", RichTextStyle::subscript, 0}, {0, "O", normal, 0}}, 18, 14},
        Case{"%Rred", {{0x0000FF, "red", normal, 0}}, 18, 14},
        Case{"abc\\", {{0, "abc", normal, 0}, {0, "", normal, -1}}, 18, 28},
        Case{"12%%word", {{0, "12", normal, 0}, {0, "%word", normal, 0}}, 42, 14},
        Case{"a%t<>b%t<40>c", {{0, "a", normal, 0}, {0, "b", normal, 0}, {0, "c", normal, 40}}, 18, 14},
        Case{"x^2", {{0, "x", normal, 0}, {0, "2", RichTextStyle::superscript, 0}}, 12, 14}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(RichText, FaultsAreReportedWhenReadAndDrawnLiterallyWhenShown)
{
    const struct {
        const char* text;
        const char* message;
        const char* shown;
    } cases[] = {
        {"50%", "Bad code in Editor macro", "50%"},
        {"%q", "Bad code in Editor macro", "%q"},
        {"%x", "Bad code in Editor macro", "%x"},
        {"%t4", "Bad tab in segment", "%t4"},
        {"%t<1a>", "Bad tab in segment", "%t<1a>"},
        {"%t<12", "Bad tab in segment", "%t<12"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kernel::rich_text_error(c.text), c.message) << c.text;
        const RichText text(c.text);
        std::string shown;
        for (const RichTextSegment& segment : text.segments())
            shown += segment.text;
        EXPECT_EQ(shown, c.shown);
    }
}

TEST(RichText, HasNoLengthLimit)
{
    std::string note;
    for (int i = 0; i < 2000; ++i)
        note += "%%";
    EXPECT_EQ(kernel::rich_text_error(note), "");
    const RichText text(note);
    ASSERT_EQ(text.segments().size(), 2000u);
    EXPECT_EQ(text.segments().back().text, "%");
    EXPECT_EQ(text.text_width(), 12000);
}

}  // namespace
