#include "kernel/image/indexed_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/image/palette_manager.h"
#include "kernel/image/rich_text.h"

namespace {

using kernel::IndexedImage;
using kernel::RichTextSegment;
using kernel::RichTextStyle;

class ImageTextTest : public ::testing::Test {
protected:
    void SetUp() override { kernel::palette_manager.create_palette(); }
    void TearDown() override { kernel::palette_manager.reset(); }
};

// The laboratory box of changed pixels, or nothing when none changed.
struct Changed {
    int min_x = 1 << 20, min_y = 1 << 20, max_x = -1, max_y = -1;
    bool any() const { return max_x >= 0; }
};

Changed changed_pixels(const IndexedImage& image, std::uint8_t background)
{
    Changed box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.get_pixel(x, image.top_down() ? image.height() - 1 - y : y) != background) {
                box.min_x = std::min(box.min_x, x);
                box.max_x = std::max(box.max_x, x);
                box.min_y = std::min(box.min_y, y);
                box.max_y = std::max(box.max_y, y);
            }
    return box;
}

TEST_F(ImageTextTest, TextStaysInsideItsMeasuredBox)
{
    const auto& font = platform::label_fonts.normal;
    const auto measured = font.measure("H2SO4");
    for (bool top_down : {false, true}) {
        IndexedImage image(100, 40, 7, top_down);
        const auto extent = image.draw_text(10, 5, "H2SO4", 0, 9999, font, false);
        EXPECT_EQ(extent, measured);
        const Changed box = changed_pixels(image, 7);
        ASSERT_TRUE(box.any());
        // Rows y + 1 … y + cy; columns x … x + cx (the cleared background
        // reaches one pixel past the text).
        EXPECT_EQ(box.min_x, 10);
        EXPECT_EQ(box.max_x, 10 + measured.cx);
        EXPECT_EQ(box.min_y, 6);
        EXPECT_EQ(box.max_y, 5 + measured.cy);
    }
}

TEST_F(ImageTextTest, KeptBackgroundAndMaximumWidth)
{
    IndexedImage image(100, 40, 7, false);
    image.draw_text(10, 5, "Mg", 0x0000FF, 6, platform::label_fonts.normal, true);
    const Changed box = changed_pixels(image, 7);
    ASSERT_TRUE(box.any());
    EXPECT_GE(box.min_x, 10);
    EXPECT_LE(box.max_x, 15);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            EXPECT_TRUE(image.get_pixel(x, y) == 7 || image.get_pixel(x, y) == 249) << x << ", " << y;
}

TEST_F(ImageTextTest, TextAtTheEdgeIsClipped)
{
    IndexedImage image(20, 8, 7, true);
    image.draw_text(15, 3, "Water", 0, 9999, platform::label_fonts.normal, false);
    image.draw_text(-100, -50, "Water", 0, 9999, platform::label_fonts.normal, false);
    const Changed box = changed_pixels(image, 7);
    EXPECT_EQ(box.min_x, 15);
    EXPECT_EQ(box.min_y, 4);
}

TEST_F(ImageTextTest, RichTextPlacesEachSegmentInItsFont)
{
    const auto& normal = platform::label_fonts.normal;
    const auto& small = platform::label_fonts.small;
    const kernel::RichText label("H_2!%t<40>O");
    IndexedImage image(120, 40, 7, false);
    image.draw_rich_text(0, 0, label);

    // Each segment clears its background box, so the boxes show where they went.
    const int h_right = 3 + normal.measure("H").cx;
    const int two_x = normal.measure("H").cx + 1 + 2;
    EXPECT_EQ(image.get_pixel(3, 3), 219);
    EXPECT_EQ(image.get_pixel(h_right, 2 + normal.measure("H").cy), 219);
    EXPECT_EQ(image.get_pixel(two_x, 2), 219);
    EXPECT_EQ(image.get_pixel(two_x, 1 + small.measure("2").cy), 219);
    EXPECT_EQ(image.get_pixel(two_x - 1, 2), 7);
    EXPECT_EQ(image.get_pixel(42, 3), 7);
    EXPECT_EQ(image.get_pixel(43, 3), 219);

    const kernel::RichText lines("A\\^B");
    IndexedImage second(60, 40, 7, false);
    second.draw_rich_text(5, 0, lines);
    EXPECT_EQ(second.get_pixel(2, 14 + 8), 219);
    EXPECT_EQ(second.get_pixel(1, 14 + 8), 7);
}

}  // namespace
