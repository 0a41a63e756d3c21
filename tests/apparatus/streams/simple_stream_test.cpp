// The one-tick column from an outlet to the contents below it.

#include <algorithm>

#include "apparatus/streams/simple_stream.h"
#include "apparatus_fixture.h"
#include "kernel/scene/variable_things.h"

namespace apparatus::test {

// Builds columns straight into the scene and checks the box each one works out, its stay in the
// foreground list, the pixels it paints and what an archive keeps of it. Constructing a column is
// enough to list it, with no call to add it. The box follows from the top point, the width and the
// bottom row alone, so it can be read before any tick.
class SimpleStreamTest : public ApparatusLab {
protected:
    kernel::VariableThings& lab() { return session->scene(); }

    bool listed(const kernel::ForegroundObject* object)
    {
        // Compares addresses without following them, so it can be asked about a column that has
        // already gone.
        const auto& shown = lab().foreground_objects();
        return std::find(shown.begin(), shown.end(), object) != shown.end();
    }
};

TEST_F(SimpleStreamTest, TheColumnIsCentredAtLeastOneRowHighAndNeverLeftOfTheLaboratory)
{
    // Half the width goes to each side of the top point, so 100 with width 2 gives 99 to 101. At x
    // 0 that would start at -1, and the box is shifted right to 0 to 2 instead of being cut. A
    // bottom of -30 with the top at 20 is likewise moved up whole: still 50 rows, now 0 to 50.
    const struct {
        const char* label;
        kernel::Point2D top;
        int bottom;
        kernel::BoundingBox box;
    } cases[] = {
        {"ordinary", {100, 300}, 200, {99, 200, 101, 300}},
        {"top at the bottom", {100, 200}, 200, {99, 200, 101, 201}},
        {"top below the bottom", {100, 150}, 200, {99, 200, 101, 201}},
        {"at the left edge", {0, 300}, 200, {0, 200, 2, 300}},
        {"below the laboratory", {100, 20}, -30, {99, 0, 101, 50}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const auto* column = new SimpleStream(lab(), c.top, 2, c.bottom);
        const kernel::BoundingBox box = column->give_rect();
        EXPECT_EQ(box.min_x, c.box.min_x);
        EXPECT_EQ(box.min_y, c.box.min_y);
        EXPECT_EQ(box.max_x, c.box.max_x);
        EXPECT_EQ(box.max_y, c.box.max_y);
        EXPECT_EQ(column->give_colour(), 0);
    }
}

TEST_F(SimpleStreamTest, ItIsGoneOnTheNextTick)
{
    const auto* column = new SimpleStream(lab(), {100, 300}, 2, 200);
    EXPECT_TRUE(listed(column));
    session->tick(100);
    session->tick(100);
    EXPECT_FALSE(listed(column));
}

TEST_F(SimpleStreamTest, DrawingStaysInsideThePictureAtItsEdges)
{
    for (const bool top_down : {false, true}) {
        SCOPED_TRACE(top_down);
        // The background is 7 and a new column's colour is 0, so each painted pixel shows. The
        // column covers x from 17 and y from 6, which leaves only the corner of a 20 by 10 picture
        // to paint, in either row order.
        kernel::IndexedImage picture(20, 10, 7, top_down);
        // Past the right edge and above the top.
        SimpleStream column(lab(), {19, 40}, 4, 6);
        column.draw(picture);
        int painted = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                if (picture.get_pixel(x, y) != 7)
                    ++painted;
        EXPECT_GT(painted, 0);
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < 17; ++x)
                EXPECT_EQ(picture.get_pixel(x, y), 7);
    }
}

TEST_F(SimpleStreamTest, ItsColourSurvivesASaveAndLoad)
{
    auto* column = new SimpleStream(lab(), {100, 300}, 2, 200);
    platform::ArchiveWriter out;
    out.write_object(column);
    std::vector<std::byte> bytes = out.bytes();
    // The colour is the last byte written.
    bytes.back() = std::byte{42};
    platform::ArchiveReader in(bytes);
    const std::unique_ptr<SimpleStream> back = in.take_object<SimpleStream>();
    // A new column has colour 0, so 42 can only have come from the archive.
    EXPECT_EQ(back->give_colour(), 42);
    EXPECT_EQ(back->give_rect().min_y, 200);
    EXPECT_EQ(back->give_rect().max_y, 300);
}

}  // namespace apparatus::test
