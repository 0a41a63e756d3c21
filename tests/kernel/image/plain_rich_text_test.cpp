#include "kernel/image/plain_rich_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/fatal_message.h"

namespace {

using kernel::PlainRichText;
using kernel::RichTextSegment;
using kernel::RichTextStyle;

struct Case {
    const char* text;
    std::vector<RichTextSegment> segments;
    int width;
    int height;
};

class PlainRichTextCases : public testing::TestWithParam<Case> {};

TEST_P(PlainRichTextCases, SplitsTheNotationIntoSegments)
{
    const Case& c = GetParam();
    const PlainRichText text(c.text);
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
    Notation, PlainRichTextCases,
    testing::Values(
        Case{"H_2!O", {{0, "H", normal, 0}, {0, "2", RichTextStyle::subscript, 0}, {0, "O", normal, 0}}, 18, 14},
        Case{"%Rred", {{0x0000FF, "red", normal, 0}}, 18, 14},
        Case{"abc\\", {{0, "abc", normal, 0}, {0, "", normal, -1}}, 18, 28},
        Case{"12%%word", {{0, "12", normal, 0}, {0, "%word", normal, 0}}, 42, 14},
        Case{"a%t<>b%t<40>c", {{0, "a", normal, 0}, {0, "b", normal, 0}, {0, "c", normal, 40}}, 18, 14},
        Case{"x^2", {{0, "x", normal, 0}, {0, "2", RichTextStyle::superscript, 0}}, 12, 14}),
    [](const testing::TestParamInfo<Case>& info) { return "case" + std::to_string(info.index); });

TEST(PlainRichText, FaultsOfTheNotationAreReported)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"50%", "Bad code in Editor macro"},
        {"%q", "Bad code in Editor macro"},
        {"%t4", "Bad tab in segment"},
        {"%t<4a>", "Bad tab in segment"},
        {"%t<12", "Bad tab in segment"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kernel::rich_text_error(c.text), c.message) << c.text;
        EXPECT_EQ(test_support::fatal_message([&] { PlainRichText text(c.text); }), c.message) << c.text;
    }
    EXPECT_EQ(kernel::rich_text_error(std::string(2001, 'a')), "");
    EXPECT_EQ(kernel::rich_text_error(std::string(2002, 'a')), "Segment too long");
}

}  // namespace
