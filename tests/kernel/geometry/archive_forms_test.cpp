#include <gtest/gtest.h>

#include <vector>

#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/geometry/point.h"
#include "kernel/geometry/transform.h"
#include "platform/archive.h"

namespace kernel {
namespace {

std::vector<unsigned> bytes_of(const platform::ArchiveWriter& out)
{
    std::vector<unsigned> v;
    for (std::byte b : out.bytes())
        v.push_back(std::to_integer<unsigned>(b));
    return v;
}

TEST(CompactCoordinate, ShortAndLongForms)
{
    struct Case {
        std::int32_t v;
        std::vector<unsigned> bytes;
    } cases[] = {
        {16383, {0xFE, 0x7F}},
        {-16384, {0x00, 0x80}},
        {16384, {0x01, 0x00, 0x00, 0x40, 0x00, 0x00}},
        {-16385, {0x01, 0x00, 0xFF, 0xBF, 0xFF, 0xFF}},
        {0, {0x00, 0x00}},
        {-1, {0xFE, 0xFF}},
    };
    for (const auto& c : cases) {
        platform::ArchiveWriter out;
        write_coordinate(out, c.v);
        EXPECT_EQ(bytes_of(out), c.bytes) << c.v;
        platform::ArchiveReader in(out.bytes());
        EXPECT_EQ(read_coordinate(in), c.v);
        EXPECT_TRUE(in.at_end());
    }
}

TEST(CompactCoordinate, TruncatedLongFormIsRefused)
{
    const std::byte bytes[] = {std::byte{0x01}, std::byte{0x00}, std::byte{0x40}};
    platform::ArchiveReader in(bytes);
    EXPECT_THROW(read_coordinate(in), platform::ArchiveError);
}

TEST(ArchiveForms, PointBoxAndTransformRoundTrip)
{
    const BoundingBox box{0, 0, 16383, 16384};
    Transform2D t;
    t.set_rotation({7, 3}, 1000);
    platform::ArchiveWriter out;
    write_bounding_box(out, box);
    EXPECT_EQ(out.bytes().size(), 2u + 2 + 2 + 6);
    write_point(out, {-20000, 5});
    write_transform(out, t);
    EXPECT_EQ(out.bytes().size(), 12u + 8 + 48);

    platform::ArchiveReader in(out.bytes());
    EXPECT_EQ(read_bounding_box(in), box);
    EXPECT_EQ(read_point(in), (Point2D{-20000, 5}));
    const Transform2D back = read_transform(in);
    EXPECT_EQ(back.a, t.a);
    EXPECT_EQ(back.b, t.b);
    EXPECT_EQ(back.c, t.c);
    EXPECT_EQ(back.d, t.d);
    EXPECT_EQ(back.tx, t.tx);
    EXPECT_EQ(back.ty, t.ty);
    EXPECT_TRUE(in.at_end());
}

}  // namespace
}  // namespace kernel
