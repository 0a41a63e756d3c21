#include "kernel/image/indexed_image.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/image/pattern.h"
#include "kernel/geometry/polycurve.h"

namespace {

using kernel::IndexedImage;
using kernel::OutlineCorner;
using kernel::PolyCurve;

// A counter-clockwise square with corners (2, 2) and (8, 8).
PolyCurve square()
{
    const OutlineCorner corners[] = {{{2, 2}, {2, 2}}, {{8, 2}, {8, 2}}, {{8, 8}, {8, 8}}, {{2, 8}, {2, 8}}};
    return PolyCurve(corners);
}

TEST(ImageOutline, FilledSquareFillsExactlyItsInside)
{
    IndexedImage image(12, 12, 234, false);
    image.fill_polycurve(square(), 1, 5, nullptr);
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 12; ++x) {
            const bool on_outline = (x >= 2 && x <= 8 && (y == 2 || y == 8)) || (y >= 2 && y <= 8 && (x == 2 || x == 8));
            const bool inside = x > 2 && x < 8 && y > 2 && y < 8;
            const int expected = on_outline ? 1 : inside ? 5 : 234;
            EXPECT_EQ(image.get_pixel(x, y), expected) << x << ", " << y;
        }
    }
}

TEST(ImageOutline, PatternFillIsAnchoredAtTheOriginAndAlwaysEnds)
{
    IndexedImage image(12, 12, 234, false);
    // A 2 × 1 tile of 234 and 7: the transparent cells must not be filled again.
    platform::ArchiveWriter out;
    out.write_u32(0xFFFFFFFF);
    out.write_string("Pattern");
    out.write_u16(1);
    out.write_u16(2);
    out.write_u16(1);
    out.write_u8(234);
    out.write_u8(7);
    platform::ArchiveReader in(out.bytes());
    const auto tile = in.take_object<kernel::Pattern>();
    image.fill_polycurve(square(), 1, 5, tile.get());
    EXPECT_EQ(image.get_pixel(3, 4), 7);
    EXPECT_EQ(image.get_pixel(4, 4), 234);
    EXPECT_EQ(image.get_pixel(7, 7), 7);
    EXPECT_EQ(image.get_pixel(0, 0), 234);
}

TEST(ImageOutline, SeedOutsideTheImageOnlyDrawsTheOutline)
{
    // The seed (5, 3) lies just right of a 5-pixel-wide image.
    IndexedImage image(5, 5, 234, false);
    image.fill_polycurve(square(), 1, 5, nullptr);
    EXPECT_EQ(image.get_pixel(3, 2), 1);
    int fives = 0;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            fives += image.get_pixel(x, y) == 5;
    EXPECT_EQ(fives, 0);
}

TEST(ImageOutline, OutlinesHonourTheirLineCount)
{
    PolyCurve curve = square();
    curve.set_line_count(1);
    IndexedImage image(12, 12, 0, false);
    image.draw_polycurve(curve, 1);
    EXPECT_EQ(image.get_pixel(5, 2), 1);
    EXPECT_EQ(image.get_pixel(8, 5), 0);
    curve.set_line_count(50);
    image.draw_polycurve(curve, 1);
    EXPECT_EQ(image.get_pixel(8, 5), 1);
    image.draw_polycurve_thick(square(), 3);
    EXPECT_EQ(image.get_pixel(5, 0), 3);
    EXPECT_EQ(image.get_pixel(5, 4), 3);
    EXPECT_EQ(image.get_pixel(5, 5), 0);
}

TEST(ImageOutline, HitTests)
{
    IndexedImage image(20, 20, 234, false);
    EXPECT_FALSE(image.polycurve_hits_pixel(square(), {0, 0}, 0, 0));
    image.put_pixel(12, 12, 3);
    // The square moved by (10, 10) puts its first corner on the pixel.
    EXPECT_TRUE(image.polycurve_hits_pixel(square(), {0, 0}, 10, 10));
    EXPECT_TRUE(image.edge_hits_pixel(square().edge(0), {5, 5}, 15, 15));
    EXPECT_FALSE(image.edge_hits_pixel(square().edge(2), {0, 0}, 10, 10));
    EXPECT_FALSE(image.polycurve_hits_pixel(square(), {0, 0}, 500, -500));
}

}  // namespace
