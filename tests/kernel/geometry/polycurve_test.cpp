#include "kernel/geometry/polycurve.h"

#include <gtest/gtest.h>

#include <string>

#include "chemistry/database/data_file.h"
#include "kernel/geometry/trig_tables.h"
#include "support/fatal_message.h"

namespace kernel {
namespace {

const char* const clamp_text =
    "// a bench clamp\n"
    "NPcv 4\n"
    "=Pnl 3 0 3 0\n"
    "=Pnl 8 0 8 0\n"
    "=Pnl 8 16 8 16\n"
    "=Pnl 3 16 3 16\n"
    "End\n";

PolyCurve read_outline(const std::string& text)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text), chemistry::DataFile::Mode::strict);
    PolyCurve curve(in);
    EXPECT_EQ(in.read_identifier(), "End");
    return curve;
}

std::string outline_text(int n)
{
    std::string text = "npcv " + std::to_string(n) + "\n";
    for (int i = 0; i < n; ++i)
        text += "=pnl 0 " + std::to_string(i) + " 0 " + std::to_string(i) + "\n";
    return text + "End\n";
}

TEST(PolyCurve, ClampOutlineFromTheDataForm)
{
    const PolyCurve clamp = read_outline(clamp_text);
    ASSERT_EQ(clamp.edge_count(), 4);
    EXPECT_TRUE(clamp.is_valid());
    EXPECT_EQ(clamp.line_count(), 0);
    const std::int32_t angles[] = {4320, 0, 1440, 2880};
    for (int i = 0; i < 4; ++i) {
        const PolyEdge& e = clamp.edge(i);
        EXPECT_EQ(e.angle, angles[i]) << i;
        EXPECT_EQ(e.sine, TrigTables::sine(angles[i]));
        EXPECT_EQ(e.cosine, TrigTables::cosine(angles[i]));
        EXPECT_EQ(e.next_vertex, clamp.edge((i + 1) % 4).vertex);
        EXPECT_EQ(e.lab_next_vertex, clamp.edge((i + 1) % 4).lab_vertex);
    }
    EXPECT_EQ(clamp.edge(0).box, BoundingBox(1, -2, 10, 2));
    EXPECT_EQ(clamp.edge(3).give_start(), (Point2D{3, 16}));
    EXPECT_EQ(clamp.edge(3).give_end(), (Point2D{3, 0}));
}

TEST(PolyCurve, EdgeCountLimitsOfTheDataForm)
{
    EXPECT_EQ(read_outline(outline_text(3)).edge_count(), 3);
    EXPECT_EQ(read_outline(outline_text(100)).edge_count(), 100);
    EXPECT_NE(test_support::fatal_message([] { read_outline(outline_text(2)); })
                  .find("Minimum number of polyedges is 3"),
              std::string::npos);
    EXPECT_NE(test_support::fatal_message([] { read_outline(outline_text(101)); })
                  .find("Maximum number of polyedges is 100"),
              std::string::npos);
    EXPECT_NE(test_support::fatal_message([] { read_outline("=Pnl 1 2 3 4\nEnd\n"); })
                  .find("Expected identifier NPcv"),
              std::string::npos);
}

TEST(PolyCurve, ContainsPoint)
{
    const PolyCurve clamp = read_outline(clamp_text);
    struct Case {
        Point2D p;
        bool inside;
    } cases[] = {
        {{5, 8}, true}, {{3, 8}, true}, {{8, 16}, true}, {{2, 8}, false}, {{5, 17}, false}, {{9, -1}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(clamp.contains_point(c.p.x, c.p.y), c.inside) << c.p.x << ", " << c.p.y;
}

TEST(PolyCurve, TranslateMovesOnlyTheLaboratoryPoints)
{
    PolyCurve clamp = read_outline(clamp_text);
    const PolyCurve before = clamp;
    clamp.translate(5, 0);
    EXPECT_EQ(clamp.edge(0).lab_vertex, (Point2D{8, 0}));
    EXPECT_EQ(clamp.edge(0).lab_next_second_point, (Point2D{13, 0}));
    EXPECT_EQ(clamp.edge(0).vertex, (Point2D{3, 0}));
    EXPECT_EQ(clamp.edge(0).box, before.edge(0).box);
    clamp.translate(-5, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(clamp.edge(i).lab_vertex, before.edge(i).lab_vertex);
        EXPECT_EQ(clamp.edge(i).lab_second_point, before.edge(i).lab_second_point);
        EXPECT_EQ(clamp.edge(i).box, before.edge(i).box);
    }
}

TEST(PolyCurve, TransformOffsetAndExtend)
{
    PolyCurve clamp = read_outline(clamp_text);
    Transform2D turn;
    turn.set_rotation({0, 0}, 1440);
    BoundingBox box;
    clamp.transform(turn, box);
    // A quarter turn: the bottom edge now faces right.
    EXPECT_EQ(clamp.edge(0).lab_vertex, (Point2D{0, 3}));
    EXPECT_EQ(clamp.edge(0).lab_next_vertex, (Point2D{0, 8}));
    EXPECT_EQ(clamp.edge(0).angle, 0);
    EXPECT_EQ(box, BoundingBox(-18, 1, 2, 10));

    clamp.offset_body(10, 20);
    EXPECT_EQ(clamp.edge(0).vertex, (Point2D{13, 20}));
    EXPECT_EQ(clamp.edge(3).next_vertex, (Point2D{13, 20}));
    EXPECT_EQ(clamp.edge(0).lab_vertex, (Point2D{13, 20}));
    EXPECT_EQ(clamp.edge(0).angle, 4320);
    EXPECT_EQ(clamp.edge(0).box, BoundingBox(11, 18, 20, 22));

    BoundingBox extent;
    clamp.extend_rect(extent);
    EXPECT_EQ(extent, BoundingBox(10, 17, 21, 39));
}

TEST(PolyCurve, CopyOfAnInvalidOutlineIsEmpty)
{
    const PolyCurve empty;
    const PolyCurve copy(empty);
    EXPECT_FALSE(copy.is_valid());
    EXPECT_EQ(copy.edge_count(), 0);

    PolyCurve clamp = read_outline(clamp_text);
    clamp.set_line_count(2);
    PolyCurve assigned;
    assigned = clamp;
    EXPECT_TRUE(assigned.is_valid());
    EXPECT_EQ(assigned.edge_count(), 4);
    EXPECT_EQ(assigned.line_count(), 2);
    assigned = empty;
    EXPECT_FALSE(assigned.is_valid());
    EXPECT_EQ(assigned.line_count(), 0);
}

void expect_same_placement(const PolyCurve& a, const PolyCurve& b)
{
    ASSERT_EQ(a.edge_count(), b.edge_count());
    EXPECT_EQ(a.line_count(), b.line_count());
    EXPECT_TRUE(b.is_valid());
    for (int i = 0; i < a.edge_count(); ++i) {
        const PolyEdge& e = a.edge(i);
        const PolyEdge& f = b.edge(i);
        EXPECT_EQ(e.vertex, f.vertex);
        EXPECT_EQ(e.next_vertex, f.next_vertex);
        EXPECT_EQ(e.next_second_point, f.next_second_point);
        EXPECT_EQ(e.lab_vertex, f.lab_vertex);
        EXPECT_EQ(e.lab_next_vertex, f.lab_next_vertex);
        EXPECT_EQ(e.lab_second_point, f.lab_second_point);
        EXPECT_EQ(e.lab_next_second_point, f.lab_next_second_point);
        EXPECT_EQ(e.angle, f.angle);
        EXPECT_EQ(e.box, f.box);
    }
}

TEST(PolyCurve, BothArchiveFormsRestoreThePlacement)
{
    PolyCurve clamp = read_outline(clamp_text);
    clamp.set_line_count(3);
    Transform2D place;
    place.set_rotation({4, 4}, 1000);
    place = place.compose([] {
        Transform2D shift;
        shift.set_translation(20000, -7);
        return shift;
    }());
    BoundingBox box;
    clamp.transform(place, box);

    platform::ArchiveWriter out;
    clamp.serialize(out);
    clamp.serialize_through(out);
    platform::ArchiveReader in(out.bytes());
    PolyCurve full;
    full.serialize(in);
    expect_same_placement(clamp, full);
    PolyCurve brief;
    brief.serialize_through(in, place);
    expect_same_placement(clamp, brief);
    EXPECT_TRUE(in.at_end());
}

TEST(PolyCurve, DamagedEdgeCountIsRefusedAndLeavesTheOutline)
{
    for (std::int32_t count : {0, 2, 101, -1, 0x7FFFFFFF}) {
        platform::ArchiveWriter out;
        out.write_i32(count);
        out.write_i32(0);
        PolyCurve clamp = read_outline(clamp_text);
        platform::ArchiveReader full(out.bytes());
        EXPECT_THROW(clamp.serialize(full), platform::ArchiveError) << count;
        platform::ArchiveReader brief(out.bytes());
        EXPECT_THROW(clamp.serialize_through(brief, Transform2D()), platform::ArchiveError) << count;
        EXPECT_EQ(clamp.edge_count(), 4);
    }

    // A truncated outline leaves the old one in place as well.
    PolyCurve clamp = read_outline(clamp_text);
    platform::ArchiveWriter out;
    clamp.serialize(out);
    const std::span<const std::byte> cut(out.bytes().data(), out.bytes().size() - 1);
    PolyCurve other = read_outline(outline_text(3));
    platform::ArchiveReader in(cut);
    EXPECT_THROW(other.serialize(in), platform::ArchiveError);
    EXPECT_EQ(other.edge_count(), 3);
}

}  // namespace
}  // namespace kernel
