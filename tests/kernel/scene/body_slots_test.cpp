// The slots an apparatus class overrides are reached through the scene's own
// mouse, motion and removal paths, and the queries every body answers.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "body_fixture.h"
#include "chemistry/database/named_objects.h"
#include "kernel/connections/sfd.h"
#include "kernel/connections/stubs.h"
#include "kernel/image/palette_indices.h"
#include "kernel/scene/variable_things.h"
#include "scene_fixture.h"

namespace {

using kernel::Angle;
using kernel::BoundingBox;
using kernel::Point2D;
using kernel::Rectangle;
using kernel::RigidBody;

// Notes each overridden slot, then does what the base does.
class SlotSpy : public RigidBody {
public:
    SlotSpy(kernel::BodyScene* scene, const RigidBody& prototype, std::vector<std::string>& log)
        : RigidBody(scene, prototype), log(log)
    {
    }
    void pick(int keys, int x, int y, int unused) override
    {
        log.push_back("pick");
        RigidBody::pick(keys, x, y, unused);
    }
    void click(int keys, int x, int y, int key_state) override
    {
        log.push_back("click");
        RigidBody::click(keys, x, y, key_state);
    }
    void drag_to(int keys, int x, int y) override
    {
        log.push_back("drag_to");
        RigidBody::drag_to(keys, x, y);
    }
    Rectangle move_by(int dx, int dy) override
    {
        log.push_back("move_by");
        return RigidBody::move_by(dx, dy);
    }
    Rectangle rotate_by(Angle a, Point2D pivot) override
    {
        log.push_back("rotate_by");
        return RigidBody::rotate_by(a, pivot);
    }
    void remove_from_lab() override
    {
        // The base deletes the body: the log is the caller's.
        log.push_back("remove_from_lab");
        RigidBody::remove_from_lab();
    }
    void scorch_if_hot() override
    {
        log.push_back("scorch_if_hot");
        RigidBody::scorch_if_hot();
    }
    void set_placed(bool on) override
    {
        log.push_back(on ? "placed" : "unplaced");
        RigidBody::set_placed(on);
    }

private:
    std::vector<std::string>& log;
};

class BodySlotsTest : public test_support::SceneTest {
protected:
    BodySlotsTest()
    {
        chemistry::add_named_object("red", chemistry::NamedKind::colour, chemistry::colour_value(0x0000FF));
        chemistry::DataFile in(
            chemistry::DataSource::in_memory(
                "min.kmf", "Nprt 1\n" + kernel::test::square_part(0, 0, 20, "=Pat NULL\n=Col red") +
                               kernel::test::body_tail() + "End\n"),
            chemistry::DataFile::Mode::strict);
        prototype = std::make_unique<RigidBody>(in);
        prototype->name = "Square";
    }
    ~BodySlotsTest() override
    {
        scene.destroy_all();
        chemistry::free_named_objects();
    }

    SlotSpy* place(int x, int y)
    {
        auto* body = new SlotSpy(&scene, *prototype, log);
        body->flags |= kernel::body_placed;
        body->set_position(x, y, 0);
        scene.bodies().add(body);
        return body;
    }

    std::unique_ptr<RigidBody> prototype;
    std::vector<std::string> log;
};

TEST_F(BodySlotsTest, TheScenesMouseMotionAndRemovalPathsCallTheOverridingSlots)
{
    SlotSpy* body = place(100, 100);

    // The mouse: the body under the pointer is picked up, follows it, and a
    // click turns it instead.
    scene.pick_at(110, 110);
    ASSERT_EQ(scene.current_body(), body);
    scene.current_body()->pick(0, 110, 110, 0);
    scene.current_body()->click(0, 110, 110, 0);
    scene.current_body()->drag_to(0, 110, 110);
    EXPECT_EQ(log, (std::vector<std::string>{"pick", "drag_to", "move_by", "click", "drag_to"}));

    // The motion pass lets a body fall; a turn with contacts turns it.
    log.clear();
    body->flags &= ~std::uint32_t{kernel::body_carried | kernel::body_turning};
    body->flags |= kernel::body_unsettled;
    scene.clear_current_body();
    scheduler.move_bodies();
    body->rotate_with_contacts(32, body->bounds.give_centre());
    EXPECT_EQ(log, (std::vector<std::string>{"move_by", "rotate_by"}));

    // A group lifted into a drag is unplaced through the slot.
    log.clear();
    kernel::RigidBodyList group;
    group.add(body);
    scene.begin_group_drag(*body, nullptr, group, 0, 0, 0, 0);
    EXPECT_EQ(log, (std::vector<std::string>{"unplaced"}));
    scene.lifted().move_to(body, scene.bodies());
    body->set_placed(true);
    log.clear();

    RigidBody& as_body = *body;
    as_body.temperature = 700.0;
    as_body.scorch_if_hot();
    EXPECT_EQ(body->part_colours[0], 0u);

    // Deleting the selected body goes through its removal, which unplaces
    // it.
    scene.current = body;
    scene.delete_selected();
    EXPECT_EQ(log, (std::vector<std::string>{"scorch_if_hot", "remove_from_lab", "unplaced"}));
    EXPECT_EQ(scene.body_index(*body), -1);
}

TEST_F(BodySlotsTest, EveryBodyAnswersTheQueriesTheApparatusRelyOn)
{
    SlotSpy* body = place(100, 100);
    EXPECT_EQ(body->give_incomp(), nullptr);
    kernel::Stub stub;
    const kernel::SFD target = body->give_pipe_target(stub);
    EXPECT_TRUE(target.is_none());
    EXPECT_EQ(target.finish, 0);
    EXPECT_EQ(&body->give_transform(), &body->transform);
    EXPECT_EQ(body->give_edge_count(0), 4);
    EXPECT_EQ(body->give_edge_point(0, 1), body->parts[0]->edge(1).give_second_point());
    EXPECT_EQ(body->set_touched(1), 1);
    EXPECT_EQ(body->touched, 1);

    // The underside counts only for a box whose centre lies strictly under
    // the body and whose bottom is below the body's.
    struct UndersideCase {
        BoundingBox box;
        int answer;
    };
    const int min_y = body->bounds.min_y;
    const UndersideCase cases[] = {
        {BoundingBox(100, 0, 120, 20), min_y},
        {BoundingBox(body->bounds.min_x - 10, 0, body->bounds.min_x + 10, 20), 0},
        {BoundingBox(100, min_y, 120, min_y + 20), 0},
        {BoundingBox(200, 0, 220, 20), 0},
    };
    for (const UndersideCase& c : cases)
        EXPECT_EQ(body->give_underside_above(c.box), c.answer) << c.box.min_x << " " << c.box.min_y;

    // Another placed body overlapping counts, the parent does not, nor an
    // unplaced one.
    EXPECT_FALSE(body->touches_other_body());
    SlotSpy* other = place(110, 110);
    EXPECT_TRUE(body->touches_other_body());
    body->parent = other;
    EXPECT_FALSE(body->touches_other_body());
    body->parent = nullptr;
    other->flags &= ~std::uint32_t{kernel::body_placed};
    EXPECT_FALSE(body->touches_other_body());
}

TEST_F(BodySlotsTest, TheOutlineIsDrawnAtTheGivenCornerAndTheBodyStaysWhereItWas)
{
    SlotSpy* body = place(100, 100);
    const BoundingBox before = body->bounds;
    kernel::IndexedImage target(40, 40, kernel::palette_index::transparent, false);
    body->draw_outline(target, 5, 5);
    EXPECT_EQ(body->bounds, before);
    EXPECT_EQ(body->parts[0]->edge(0).give_second_point(), body->give_edge_point(0, 0));
    int outline = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
            outline += target.get_pixel(x, y) == 10;
    EXPECT_GT(outline, 0);
    EXPECT_EQ(target.get_pixel(0, 0), kernel::palette_index::transparent);
    EXPECT_EQ(target.get_pixel(39, 39), kernel::palette_index::transparent);
}

}  // namespace
