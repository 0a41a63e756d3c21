#include "kernel/image/pattern.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "chemistry/database/named_objects.h"
#include "kernel/image/palette_manager.h"
#include "platform/resources.h"

namespace {

using chemistry::DataFile;
using chemistry::DataSource;
using kernel::Pattern;
using kernel::palette_manager;

constexpr int white = 219;
constexpr int yellow = 251;
constexpr int red = 249;

// A 3 × 2 8-bit bitmap file, bottom row red white yellow, top row yellow red white.
const std::vector<unsigned char>& tile_bitmap()
{
    static const std::vector<unsigned char> file = [] {
        std::vector<unsigned char> b(54, 0);
        auto put32 = [&](std::size_t at, std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                b[at + k] = static_cast<unsigned char>(v >> (8 * k));
        };
        b[0] = 'B';
        b[1] = 'M';
        put32(14, 40);
        put32(18, 3);
        put32(22, 2);
        b[26] = 1;
        b[28] = 8;
        put32(46, 3);
        for (unsigned char v : {0, 0, 255, 0, 255, 255, 255, 0, 0, 255, 255, 0})  // red, white, yellow
            b.push_back(v);
        for (unsigned char v : {0, 1, 2, 0, 2, 0, 1, 0})
            b.push_back(v);
        return b;
    }();
    return file;
}

const platform::ResourceEntry test_bitmaps[] = {
    {"KMFDIB", "tile_bmp.bmp", tile_bitmap().data(), tile_bitmap().data() + tile_bitmap().size()},
};
const platform::ResourceSetRegistration test_bitmap_set{test_bitmaps};

class PatternTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        palette_manager.create_palette();
        define("white", 0xFFFFFF);
        define("yellow", 0x00FFFF);
        define("red", 0x0000FF);
    }
    void TearDown() override
    {
        chemistry::free_named_objects();
        palette_manager.reset();
    }
    static void define(const char* name, std::uint32_t packed)
    {
        chemistry::add_named_object(name, chemistry::NamedKind::colour, chemistry::colour_value(packed | 0xFF000000));
    }
    static DataFile reader(std::string text) { return DataFile(DataSource::in_memory("min.kmf", text), DataFile::Mode::strict); }

    static std::vector<int> span_of(const Pattern& p, int n, int x, int y)
    {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(n));
        p.fill_span(bytes.data(), n, x, y);
        return {bytes.begin(), bytes.end()};
    }
};

TEST_F(PatternTest, RowsAreReadTopFirstAndTiledFromTheOrigin)
{
    auto file = reader("=Row white yellow\n");
    const Pattern wirept(file, 2, 1);
    EXPECT_EQ(span_of(wirept, 5, 1, 0), (std::vector<int>{yellow, white, yellow, white, yellow}));
    EXPECT_EQ(span_of(wirept, 3, -1, 4), (std::vector<int>{yellow, white, yellow}));

    auto square = reader("=Row red white\n=Row white red\n");
    const Pattern chequer(square, 2, 2);
    EXPECT_EQ(chequer.cell(0, 1), red);
    EXPECT_EQ(chequer.cell(0, 0), white);
    EXPECT_EQ(span_of(chequer, 2, 0, 7), (std::vector<int>{red, white}));
}

TEST_F(PatternTest, SizesOutsideTheTileRangeStopTheReader)
{
    struct Case {
        int width, height;
        const char* message;
    } cases[] = {
        {0, 3, "Minimum pattern width of 1"},
        {2, -1, "Minimum pattern height of 1"},
        {70000, 1, "Maximum pattern width of 65535"},
        {1, 65536, "Maximum pattern height of 65535"},
    };
    for (const auto& c : cases) {
        auto file = reader("=Row white\n");
        try {
            Pattern p(file, c.width, c.height);
            ADD_FAILURE() << c.message;
        } catch (const platform::FatalError& e) {
            EXPECT_THAT(e.what(), ::testing::HasSubstr(c.message));
        }
    }
}

TEST_F(PatternTest, TileFromABitmap)
{
    const Pattern tile("tile_bmp");
    ASSERT_EQ(tile.width(), 3u);
    ASSERT_EQ(tile.height(), 2u);
    EXPECT_EQ(span_of(tile, 3, 0, 0), (std::vector<int>{red, white, yellow}));
    EXPECT_EQ(span_of(tile, 3, 0, 1), (std::vector<int>{yellow, red, white}));
    EXPECT_THROW(Pattern("no_such_bmp"), platform::FatalError);
}

TEST_F(PatternTest, ArchiveRoundTripAndEmptyTiles)
{
    const Pattern tile("tile_bmp");
    platform::ArchiveWriter out;
    out.write_object(&tile);
    platform::ArchiveReader in(out.bytes());
    const auto copy = in.take_object<Pattern>();
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->width(), 3u);
    EXPECT_EQ(span_of(*copy, 3, 0, 1), (std::vector<int>{yellow, red, white}));

    for (auto sizes : {std::pair{0, 2}, std::pair{2, 0}}) {
        std::vector<std::byte> bytes = out.bytes();
        // The two 16-bit sizes stand right before the six cells.
        const std::size_t sizes_at = bytes.size() - 6 - 4;
        bytes[sizes_at] = std::byte(sizes.first);
        bytes[sizes_at + 2] = std::byte(sizes.second);
        platform::ArchiveReader damaged(bytes);
        EXPECT_THROW(damaged.take_object<Pattern>(), platform::ArchiveError);
    }
    std::vector<std::byte> cut(out.bytes().begin(), out.bytes().end() - 1);
    platform::ArchiveReader truncated(cut);
    EXPECT_THROW(truncated.take_object<Pattern>(), platform::ArchiveError);
}

}  // namespace
