#include "kernel/image/bitmap_resources.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "kernel/image/palette_manager.h"

namespace {

using namespace kernel;

using Bytes = std::vector<std::byte>;

void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = std::byte(v & 0xFF);
    b[at + 1] = std::byte(v >> 8 & 0xFF);
}

void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

struct Rgb {
    std::uint8_t red, green, blue;
};

// A bitmap file: the two headers, the colour table, then the given rows as
// they are stored (bottom first), each padded to 4 bytes.
Bytes make_bmp(int width, int height, int bit_count, std::vector<Rgb> table,
               const std::vector<std::vector<std::uint8_t>>& rows, std::uint32_t compression = 0,
               std::uint32_t colours_used = 0)
{
    Bytes b(54);
    b[0] = std::byte('B');
    b[1] = std::byte('M');
    put32(b, 14, 40);
    put32(b, 18, static_cast<std::uint32_t>(width));
    put32(b, 22, static_cast<std::uint32_t>(height));
    put16(b, 26, 1);
    put16(b, 28, static_cast<std::uint32_t>(bit_count));
    put32(b, 30, compression);
    put32(b, 46, colours_used);
    for (const auto& c : table) {
        for (auto v : {c.blue, c.green, c.red, std::uint8_t{0}})
            b.push_back(std::byte(v));
    }
    for (const auto& row : rows) {
        for (auto v : row)
            b.push_back(std::byte(v));
        while ((b.size() - 54 - table.size() * 4) % 4 != 0)
            b.push_back(std::byte{0});
    }
    put32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// Sixteen distinct colours; entries 0 and 1 both map to black.
std::vector<Rgb> sixteen_colours()
{
    std::vector<Rgb> t = {{0, 0, 0}, {1, 1, 1}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}, {0, 255, 0}};
    while (t.size() < 16)
        t.push_back({128, 128, 128});
    return t;
}

class BitmapResourcesTest : public ::testing::Test {
protected:
    void SetUp() override { palette_manager.create_palette(); }
    void TearDown() override { palette_manager.reset(); }

    int index_of(Rgb c) { return palette_manager.nearest_index(c.red | c.green << 8 | c.blue << 16); }
};

TEST_F(BitmapResourcesTest, MapsASixteenEntryTableAndKeysByRawIndex)
{
    // Bottom row 0 1 2 3, top row 4 5 2 2: raw 0 is the key, raw 1 looks the same
    // once mapped but stays opaque.
    auto file = make_bmp(4, 2, 8, sixteen_colours(), {{0, 1, 2, 3}, {4, 5, 2, 2}}, 0, 16);
    std::unique_ptr<IndexedImage> image;
    ASSERT_EQ(load_bmp(file, "beaker_bmp_long", image, true, false), nullptr);
    ASSERT_TRUE(image);
    EXPECT_FALSE(image->top_down());
    EXPECT_EQ(image->name(), "beaker_bmp");
    EXPECT_EQ(image->get_pixel(0, 0), 234);
    EXPECT_EQ(image->get_pixel(1, 0), 0);
    EXPECT_EQ(image->get_pixel(2, 0), 219);
    EXPECT_EQ(image->get_pixel(3, 0), index_of({255, 0, 0}));
    // The top row's first three pixels named the keys and became transparent.
    EXPECT_EQ(image->substitution(0), index_of({0, 0, 255}));
    EXPECT_EQ(image->substitution(1), index_of({0, 255, 0}));
    EXPECT_EQ(image->substitution(2), 219);
    for (int x = 0; x < 3; ++x)
        EXPECT_EQ(image->get_pixel(x, 1), 234);
    EXPECT_EQ(image->get_pixel(3, 1), 219);
}

TEST_F(BitmapResourcesTest, TransparentTopLeftKeepsDefaultKeys)
{
    auto file = make_bmp(3, 2, 8, sixteen_colours(), {{0, 2, 3}, {0, 4, 5}}, 0, 16);
    std::unique_ptr<IndexedImage> image;
    ASSERT_EQ(load_bmp(file, "x", image, true, true), nullptr);
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(image->substitution(k), 210);
    EXPECT_EQ(image->get_pixel(1, 1), index_of({0, 0, 255}));
    EXPECT_EQ(image->get_pixel(2, 1), index_of({0, 255, 0}));
}

TEST_F(BitmapResourcesTest, MarksKeyColours)
{
    // The top row names white, red and blue as the keys; raw 0 is transparent.
    auto file = make_bmp(5, 2, 8, sixteen_colours(), {{0, 2, 3, 4, 5}, {2, 3, 4, 5, 5}}, 0, 16);
    std::unique_ptr<IndexedImage> image;
    ASSERT_EQ(load_bmp(file, "x", image, true, true), nullptr);
    EXPECT_EQ(image->get_pixel(0, 0), 234);
    EXPECT_EQ(image->get_pixel(1, 0), 238);
    EXPECT_EQ(image->get_pixel(2, 0), 239);
    EXPECT_EQ(image->get_pixel(3, 0), 240);
    EXPECT_EQ(image->get_pixel(4, 0), index_of({0, 255, 0}));
    // Without a transparent key the keys are 210, which no colour maps to.
    ASSERT_EQ(load_bmp(file, "x", image, false, true), nullptr);
    EXPECT_EQ(image->get_pixel(0, 0), 0);
    EXPECT_EQ(image->get_pixel(1, 0), 219);
    EXPECT_EQ(image->get_pixel(0, 1), 219);
}

TEST_F(BitmapResourcesTest, RefusesOtherFormatsWithTheirTexts)
{
    std::unique_ptr<IndexedImage> image;
    EXPECT_STREQ(load_bmp(make_bmp(2, 1, 4, sixteen_colours(), {{0x12}}), "x", image, false, false),
                 "Can only load 8bit, 256 colour BMP files %s");
    EXPECT_STREQ(load_bmp(make_bmp(1, 1, 24, {}, {{1, 2, 3}}), "x", image, false, false),
                 "Can only load 8bit, 256 colour BMP files %s");
    EXPECT_STREQ(load_bmp(make_bmp(1, 1, 8, sixteen_colours(), {{1}}, 1, 16), "x", image, false, false),
                 "Can only load uncompressed (BI_RGB) files %s");
    EXPECT_STREQ(load_bmp_resource("no_such_bmp", image, false, false), "Not found");
    EXPECT_FALSE(image);
}

TEST_F(BitmapResourcesTest, DamagedFilesAreRefusedWithoutReadingPastThem)
{
    const auto good = make_bmp(5, 3, 8, sixteen_colours(), {{1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 1, 1, 1, 1}},
                               0, 16);
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"cut in the header", Bytes(good.begin(), good.begin() + 30)});
    cases.push_back({"cut in the colour table", Bytes(good.begin(), good.begin() + 60)});
    cases.push_back({"cut in the last row", Bytes(good.begin(), good.end() - 1)});
    auto with = [&](std::size_t at, std::uint32_t v) {
        Bytes b = good;
        put32(b, at, v);
        return b;
    };
    cases.push_back({"zero width", with(18, 0)});
    cases.push_back({"negative height", with(22, 0xFFFFFFFD)});
    cases.push_back({"huge width", with(18, 0x7FFFFFFF)});
    cases.push_back({"too many colours", with(46, 300)});
    cases.push_back({"header size beyond the file", with(14, 0x10000)});
    cases.push_back({"header size below 40", with(14, 12)});
    Bytes bad_pixel = good;
    bad_pixel.back() = std::byte{20};  // padding byte: harmless
    bad_pixel[54 + 16 * 4 + 2] = std::byte{16};
    cases.push_back({"pixel beyond the colour table", bad_pixel});
    for (const auto& c : cases) {
        std::unique_ptr<IndexedImage> image;
        EXPECT_STREQ(load_bmp(c.file, "x", image, true, true), "Failed to load BMP file %s") << c.name;
        EXPECT_FALSE(image) << c.name;
    }
    std::unique_ptr<IndexedImage> image;
    EXPECT_EQ(load_bmp(good, "x", image, true, true), nullptr);
}

TEST_F(BitmapResourcesTest, TrueColourRowsArePaddedToFourBytes)
{
    // 3 pixels = 9 bytes of blue, green, red and 3 of padding per row.
    auto file = make_bmp(3, 2, 24, {}, {{1, 2, 3, 4, 5, 6, 7, 8, 9}, {10, 11, 12, 13, 14, 15, 16, 17, 18}});
    ASSERT_EQ(file.size(), 54u + 24u);
    std::unique_ptr<TrueColourImage> image;
    ASSERT_EQ(load_bmp24(file, image), nullptr);
    EXPECT_EQ(image->width(), 3);
    EXPECT_EQ(image->pixels().stride, 12);
    EXPECT_EQ(image->get_pixel(0, 0), 0x010203u);
    EXPECT_EQ(image->get_pixel(2, 0), 0x070809u);
    EXPECT_EQ(image->get_pixel(0, 1), 0x0A0B0Cu);

    EXPECT_STREQ(load_bmp24(make_bmp(1, 1, 8, sixteen_colours(), {{1}}, 0, 16), image),
                 "Can only load 24bit, true colour BMP files %s");
    EXPECT_STREQ(load_bmp24(make_bmp(1, 1, 24, {}, {{1, 2, 3}}, 3), image),
                 "Can only load uncompressed (BI_RGB) files %s");
    EXPECT_STREQ(load_bmp24(Bytes(file.begin(), file.end() - 4), image), "Failed to load BMP file %s");
    EXPECT_FALSE(image);
    EXPECT_STREQ(load_bmp24_resource("no_such_bmp", image), "Not found");
}

// A cursor file of the given size with two colours and the two masks.
Bytes make_cur(int size, Rgb colour0, Rgb colour1, const std::vector<std::uint32_t>& xor_rows,
               const std::vector<std::uint32_t>& and_rows)
{
    Bytes b(6 + 16 + 40);
    put16(b, 2, 2);
    put16(b, 4, 1);
    b[6] = std::byte(size);
    b[7] = std::byte(size);
    put32(b, 6 + 12, 22);
    put32(b, 22, 40);
    for (const auto& c : {colour0, colour1})
        for (auto v : {c.blue, c.green, c.red, std::uint8_t{0}})
            b.push_back(std::byte(v));
    for (const auto* mask : {&xor_rows, &and_rows})
        for (auto row : *mask)
            for (int k = 3; k >= 0; --k)
                b.push_back(std::byte(row >> (8 * k) & 0xFF));
    return b;
}

TEST_F(BitmapResourcesTest, CursorMasks)
{
    // 32 × 2: the bottom row's leftmost pixel is colour 1, the top row is
    // transparent but for its rightmost pixel.
    auto file = make_cur(32, {0, 0, 0}, {255, 255, 255}, {0x80000000, 0xFFFFFFFF}, {0, 0xFFFFFFFE});
    file[7] = std::byte{2};
    std::unique_ptr<IndexedImage> image;
    int index0 = -1;
    int index1 = -1;
    ASSERT_EQ(load_cur(file, image, index0, index1), nullptr);
    EXPECT_EQ(index0, 0);
    EXPECT_EQ(index1, 219);
    EXPECT_EQ(image->width(), 32);
    EXPECT_EQ(image->height(), 2);
    EXPECT_EQ(image->get_pixel(0, 0), 219);
    EXPECT_EQ(image->get_pixel(1, 0), 0);
    EXPECT_EQ(image->get_pixel(0, 1), 234);
    EXPECT_EQ(image->get_pixel(31, 1), 219);

    EXPECT_STREQ(load_cur(Bytes(file.begin(), file.end() - 1), image, index0, index1), "Failed to load CUR file %s");
    EXPECT_FALSE(image);
    EXPECT_EQ(index0, 0);
    Bytes no_images = file;
    put16(no_images, 4, 0);
    EXPECT_STREQ(load_cur(no_images, image, index0, index1), "Failed to load CUR file %s");
    EXPECT_STREQ(load_cur_resource("no_such_cur", image, index0, index1), "Not found");
}

}  // namespace
