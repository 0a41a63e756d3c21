#include "platform/png_file.h"

#include <cstring>

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

std::uint32_t be32(const std::vector<std::byte>& png, std::size_t at)
{
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i)
        v = v << 8 | std::to_integer<std::uint32_t>(png[at + i]);
    return v;
}

}  // namespace

TEST(PngFile, HoldsTheRowsTopFirstBehindTheirFilterBytes)
{
    const std::vector<std::uint8_t> rgb{255, 0, 0, 0, 255, 0, 0, 0, 255, 10, 20, 30};
    const std::vector<std::byte> png = platform::encode_png(rgb, 2, 2);
    ASSERT_GT(png.size(), 33u);
    EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
    EXPECT_EQ(std::memcmp(png.data() + 12, "IHDR", 4), 0);
    EXPECT_EQ(be32(png, 16), 2u);
    EXPECT_EQ(be32(png, 20), 2u);
    // The IHDR chunk closes with the CRC-32 of its kind and body.
    const std::uint32_t crc = static_cast<std::uint32_t>(
        ::crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17));
    EXPECT_EQ(be32(png, 29), crc);

    const std::size_t idat = 33;
    ASSERT_EQ(std::memcmp(png.data() + idat + 4, "IDAT", 4), 0);
    const std::uint32_t length = be32(png, idat);
    std::vector<Bytef> raw(14);
    uLongf raw_size = raw.size();
    ASSERT_EQ(uncompress(raw.data(), &raw_size, reinterpret_cast<const Bytef*>(png.data() + idat + 8), length),
              Z_OK);
    EXPECT_EQ(raw_size, 14u);
    EXPECT_EQ(raw, (std::vector<Bytef>{0, 255, 0, 0, 0, 255, 0, 0, 0, 0, 255, 10, 20, 30}));
    EXPECT_EQ(std::memcmp(png.data() + png.size() - 8, "IEND", 4), 0);
}

TEST(PngFile, TooFewBytesOrNoPixelsGiveNoFile)
{
    const std::vector<std::uint8_t> rgb(11);
    EXPECT_TRUE(platform::encode_png(rgb, 2, 2).empty());
    EXPECT_TRUE(platform::encode_png(rgb, 0, 2).empty());
    EXPECT_TRUE(platform::encode_png(rgb, 2, -1).empty());
}
