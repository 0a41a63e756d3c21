#include "kernel/image/indexed_image.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using kernel::IndexedImage;

// Laboratory row y of an image as a vector of indices.
std::vector<int> lab_row(const IndexedImage& image, int y)
{
    const int stored = image.top_down() ? image.height() - 1 - y : y;
    std::vector<int> out;
    for (int x = 0; x < image.width(); ++x)
        out.push_back(image.get_pixel(x, stored));
    return out;
}

int count_of(const IndexedImage& image, int v)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.get_pixel(x, y) == v;
    return n;
}

TEST(IndexedImage, CreationSizesAndPadding)
{
    IndexedImage thin(0, 5, 7, false);
    EXPECT_EQ(thin.width(), 1);
    EXPECT_EQ(thin.height(), 5);
    IndexedImage small(3, 2, 9, false);
    EXPECT_EQ(small.stride(), 4);
    for (auto byte : small.pixels().data)
        EXPECT_EQ(byte, 9);
    EXPECT_EQ(small.substitution(0), 234);
    IndexedImage flat(4, 0, 1, true);
    EXPECT_EQ(flat.width(), 4);
    EXPECT_EQ(flat.height(), 1);
}

TEST(IndexedImage, SpansAndRectanglesClipToTheImage)
{
    IndexedImage image(8, 10, 0, true);
    image.fill_span(5, 2, 0, 3);
    EXPECT_EQ(lab_row(image, 0), (std::vector<int>{0, 0, 3, 3, 3, 3, 0, 0}));
    EXPECT_EQ(image.get_pixel(2, 9), 3);

    image.fill_span(-4, 20, 12, 5);
    image.fill_span(-4, -1, 3, 5);
    EXPECT_EQ(count_of(image, 5), 0);

    image.fill_rect(-2, 8, 1, 20, 6);
    EXPECT_EQ(count_of(image, 6), 2 * 2);
    EXPECT_EQ(lab_row(image, 9)[1], 6);
}

struct LineCase {
    const char* name;
    int x0, y0, x1, y1, width, dash;
    std::vector<std::vector<int>> rows;  // laboratory rows 0, 1, 2 of a 5 × 3 image
};

TEST(IndexedImage, LineRasterRules)
{
    const LineCase cases[] = {
        {"width 3 paints the 10 pixels inside", 0, 0, 4, 0, 3, 2000,
         {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}}},
        {"dash 2", 0, 0, 4, 0, 1, 2, {{1, 1, 0, 0, 1}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {"width 2 reaches one below", 0, 1, 4, 1, 2, 2000, {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {0, 0, 0, 0, 0}}},
        {"y-major thickens along x", 2, 0, 2, 2, 3, 2000, {{0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}, {0, 1, 1, 1, 0}}},
        {"diagonal", 0, 0, 2, 2, 1, 2000, {{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}}},
        {"dash 0 draws nothing", 0, 0, 4, 0, 1, 0, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
        {"outside entirely", -10, -10, -3, -5, 5, 2000, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    };
    for (const auto& c : cases) {
        IndexedImage image(5, 3, 0, false);
        image.draw_line(c.x0, c.y0, c.x1, c.y1, 1, c.width, c.dash);
        for (int y = 0; y < 3; ++y)
            EXPECT_EQ(lab_row(image, y), c.rows[y]) << c.name << ", row " << y;
    }
}

TEST(IndexedImage, AdditiveLineColours)
{
    IndexedImage image(4, 2, 100, true);
    image.draw_line(0, 0, 3, 0, 230, 1, 2000);
    image.draw_line(0, 1, 3, 1, 231, 1, 2000);
    EXPECT_EQ(lab_row(image, 0), (std::vector<int>{101, 101, 101, 101}));
    EXPECT_EQ(lab_row(image, 1), (std::vector<int>{102, 102, 102, 102}));
    IndexedImage wrap(1, 1, 255, false);
    wrap.draw_line(0, 0, 0, 0, 230, 1, 2000);
    EXPECT_EQ(wrap.get_pixel(0, 0), 0);
}

TEST(IndexedImage, SpriteRulesOverABackground)
{
    IndexedImage sprite(5, 1, 0, false);
    const std::uint8_t sprite_row[] = {235, 236, 234, 218, 7};
    for (int x = 0; x < 5; ++x)
        sprite.put_pixel(x, 0, sprite_row[x]);
    IndexedImage screen(5, 1, 50, true);
    screen.draw_sprite(0, 0, sprite);
    EXPECT_EQ(lab_row(screen, 0), (std::vector<int>{229, 50, 50, 50, 7}));

    IndexedImage coloured(3, 1, 0, false);
    coloured.put_pixel(0, 0, 212);
    coloured.put_pixel(1, 0, 234);
    coloured.put_pixel(2, 0, 237);
    IndexedImage target(3, 1, 50, false);
    target.draw_sprite_coloured(0, 0, coloured, 99);
    EXPECT_EQ(lab_row(target, 0), (std::vector<int>{99, 50, 237}));
}

TEST(IndexedImage, SpritesClipAndFollowBothFlags)
{
    // A bottom-up 2 × 2 sprite: 1 2 on the bottom row, 3 4 on the top one.
    IndexedImage sprite(2, 2, 0, false);
    sprite.put_pixel(0, 0, 1);
    sprite.put_pixel(1, 0, 2);
    sprite.put_pixel(0, 1, 3);
    sprite.put_pixel(1, 1, 4);
    IndexedImage screen(3, 3, 50, true);
    screen.draw_sprite(-1, 2, sprite);
    EXPECT_EQ(lab_row(screen, 2), (std::vector<int>{2, 50, 50}));
    EXPECT_EQ(count_of(screen, 50), 8);

    IndexedImage opaque(3, 3, 50, false);
    opaque.paste(1, 1, sprite);
    EXPECT_EQ(lab_row(opaque, 1), (std::vector<int>{50, 1, 2}));
    EXPECT_EQ(lab_row(opaque, 2), (std::vector<int>{50, 3, 4}));
    opaque.paste(2, 2, sprite);
    EXPECT_EQ(lab_row(opaque, 2), (std::vector<int>{50, 3, 1}));
}

TEST(IndexedImage, RestoringThroughAMaskTakesTheRowBelow)
{
    IndexedImage background(3, 4, 0, false);
    for (int r = 0; r < 4; ++r)
        background.fill_span(0, 2, r, static_cast<std::uint8_t>(10 + r));
    IndexedImage mask(3, 5, 1, false);
    mask.put_pixel(1, 1, 234);
    IndexedImage screen(3, 4, 99, true);
    screen.copy_through_mask(0, 0, background, mask);
    EXPECT_EQ(lab_row(screen, 0), (std::vector<int>{99, 99, 99}));
    EXPECT_EQ(lab_row(screen, 1), (std::vector<int>{10, 99, 10}));
    EXPECT_EQ(lab_row(screen, 3), (std::vector<int>{12, 12, 12}));
}

TEST(IndexedImage, CopiesKeepRowsAndClampTheirRectangle)
{
    IndexedImage screen(4, 3, 0, true);
    screen.fill_span(0, 3, 2, 8);  // laboratory top row = stored row 0
    screen.set_substitution(1, 77);
    IndexedImage copy(screen);
    EXPECT_EQ(lab_row(copy, 2), lab_row(screen, 2));
    EXPECT_EQ(copy.substitution(1), 77);

    IndexedImage area = IndexedImage::copy_area(screen, -3, 9, 1, 2);
    EXPECT_EQ(area.width(), 2);
    EXPECT_EQ(area.height(), 1);
    EXPECT_FALSE(area.top_down());
    EXPECT_EQ(area.get_pixel(0, 0), 8);

    IndexedImage cut = IndexedImage::screen_copy(screen, 1, 50, 60, -5);
    EXPECT_EQ(cut.width(), 3);
    EXPECT_EQ(cut.height(), 3);
    EXPECT_EQ(cut.get_pixel(0, 0), 8);
    EXPECT_EQ(cut.substitution(1), 77);
    IndexedImage nothing = IndexedImage::screen_copy(screen, 10, 20, 30, 15);
    EXPECT_EQ(nothing.width(), 1);
}

TEST(IndexedImage, LineHitTest)
{
    IndexedImage image(5, 5, 234, true);
    EXPECT_FALSE(image.line_hits_pixel(0, 0, 4, 4));
    EXPECT_FALSE(image.line_hits_pixel(-10, 2, 40, 2));
    image.fill_span(0, 0, 0, 3);
    EXPECT_TRUE(image.line_hits_pixel(0, 0, 4, 4));
    EXPECT_FALSE(image.line_hits_pixel(1, 0, 4, 0));
}

TEST(IndexedImage, ButtonFaceMarksTheReferenceIndex)
{
    IndexedImage image(4, 3, 5, false);
    image.put_pixel(0, 2, 6);
    IndexedImage centred(image);
    image.mark_button_face(false);
    EXPECT_EQ(count_of(image, 242), 11);
    centred.mark_button_face(true);  // offset 3 × 4 / 2 + 4 / 2 = stored row 2, column 0
    EXPECT_EQ(count_of(centred, 242), 1);
    IndexedImage one_row(4, 1, 5, false);
    one_row.put_pixel(0, 0, 6);
    one_row.mark_button_face(true);  // the middle offset 4 is the end of the data
    EXPECT_EQ(count_of(one_row, 242), 3);
}

}  // namespace

namespace {

using kernel::BoundingBox;
using kernel::Transform2D;

// 3 × 2 bottom-up picture: 5 210 211 on the bottom row, 212 6 7 on the top.
IndexedImage keyed_picture()
{
    IndexedImage picture(3, 2, 0, false);
    const std::uint8_t cells[2][3] = {{5, 210, 211}, {212, 6, 7}};
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 3; ++c)
            picture.put_pixel(c, r, cells[r][c]);
    picture.set_substitution(0, 210);
    picture.set_substitution(1, 211);
    picture.set_substitution(2, 212);
    return picture;
}

TEST(IndexedImage, TransformedCopyWithTheIdentity)
{
    const IndexedImage picture = keyed_picture();
    const Transform2D identity;
    const BoundingBox box(0, 0, 3, 1);  // one column wider than the picture
    const IndexedImage kept = IndexedImage::transformed_copy(picture, identity, box, true);
    ASSERT_EQ(kept.width(), 4);
    EXPECT_EQ(lab_row(kept, 0), (std::vector<int>{5, 235, 236, 234}));
    EXPECT_EQ(lab_row(kept, 1), (std::vector<int>{237, 6, 7, 234}));
    EXPECT_EQ(kept.substitution(1), 211);
    const IndexedImage dropped = IndexedImage::transformed_copy(picture, identity, box, false);
    EXPECT_EQ(lab_row(dropped, 0), (std::vector<int>{5, 234, 234, 234}));
    EXPECT_EQ(lab_row(dropped, 1), (std::vector<int>{234, 6, 7, 234}));
}

TEST(IndexedImage, TransformedCopyTurnsAndMoves)
{
    const IndexedImage picture = keyed_picture();
    Transform2D shift;
    shift.set_translation(10, 20);
    const IndexedImage moved = IndexedImage::transformed_copy(picture, shift, BoundingBox(10, 20, 12, 21), false);
    EXPECT_EQ(lab_row(moved, 1), (std::vector<int>{234, 6, 7}));

    Transform2D quarter;
    quarter.set_rotation({0, 0}, 1440);  // (x, y) ↦ (−y, x)
    const IndexedImage turned = IndexedImage::transformed_copy(picture, quarter, BoundingBox(-1, 0, 0, 2), true);
    ASSERT_EQ(turned.width(), 2);
    ASSERT_EQ(turned.height(), 3);
    EXPECT_EQ(lab_row(turned, 0), (std::vector<int>{237, 5}));
    EXPECT_EQ(lab_row(turned, 2), (std::vector<int>{7, 236}));

    const IndexedImage none = IndexedImage::transformed_copy(picture, quarter, BoundingBox(), true);
    EXPECT_EQ(none.width(), 1);
    EXPECT_EQ(none.get_pixel(0, 0), 234);
    Transform2D wild;
    wild.tx = 1e300;
    const IndexedImage far = IndexedImage::transformed_copy(picture, wild, BoundingBox(0, 0, 2, 1), true);
    EXPECT_EQ(lab_row(far, 0), (std::vector<int>{234, 234, 234}));
}

TEST(IndexedImage, BoxesAreClearedAndRestoredInsideTheImage)
{
    IndexedImage background(4, 4, 0, false);
    for (int r = 0; r < 4; ++r)
        background.fill_span(0, 3, r, static_cast<std::uint8_t>(10 + r));
    IndexedImage screen(4, 4, 99, true);
    screen.copy_box_from(BoundingBox(-5, -5, 1, 2), background);
    EXPECT_EQ(lab_row(screen, 0), (std::vector<int>{99, 99, 99, 99}));
    EXPECT_EQ(lab_row(screen, 1), (std::vector<int>{10, 10, 99, 99}));
    EXPECT_EQ(lab_row(screen, 2), (std::vector<int>{11, 11, 99, 99}));
    screen.copy_box_from(BoundingBox(2, 3, 90, 90), background);
    EXPECT_EQ(lab_row(screen, 3), (std::vector<int>{99, 99, 12, 12}));
    screen.copy_box_from(BoundingBox(), background);

    screen.clear_box(BoundingBox(3, 3, 10, 10));
    EXPECT_EQ(lab_row(screen, 3), (std::vector<int>{99, 99, 12, 219}));
    EXPECT_EQ(count_of(screen, 219), 1);
}

}  // namespace
