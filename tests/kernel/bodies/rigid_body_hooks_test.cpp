// The body's display name, the bottom opening read from the laboratory
// definition, and scorching.

#include <memory>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "body_fixture.h"
#include "support/fatal_message.h"

namespace kernel::test {
namespace {

class BodyHooksTest : public BodyTest {};

TEST_F(BodyHooksTest, DisplayNameShowsBlanksForUnderscoresAndEndsBeforeTheDollar)
{
    const std::pair<const char*, const char*> cases[] = {
        {"20cc_pipette", "20cc pipette"}, {"conical_flask$2", "conical flask"}, {"beaker", "beaker"}, {"$x", ""}};
    auto body = read_body(one_square());
    for (const auto& [name, shown] : cases) {
        body->name = name;
        EXPECT_EQ(body->give_display_name(), shown) << name;
    }
}

TEST_F(BodyHooksTest, BottomOpeningIsCheckedAgainstTheOutlineAndTheBounds)
{
    const std::pair<std::string, std::string> cases[] = {
        {"=BottomOpening 1 0 5 0", "Not that many parts in vessel"},
        {"=BottomOpening 0 4 5 0", "Not that many edges in the chosen part"},
        {"=BottomOpening 0 -1 5 0", "Not that many edges in the chosen part"},
        {"=BottomOpening 0 0 25 0", "Bottome opening position must be within objects bounding box"},
        {"=BottomOpening 0 0 5 0\n=BottomOpening 0 0 5 0", "Bottom opening has already been defined"},
    };
    for (const auto& [text, message] : cases) {
        auto body = read_body(one_square());
        body->set_position(0, 0, 0);
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text + "\nEnd\n"),
                               chemistry::DataFile::Mode::strict);
        const std::string raised = test_support::fatal_message([&] {
            body->read_bottom_opening(in);
            body->read_bottom_opening(in);
        });
        EXPECT_THAT(raised, testing::HasSubstr(message)) << text;
    }
}

TEST_F(BodyHooksTest, BottomOpeningOnTheBoundsEdgeIsTaken)
{
    auto body = read_body(one_square());
    body->set_position(0, 0, 0);
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", "=BottomOpening 0 3 20 0\nEnd\n"),
                           chemistry::DataFile::Mode::strict);
    body->read_bottom_opening(in);
    EXPECT_EQ(body->bottom_opening_part, 0);
    EXPECT_EQ(body->bottom_opening_edge, 3);
    EXPECT_EQ(body->bottom_opening_point, (Point2D{20, 0}));
    EXPECT_EQ(body->bottom_opening_template, (Point2D{20, 0}));
}

TEST_F(BodyHooksTest, ScorchesOnceAbove650Kelvin)
{
    FakeScene scene;
    auto prototype = make_prototype("Box", one_square());
    RigidBody body(&scene, *prototype);
    body.temperature = 650.0;
    body.scorch_if_hot();
    EXPECT_EQ(body.scorched, 0);
    EXPECT_TRUE(scene.rebuilds.empty());

    body.temperature = 650.1;
    body.scorch_if_hot();
    body.scorch_if_hot();
    EXPECT_EQ(body.scorched, 1);
    EXPECT_EQ(body.part_colours[0], 0u);
    EXPECT_EQ(body.patterns[0], nullptr);
    EXPECT_EQ(scene.rebuilds.size(), 1u);
    EXPECT_EQ(scene.paints.size(), 1u);
}

}  // namespace
}  // namespace kernel::test
