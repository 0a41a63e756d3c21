#include "platform/text_raster.h"

#include <gtest/gtest.h>

namespace {

using platform::Font;

int lit_pixels(const platform::TextMask& mask)
{
    int n = 0;
    for (auto p : mask.pixels)
        n += p;
    return n;
}

TEST(TextRaster, MaskHasTheMeasuredExtent)
{
    const Font& font = platform::label_fonts.normal;
    const auto extent = font.measure("NaCl");
    EXPECT_GT(extent.cx, 10);
    EXPECT_GE(extent.cy, 13);
    EXPECT_LE(extent.cy, 16);
    const auto mask = font.render("NaCl");
    ASSERT_TRUE(mask);
    EXPECT_EQ(mask->width, extent.cx);
    EXPECT_EQ(mask->height, extent.cy);
    EXPECT_GT(lit_pixels(*mask), 10);
}

TEST(TextRaster, WidthsAddUpAndSmallTextIsSmaller)
{
    const Font& normal = platform::label_fonts.normal;
    EXPECT_EQ(normal.measure("HCl").cx, normal.measure("H").cx + normal.measure("Cl").cx);
    EXPECT_EQ(normal.measure("").cx, 0);
    EXPECT_EQ(normal.measure("").cy, normal.measure("x").cy);
    EXPECT_LT(platform::label_fonts.small.measure("HCl").cx, normal.measure("HCl").cx);
    EXPECT_LT(platform::label_fonts.small.measure("x").cy, normal.measure("x").cy);
}

TEST(TextRaster, UnitsAndBrokenUtf8)
{
    const Font& font = platform::label_fonts.normal;
    // "°C" and "cm³" are one glyph per character, not per byte.
    EXPECT_EQ(font.measure("\xC2\xB0"
                           "C")
                  .cx,
              font.measure("\xC2\xB0").cx + font.measure("C").cx);
    for (const char* broken : {"\xC2", "\xE2\x82", "a\xFF" "b", "\xF0\x9F\x98"}) {
        const auto mask = font.render(broken);
        ASSERT_TRUE(mask);
        EXPECT_EQ(mask->width, font.measure(broken).cx);
    }
}

}  // namespace
