#include "kernel/bodies/rigid_body.h"

#include <gtest/gtest.h>

#include "body_fixture.h"
#include "support/fatal_message.h"

namespace kernel::test {
namespace {

// Connection points that remember their owner and their last placement.
class FakePoints : public ConnectionPoints {
    QV_DECLARE_PERSISTENT()

public:
    std::unique_ptr<ConnectionPoints> copy_for(RigidBody& new_owner) const override
    {
        auto copy = std::make_unique<FakePoints>();
        copy->owner = &new_owner;
        copy->tag = tag;
        return copy;
    }
    void place(const Transform2D& t, Angle body_angle) override
    {
        placed_at = t.apply({0, 0});
        placed_angle = body_angle;
    }
    void store(platform::ArchiveWriter& out) const override { out.write_i32(tag); }
    void load(platform::ArchiveReader& in) override { tag = in.read_i32(); }

    RigidBody* owner = nullptr;
    int tag = 0;
    Point2D placed_at;
    Angle placed_angle;
};

QV_IMPLEMENT_PERSISTENT(FakePoints, ConnectionPoints, 1);

const std::string heater_slider =
    "=Slider 1\n=Style 8\n=Text \"cold\" \"hot\"\n=Range 25 525\n=Format \"%3.lf^o!C\"\n";

std::string two_parts_with_slider()
{
    return "Nprt 2\n" + square_part(0, 0, 20, "=Pat NULL\n=Col red") +
           square_part(30, 0, 60, "=Lines 2\n=Col black") + body_tail(heater_slider);
}

using RigidBodyTest = BodyTest;

TEST_F(RigidBodyTest, PrototypeStatements)
{
    const auto body = read_body(one_square());
    EXPECT_EQ(body->marker, RigidBody::live_marker);
    EXPECT_EQ(body->part_count, 1);
    EXPECT_EQ(body->flags, 15u);
    EXPECT_EQ(body->patterns[0], nullptr);
    EXPECT_EQ(body->pattern_names[0], "NULL");
    EXPECT_EQ(body->lines_part, 0);
    EXPECT_EQ(body->part_colours[0], 0x0000FFu);
    EXPECT_EQ(body->part_colours[1], default_part_colour);
    EXPECT_DOUBLE_EQ(body->mass, 45.0);
    EXPECT_DOUBLE_EQ(body->heat_capacity, 23.85);
    EXPECT_DOUBLE_EQ(body->temperature, 298.0);
    EXPECT_EQ(body->autoclamp, 2);
    EXPECT_EQ(body->clamp_box, BoundingBox(1, 2, 18, 19));
    EXPECT_EQ(body->cog_template, (Point2D{10, 8}));
    EXPECT_EQ(body->cog, (Point2D{10, 8}));
    EXPECT_EQ(body->slider_part, 0);
    EXPECT_TRUE(body->slider_format.empty());
    // The template box is the parts' box before placement; the anchor is taken
    // from it.
    EXPECT_EQ(body->template_bounds, BoundingBox(-3, -3, 23, 23));
    EXPECT_EQ(body->anchor, (Point2D{11, 17}));
    EXPECT_EQ(body->bounds, BoundingBox(-2, -2, 22, 22));
}

TEST_F(RigidBodyTest, LinesPartsAndSliderStatements)
{
    const auto body = read_body(two_parts_with_slider());
    EXPECT_EQ(body->lines_part, 1);
    EXPECT_EQ(body->parts[1]->line_count(), 2);
    EXPECT_TRUE(body->pattern_names[1].empty());
    EXPECT_EQ(body->slider_part, 1);
    EXPECT_EQ(body->slider_style, 8);
    EXPECT_EQ(body->slider_text_low, "cold");
    EXPECT_EQ(body->slider_text_high, "hot");
    EXPECT_DOUBLE_EQ(body->slider_min, 25.0);
    EXPECT_DOUBLE_EQ(body->slider_max, 525.0);
    EXPECT_DOUBLE_EQ(body->slider_value, 25.0);
    EXPECT_EQ(body->slider_format, "%3.lf^o!C");
}

TEST_F(RigidBodyTest, BodyWithoutParts)
{
    const auto body = read_body("Nprt 0\n" + body_tail());
    EXPECT_EQ(body->flags, 15u | body_without_parts);
    EXPECT_EQ(body->part_count, 0);
    EXPECT_DOUBLE_EQ(body->mass, 45.0);
    EXPECT_FALSE(body->hit_test(0, 0, false));
    body->build_image();
    EXPECT_EQ(body->image, nullptr);
}

TEST_F(RigidBodyTest, DataFileErrors)
{
    const std::string square = square_part(0, 0, 20, "=Pat NULL\n=Col red");
    struct Case {
        std::string text;
        std::string message;
    } cases[] = {
        {"Nprt 6\n" + square, "Too many parts"},
        {"Nprt 1\n" + square_part(0, 0, 20, "=Fill NULL\n=Col red") + body_tail(),
         "Part does not end with =Pat or =Lines"},
        {"Nprt 1\n" + square_part(0, 0, 20, "=Pat NULL\n=Col mauve") + body_tail(), "Could not find named object mauve"},
        {"Nprt 1\n" + square_part(0, 0, 20, "=Pat NULL\n=Col NULL") + body_tail(), "Could not find named object NULL"},
        {"Nprt 1\n" + square_part(0, 0, 20, "=Pat Marble\n=Col red") + body_tail(),
         "Could not find named object Marble"},
        {"Nprt 1\n" + square + body_tail(heater_slider), "Slider part 1 is not a part of the body"},
        {"Nprt 2\n" + square + square + body_tail("=Slider 1\n=Style 8\n=Text \"\" \"\"\n=Range 0 1\n=Format \"%d\"\n"),
         "Slider format must print one number: %d"},
        {"Nprt 1\n" + square + body_tail("=Slider 0\n").substr(10), "Expected identifier =Mass"},
    };
    for (const Case& c : cases) {
        const std::string message = test_support::fatal_message([&] { read_body(c.text); });
        EXPECT_NE(message.find(c.message), std::string::npos) << message;
    }
}

TEST(SliderFormat, OneFloatingConversionAndNothingElse)
{
    struct Case {
        const char* format;
        bool accepted;
    } cases[] = {
        {"%3.lf^o!C", true}, {"%4.2lf", true},     {"%.2e V", true}, {"100%% %g", true}, {"%-08.3F", true},
        {"%d", false},       {"%f and %f", false}, {"plain", false}, {"%s", false},      {"%5", false},
        {"%*f", false},      {"%f %n", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(is_slider_format(c.format), c.accepted) << c.format;
    EXPECT_EQ(format_slider_value("%4.2lf", 1.5), "1.50");
    EXPECT_EQ(format_slider_value("%s", 1.5), "");
}

TEST_F(RigidBodyTest, CloneSharesThePictureAndClearsThePrototypeFlag)
{
    FakeScene scene;
    auto prototype = read_body(two_parts_with_slider());
    prototype->name = "Heater";
    prototype->flags |= body_prototype;
    prototype->picture = std::make_shared<IndexedImage>(4, 4, 7, false);
    prototype->back_scale_count = 1;
    prototype->back_scale[0] = {2, {1, 2}, {3, 4}};
    prototype->back_scale_template[0] = {2, {1, 2}, {3, 4}};
    auto points = std::make_unique<FakePoints>();
    points->tag = 7;
    prototype->stubs = std::move(points);
    std::weak_ptr<const IndexedImage> picture = prototype->picture;

    auto clone = prototype->clone(&scene);
    EXPECT_EQ(clone->flags, prototype->flags & ~std::uint32_t{body_prototype});
    EXPECT_EQ(clone->scene, &scene);
    EXPECT_EQ(clone->name, "Heater");
    EXPECT_EQ(clone->picture, prototype->picture);
    EXPECT_EQ(clone->part_count, 2);
    EXPECT_NE(clone->parts[0].get(), prototype->parts[0].get());
    EXPECT_EQ(clone->parts[1]->line_count(), 2);
    EXPECT_EQ(clone->bounds, prototype->bounds);
    EXPECT_EQ(clone->back_scale_count, 1);
    EXPECT_EQ(clone->back_scale_template[0].to, (Point2D{3, 4}));
    EXPECT_EQ(clone->slider_format, prototype->slider_format);
    EXPECT_DOUBLE_EQ(clone->heat_capacity, 23.85);
    const auto* stubs = dynamic_cast<const FakePoints*>(clone->stubs.get());
    ASSERT_NE(stubs, nullptr);
    EXPECT_EQ(stubs->owner, clone.get());
    EXPECT_EQ(stubs->tag, 7);
    EXPECT_EQ(clone->bus_ends, nullptr);

    clone.reset();
    EXPECT_FALSE(picture.expired());
    prototype.reset();
    EXPECT_TRUE(picture.expired());
}

TEST_F(RigidBodyTest, DestructorReleasesTheKnobAndCancelsActions)
{
    FakeScene scene;
    FakeDocument document;
    scene.doc = &document;
    auto prototype = read_body(two_parts_with_slider());
    prototype->flags |= body_prototype;
    prototype->scene = &scene;
    const RigidBody* prototype_address = prototype.get();
    prototype.reset();
    EXPECT_TRUE(document.removals.empty());

    auto clone = read_body(two_parts_with_slider())->clone(&scene);
    const RigidBody* clone_address = clone.get();
    clone.reset();
    ASSERT_EQ(document.removals.size(), 1u);
    EXPECT_EQ(document.removals[0].first, clone_address);
    EXPECT_TRUE(document.removals[0].second);
    EXPECT_EQ(scene.cancelled, (std::vector<const RigidBody*>{prototype_address, clone_address}));
}

TEST_F(RigidBodyTest, SetPositionTurnsAboutTheOriginThenMoves)
{
    FakeScene scene;
    auto body = read_body(one_square())->clone(&scene);
    auto points = std::make_unique<FakePoints>();
    auto* placed = points.get();
    body->stubs = std::move(points);

    body->set_position(100, 50, ANGLE_90);
    EXPECT_EQ(body->angle, ANGLE_90);
    EXPECT_EQ(grab_point, (Point2D{11, 11}));
    EXPECT_EQ(body->transform.apply({10, 0}), (Point2D{100, 60}));
    EXPECT_EQ(body->cog, (Point2D{92, 60}));
    EXPECT_EQ(body->bounds, BoundingBox(78, 48, 102, 72));
    EXPECT_EQ(placed->placed_at, (Point2D{100, 50}));
    EXPECT_EQ(placed->placed_angle, ANGLE_90);
    EXPECT_TRUE(scene.rebuilds.empty());

    body->flags |= body_placed;
    Transform2D moved;
    moved.set_translation(5, 6);
    body->set_transform(moved);
    EXPECT_EQ(body->cog, (Point2D{15, 14}));
    EXPECT_EQ(scene.rebuilds, (std::vector<const RigidBody*>{body.get()}));
}

class RigidBodyArchiveTest : public BodyTest {
protected:
    void SetUp() override
    {
        BodyTest::SetUp();
        scene.doc = &document;
        prototype = make_prototype("Heater", two_parts_with_slider());
    }

    std::vector<std::byte> store(const RigidBody& body)
    {
        platform::ArchiveWriter out;
        out.write_object(&body);
        return out.bytes();
    }

    std::unique_ptr<RigidBody> load(const std::vector<std::byte>& bytes)
    {
        loading_scene = &loaded_scene;
        platform::ArchiveReader in(bytes);
        return in.take_object<RigidBody>();
    }

    FakeScene scene;
    FakeScene loaded_scene;
    FakeDocument document;
    FakeDocument loaded_document;
    std::unique_ptr<RigidBody> prototype;
};

TEST_F(RigidBodyArchiveTest, RoundTripKeepsInstanceStateAndTakesTheShapeFromThePrototype)
{
    loaded_scene.doc = &loaded_document;
    auto body = prototype->clone(&scene);
    auto neighbour = prototype->clone(&scene);
    body->set_name("heater 1");
    body->set_position(60, 40, 720);
    body->flags |= body_placed | body_framed;
    body->temperature = 350.5;
    body->slider_value = 275.0;
    body->fall_speed = 3.5;
    body->scorched = 1;
    body->carried.items.push_back(neighbour.get());
    body->attached.cursor = 0;
    body->parent = neighbour.get();
    auto points = std::make_unique<FakePoints>();
    points->tag = 9;
    body->bus_ends = std::move(points);
    body->build_image();

    const auto bytes = store(*body);
    // A later laboratory definition reshapes the apparatus.
    prototype->part_colours[0] = 0x00FF00;
    prototype->clamp_box = {4, 4, 8, 8};
    prototype->slider_max = 125.0;

    const auto loaded = load(bytes);
    EXPECT_EQ(loaded->marker, RigidBody::live_marker);
    EXPECT_EQ(loaded->scene, &loaded_scene);
    EXPECT_EQ(loaded->entry_name, "heater 1");
    EXPECT_EQ(loaded->angle, 720);
    EXPECT_EQ(loaded->flags, body->flags);
    EXPECT_DOUBLE_EQ(loaded->temperature, 350.5);
    EXPECT_DOUBLE_EQ(loaded->slider_value, 275.0);
    EXPECT_DOUBLE_EQ(loaded->fall_speed, 3.5);
    EXPECT_EQ(loaded->scorched, 1);
    EXPECT_EQ(loaded->bounds, body->bounds);
    EXPECT_EQ(loaded->cog, body->cog);
    EXPECT_EQ(loaded->knob_offset, body->knob_offset);
    ASSERT_EQ(loaded->carried.items.size(), 1u);
    EXPECT_EQ(loaded->carried.items[0], loaded->parent);
    EXPECT_EQ(loaded->carried.scene, &loaded_scene);
    EXPECT_EQ(dynamic_cast<const FakePoints&>(*loaded->bus_ends).tag, 9);
    EXPECT_EQ(loaded->part_colours[0], 0x00FF00u);
    EXPECT_EQ(loaded->clamp_box, BoundingBox(4, 4, 8, 8));
    EXPECT_DOUBLE_EQ(loaded->slider_max, 125.0);
    EXPECT_NE(loaded->drawing_mask, nullptr);
    ASSERT_EQ(loaded_document.handles.count(loaded.get()), 1u);
    EXPECT_EQ(loaded_document.handles[loaded.get()], loaded->give_slider_rect());
}

TEST_F(RigidBodyArchiveTest, DamagedDocumentsAreRefused)
{
    auto body = prototype->clone(&scene);
    const auto good = store(*body);
    // The back-scale count follows the reference's header: tag, class name
    // "RigidBody" and schema.
    const std::size_t count_at = 4 + 4 + 9 + 2;
    struct Case {
        std::int32_t back_scale_count;
    } cases[] = {{41}, {-1}};
    for (const Case& c : cases) {
        auto bytes = good;
        for (int i = 0; i < 4; ++i)
            bytes[count_at + i] = static_cast<std::byte>((static_cast<std::uint32_t>(c.back_scale_count) >> (8 * i)) & 0xFF);
        EXPECT_THROW(load(bytes), platform::ArchiveError) << c.back_scale_count;
    }

    body->name = "Retort";
    EXPECT_THROW(load(store(*body)), platform::ArchiveError);
}

TEST(BodyList, DamagedListsAreRefused)
{
    struct Case {
        std::int32_t count;
        int references;
        std::int32_t cursor;
    } cases[] = {{-1, 0, 0}, {1000, 0, 0}, {1, 1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const Case& c : cases) {
        platform::ArchiveWriter out;
        out.write_i32(c.count);
        for (int i = 0; i < c.references; ++i)
            out.write_object(nullptr);
        out.write_i32(c.cursor);
        out.write_i32(0);
        platform::ArchiveReader in(out.bytes());
        RigidBodyList list;
        EXPECT_THROW(read_body_list(in, list), platform::ArchiveError) << c.count << " " << c.cursor;
    }
}

TEST_F(RigidBodyArchiveTest, ReadingOutsideADocumentIsAnInternalError)
{
    const auto bytes = store(*prototype->clone(&scene));
    loading_scene = nullptr;
    platform::ArchiveReader in(bytes);
    EXPECT_FALSE(test_support::fatal_message([&] { in.take_object<RigidBody>(); }).empty());
}

}  // namespace
}  // namespace kernel::test
