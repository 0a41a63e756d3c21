#include <gtest/gtest.h>

#include <cmath>

#include "body_fixture.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/bodies/rigid_body.h"

namespace kernel::test {
namespace {

constexpr std::uint8_t outline_index = 229;

class ChunkBody : public RigidBody {
public:
    using RigidBody::RigidBody;
    bool is_chunk() const override { return true; }
    int give_chunk_mark() const override { return 42; }
};

class RigidBodyImageTest : public BodyTest {
protected:
    void SetUp() override
    {
        BodyTest::SetUp();
        palette_manager.create_palette();
        scene.doc = &document;
        knob_last_position = -1;
    }

    // The pixel of a body's image at a laboratory point.
    static std::uint8_t pixel_at(const RigidBody& body, int x, int y)
    {
        return body.image->get_pixel(x - body.bounds.min_x, y - body.bounds.min_y);
    }

    std::unique_ptr<RigidBody> heater()
    {
        return read_body("Nprt 2\n" + square_part(0, 0, 20, "=Pat NULL\n=Col red") +
                         square_part(30, 0, 60, "=Pat NULL\n=Col black") +
                         body_tail("=Slider 1\n=Style 8\n=Text \"\" \"\"\n=Range 25 525\n=Format \"%3.lf^o!C\"\n"))
            ->clone(&scene);
    }

    FakeScene scene;
    FakeDocument document;
};

TEST_F(RigidBodyImageTest, UnpatternedPartIsAnOutlineInTheOutlineIndex)
{
    auto body = read_body(one_square());
    body->outline_colour = 0x00FF00;
    body->build_image();
    ASSERT_NE(body->image, nullptr);
    EXPECT_EQ(body->image->width(), 25);
    EXPECT_EQ(body->image->height(), 25);
    EXPECT_EQ(pixel_at(*body, 0, 0), outline_index);
    EXPECT_EQ(pixel_at(*body, 10, 0), outline_index);
    EXPECT_EQ(pixel_at(*body, 10, 10), palette_index::transparent);
    // Drawing into the image's own coordinates leaves the body where it was.
    EXPECT_EQ(body->bounds, BoundingBox(-2, -2, 22, 22));
    EXPECT_EQ(body->parts[0]->edge(0).lab_vertex, (Point2D{0, 0}));
}

TEST_F(RigidBodyImageTest, BodyWithFourPartsAndASliderPaintsThreeWhicheverPartTheSliderNames)
{
    std::string text = "Nprt 4\n";
    for (int i = 0; i < 4; ++i)
        text += square_part(40 * i, 0, 20, "=Pat NULL\n=Col red");
    auto body = read_body(text + body_tail("=Slider 1\n=Style 0\n=Text \"\" \"\"\n=Range 0 1\n=Format \"%g\"\n"));
    body->build_image();
    EXPECT_EQ(pixel_at(*body, 40, 10), outline_index);
    EXPECT_EQ(pixel_at(*body, 80, 10), outline_index);
    EXPECT_EQ(pixel_at(*body, 120, 10), palette_index::transparent);
    body->build_mask();
    EXPECT_EQ(body->drawing_mask->get_pixel(82, 12), palette_index::sprite_skip);
    EXPECT_EQ(body->drawing_mask->get_pixel(122, 12), palette_index::transparent);
}

TEST_F(RigidBodyImageTest, InsertableBodiesMaskTheirInside)
{
    auto body = read_body(one_square());
    body->build_mask();
    EXPECT_EQ(body->drawing_mask->get_pixel(12, 12), palette_index::transparent);
    body->flags |= body_insertable;
    body->build_mask();
    EXPECT_EQ(body->drawing_mask->get_pixel(12, 12), palette_index::sprite_skip);
}

TEST_F(RigidBodyImageTest, BackScaleMarksAndHowTheyPaint)
{
    auto body = read_body(one_square())->clone(&scene);
    body->back_scale_count = 3;
    // The container's statement fills both arrays with the same marks.
    for (int code = 1; code <= 3; ++code)
        body->back_scale[code - 1] = body->back_scale_template[code - 1] = {code, {4, 4 * code}, {16, 4 * code}};
    body->set_position(50, 50, 0);
    EXPECT_EQ(body->back_scale[1].from, (Point2D{54, 58}));
    body->build_image();
    EXPECT_EQ(pixel_at(*body, 60, 54), palette_index::substitution_1);
    EXPECT_EQ(pixel_at(*body, 60, 58), palette_index::substitution_2);
    EXPECT_EQ(pixel_at(*body, 60, 62), palette_index::substitution_3);

    body->flags |= body_placed;
    body->paint();
    EXPECT_EQ(scene.dirty.back(), body->bounds.stretched(-10, 16));
    const IndexedImage& screen = scene.screen;
    EXPECT_EQ(screen.get_pixel(60, 54), outline_index);
    EXPECT_EQ(screen.get_pixel(60, 58), FakeScene::background_index);
    EXPECT_EQ(screen.get_pixel(60, 62), outline_index);
}

TEST_F(RigidBodyImageTest, PictureReplacesTheParts)
{
    auto body = read_body(one_square());
    body->picture = std::make_shared<IndexedImage>(25, 25, 7, false);
    body->build_image();
    EXPECT_EQ(pixel_at(*body, 0, 0), 7);
    EXPECT_EQ(pixel_at(*body, 10, 10), 7);
}

TEST_F(RigidBodyImageTest, PaintAndEraseOnlyPlacedBodies)
{
    auto body = read_body(one_square())->clone(&scene);
    body->set_position(100, 100, 0);
    body->build_image();
    body->paint();
    EXPECT_TRUE(scene.dirty.empty());

    body->flags |= body_placed;
    body->paint();
    EXPECT_EQ(scene.screen.get_pixel(100, 100), outline_index);
    scene.background = IndexedImage(FakeScene::size, FakeScene::size, 9, false);
    body->erase();
    EXPECT_EQ(scene.screen.get_pixel(100, 100), 9);
    EXPECT_EQ(scene.screen.get_pixel(110, 110), FakeScene::background_index);
    EXPECT_EQ(scene.dirty.back(), body->bounds);
    EXPECT_EQ(scene.removed_rects, (std::vector<const RigidBody*>{body.get()}));

    body->flags |= body_bench;
    body->erase();
    EXPECT_EQ(scene.removed_rects.size(), 1u);
}

TEST_F(RigidBodyImageTest, PaintedChunkRecordsItsBoxInScreenOrientation)
{
    const auto prototype = read_body(one_square());
    ChunkBody chunk(&scene, *prototype);
    chunk.flags |= body_placed;
    chunk.set_position(50, 60, 0);
    chunk.build_image();
    EXPECT_EQ(pixel_at(chunk, 60, 70), outline_index);
    chunk.paint();
    ASSERT_EQ(scene.body_rects.size(), 1u);
    EXPECT_EQ(scene.body_rects[0].mark, 42);
    const BoundingBox dirty = chunk.bounds.stretched(-10, 16);
    EXPECT_EQ(scene.body_rects[0].box, BoundingBox(dirty.min_x, 200 - dirty.max_y, dirty.max_x, 200 - dirty.min_y));
}

TEST_F(RigidBodyImageTest, HitTest)
{
    auto body = read_body(one_square());
    struct Case {
        Point2D p;
        bool loose;
        bool precise;
    } cases[] = {
        {{10, 10}, true, true},  {{22, 22}, true, false}, {{-1, -1}, true, false},
        {{23, 10}, false, false}, {{0, 0}, true, true},
    };
    // Before the first image the outline answers; afterwards the image first.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Case& c : cases) {
            EXPECT_EQ(body->hit_test(c.p.x, c.p.y, false), c.loose) << pass << " " << c.p.x << "," << c.p.y;
            EXPECT_EQ(body->hit_test(c.p.x, c.p.y, true), c.precise) << pass << " " << c.p.x << "," << c.p.y;
        }
        body->build_image();
    }
}

TEST_F(RigidBodyImageTest, GeometryFollowsTheTransform)
{
    auto body = read_body(one_square());
    body->bottom_opening_template = {10, 0};
    body->collision_mask = std::make_unique<IndexedImage>(1, 1, 0, false);
    body->set_position(30, 40, ANGLE_180);
    EXPECT_EQ(body->bottom_opening_point, (Point2D{20, 40}));
    EXPECT_EQ(body->give_cog(), (Point2D{20, 32}));
    EXPECT_EQ(body->collision_mask, nullptr);
}

TEST_F(RigidBodyImageTest, KnobDragAcrossTheHeaterRange)
{
    auto body = heater();
    body->build_image();
    EXPECT_EQ(body->knob_offset, (Point2D{33, 6}));
    EXPECT_EQ(body->give_slider_rect(), (Rectangle{31, 18, 45, 4}));

    body->start_slider_drag({40, 10});
    EXPECT_EQ(body->knob_grabbed, 1);
    body->drag_slider({40, 30});
    EXPECT_DOUBLE_EQ(body->slider_value, 525.0);
    EXPECT_EQ(body->knob_offset, (Point2D{33, 26}));
    EXPECT_EQ(document.handles[body.get()], body->give_slider_rect());
    ASSERT_FALSE(document.removals.empty());
    EXPECT_FALSE(document.removals.back().second);
    EXPECT_EQ(document.rich_texts.back(), "531^o!C");

    struct Case {
        int y;
        double value;
    } cases[] = {{20, 275.0}, {-50, 25.0}, {100, 525.0}};
    for (const Case& c : cases) {
        body->drag_slider({40, c.y});
        EXPECT_DOUBLE_EQ(body->slider_value, c.value) << c.y;
    }
    // The last applied position is the program's, not the body's.
    auto other = heater();
    other->build_image();
    other->start_slider_drag({40, 10});
    other->drag_slider({40, 40});
    EXPECT_DOUBLE_EQ(other->slider_value, 25.0);

    body->end_slider_drag({40, 30});
    EXPECT_EQ(body->knob_grabbed, 0);
    EXPECT_EQ(document.forgotten, 1);
}

TEST_F(RigidBodyImageTest, TemperatureDisplayInEachUnit)
{
    struct Case {
        double value;
        int unit;
        const char* text;
    } cases[] = {
        {525.0, 1, "531^o!C"}, {525.0, 0, "804^o!K"},  {525.0, 2, "988^o!F"}, {25.0, 1, " 25^o!C"},
        {10000.0, 1, "531^o!C"}, {-400.0, 1, " 25^o!C"}, {NAN, 1, " 25^o!C"},   {45.0, 1, " 26^o!C"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(format_temperature_display("%3.lf^o!C", c.value, c.unit), c.text) << c.value << " " << c.unit;

    document.unit = 0;
    auto body = heater();
    body->slider_value = 525.0;
    body->build_image();
    EXPECT_EQ(document.rich_texts.back(), "804^o!K");
}

TEST_F(RigidBodyImageTest, SliderOfZeroWidthOrAValueOffItsRangeStaysOnTheTrack)
{
    auto body = heater();
    body->slider_min = body->slider_max = 5.0;
    body->slider_value = 5.0;
    body->build_image();
    EXPECT_EQ(body->knob_offset, (Point2D{33, 6}));
    body->slider_min = 25.0;
    body->slider_max = 525.0;
    body->slider_value = 1.0e9;
    body->build_image();
    EXPECT_EQ(body->knob_offset, (Point2D{33, 26}));
}

}  // namespace
}  // namespace kernel::test
