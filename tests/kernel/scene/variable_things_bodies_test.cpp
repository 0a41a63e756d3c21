// The scene's bodies: the bench, picking, letting go, deletion, the redraw
// queues, unclamping and the archive of a whole scene.

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "body_fixture.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/scene/clamp_drawing.h"
#include "kernel/connections/connection.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_indices.h"
#include "kernel/scene/variable_things.h"
#include "pipe_fixture.h"
#include "scene_fixture.h"

namespace {

using kernel::BoundingBox;
using kernel::IndexedImage;
using kernel::RedrawQueue;
using kernel::RigidBody;
namespace index = kernel::palette_index;

// An overlay that fills its rectangle; stands in for the view's frames.
class Sheet : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()

public:
    Sheet() = default;
    Sheet(kernel::VariableThings* scene, int depth, BoundingBox area) : ForegroundObject(scene, depth)
    {
        width = area.max_x - area.min_x;
        height = area.max_y - area.min_y;
        move_by(area.min_x, area.min_y);
    }
    void draw(IndexedImage& target) override { target.fill_rect(x, y, x + width - 1, y + height - 1, index::black); }
};
QV_IMPLEMENT_PERSISTENT(Sheet, kernel::ForegroundObject, 1);

// A body that answers as a vessel and records its image builds.
class Recorder : public RigidBody {
public:
    Recorder(kernel::BodyScene* scene, const RigidBody& prototype, bool vessel, std::vector<const RigidBody*>& log)
        : RigidBody(scene, prototype), vessel(vessel), log(log)
    {
    }
    bool is_vessel() const override { return vessel; }
    void build_image() override
    {
        log.push_back(this);
        RigidBody::build_image();
    }

private:
    bool vessel;
    std::vector<const RigidBody*>& log;
};

std::string triangle(int x, int y, int side)
{
    auto corner = [](int cx, int cy) {
        return "=Pnl " + std::to_string(cx) + " " + std::to_string(cy) + " " + std::to_string(cx) + " " +
               std::to_string(cy) + "\n";
    };
    return "Nprt 1\nNPcv 3\n" + corner(x, y) + corner(x + side, y) + corner(x, y + side) + "=Pat NULL\n=Col red\n" +
           kernel::test::body_tail();
}

std::string square(int side, const std::string& colour = "red")
{
    return "Nprt 1\n" + kernel::test::square_part(0, 0, side, "=Pat NULL\n=Col " + colour) + kernel::test::body_tail();
}

class SceneBodiesTest : public test_support::SceneTest {
protected:
    SceneBodiesTest()
    {
        chemistry::add_named_object("black", chemistry::NamedKind::colour, chemistry::colour_value(0x000000));
        chemistry::add_named_object("red", chemistry::NamedKind::colour, chemistry::colour_value(0x0000FF));
    }
    ~SceneBodiesTest() override
    {
        scene.destroy_all();
        kernel::laboratory_bench = {};
        kernel::stub_search_suspended = false;
        prototypes.clear();
        chemistry::free_named_objects();
    }

    const RigidBody& prototype(const std::string& name, const std::string& text)
    {
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text + "End\n"),
                               chemistry::DataFile::Mode::strict);
        auto body = std::make_unique<RigidBody>(in);
        body->name = name;
        body->flags |= kernel::body_prototype;
        chemistry::add_named_object(name, chemistry::NamedKind::prototype, chemistry::borrowed_value(body.get()));
        prototypes.push_back(std::move(body));
        return *prototypes.back();
    }

    // A clone placed at (x, y), added to the scene's bodies.
    RigidBody* place(const RigidBody& proto, int x, int y, bool vessel = false)
    {
        auto* body = new Recorder(&scene, proto, vessel, builds);
        body->flags |= kernel::body_placed;
        body->set_position(x, y, 0);
        scene.bodies().add(body);
        return body;
    }

    std::vector<std::unique_ptr<RigidBody>> prototypes;
    std::vector<const RigidBody*> builds;
};

TEST_F(SceneBodiesTest, PickFindsTheSmallestHitAVesselFirstInTheLoosePassAndAlwaysTheWinningBody)
{
    // Precise hits: the smaller of two overlapping bodies wins.
    RigidBody* big = place(prototype("Big", square(40)), 0, 0);
    RigidBody* small = place(prototype("Small", square(20)), 10, 10);
    scene.pick_at(15, 15);
    EXPECT_EQ(scene.current_body(), small);
    EXPECT_EQ(scene.pick_point, (kernel::Point2D{15, 15}));
    EXPECT_EQ(hooks.readout_restarts, 1);
    scene.pick_at(35, 35);
    EXPECT_EQ(scene.current_body(), big);

    // Only boxes are hit at (35, 35): the vessel found first keeps it against a
    // smaller body that is no vessel.
    big->remove_from_lab();
    small->remove_from_lab();
    RigidBody* vessel = place(prototype("Wedge", triangle(0, 0, 40)), 0, 0, true);
    place(prototype("Chip", triangle(0, 0, 20)), 20, 20);
    scene.pick_at(35, 35);
    EXPECT_EQ(scene.current_body(), vessel);

    // A body that wins the pick wins away from the point as well.
    RigidBody* winner = place(prototype("Winner", square(10)), 200, 200);
    winner->flags |= kernel::body_wins_pick;
    scene.pick_at(5, 5);
    EXPECT_EQ(scene.current_body(), winner);

    // A body that does not fall is picked by its box when nothing else is hit,
    // without restarting the readout.
    winner->flags &= ~std::uint32_t{kernel::body_wins_pick};
    RigidBody* fixed = place(prototype("Fixed", square(20)), 100, 100);
    fixed->flags &= ~std::uint32_t{kernel::body_falls};
    const int restarts = hooks.readout_restarts;
    scene.pick_at(110, 110);
    EXPECT_EQ(scene.current_body(), fixed);
    EXPECT_EQ(hooks.readout_restarts, restarts);
    scene.pick_at(300, 5);
    EXPECT_EQ(scene.current_body(), nullptr);
}

TEST_F(SceneBodiesTest, InitialiseMakesTheBenchFromTheLaboratoryPrototype)
{
    kernel::laboratory_bench = {&prototype("Bench", square(50)), {30, 4}};
    kernel::VariableThings other;
    other.initialise(&hooks, false);
    RigidBody* bench = other.give_bench();
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(bench->entry_name, "bench");
    EXPECT_EQ(other.get_body(0), bench);
    EXPECT_TRUE(bench->flags & kernel::body_placed);
    EXPECT_EQ(bench->transform.tx, 30.0);
    EXPECT_EQ(bench->transform.ty, 4.0);
    // Teardown empties the document's Scheduler, also of what names no body.
    bench->schedule_process(500);
    scheduler.schedule_next_tick(std::make_unique<kernel::RigidBody_Process>());
    other.destroy_all();
    EXPECT_TRUE(scheduler.delayed().empty());
    EXPECT_TRUE(scheduler.next().empty());

    kernel::VariableThings restored;
    restored.initialise(&hooks, true);
    EXPECT_EQ(restored.give_bench(), nullptr);
    EXPECT_EQ(restored.bodies().count(), 0);
    restored.destroy_all();
}

TEST_F(SceneBodiesTest, RebuildsWidestFirstAndPaintsInsertableBodiesLastOnTop)
{
    const RigidBody& narrow = prototype("Narrow", square(10, "black"));
    const RigidBody& wide = prototype("Wide", square(30));
    RigidBody* a = place(narrow, 250, 0);
    RigidBody* b = place(wide, 200, 100);
    RigidBody* lump = place(narrow, 250, 50);
    lump->flags |= kernel::body_insertable;
    RigidBody* c = place(narrow, 250, 150);
    builds.clear();
    for (RigidBody* body : {lump, a, b, c, a})
        scene.queue_rebuild(*body);
    // A body queued again moves to the tail; a rebuild is also a repaint.
    EXPECT_EQ(scene.queued(RedrawQueue::rebuild), (std::vector<RigidBody*>{lump, b, c, a}));
    EXPECT_EQ(scene.queued(RedrawQueue::paint), (std::vector<RigidBody*>{lump, b, c, a}));
    scene.rebuild_queued_images();
    EXPECT_EQ(builds, (std::vector<const RigidBody*>{b, c, a, lump}));

    // More than ten insertable bodies in one call are all painted, over the
    // other bodies; of two overlapping ones the first queued lies on top.
    // Parts without a pattern are drawn as outlines; solid images show what
    // lies on top.
    const auto solid = [](RigidBody* body, std::uint8_t colour) {
        const BoundingBox& b = body->bounds;
        body->image = std::make_unique<IndexedImage>(b.max_x - b.min_x + 1, b.max_y - b.min_y + 1, colour, false);
    };
    const std::uint8_t black = index::black;
    const std::uint8_t red = index::grey;
    const auto screen_at = [this](int x, int y) { return scene.give_screen()->get_pixel(x, lab_height - 1 - y); };
    std::vector<RigidBody*> pieces;
    for (int i = 0; i < 12; ++i) {
        RigidBody* piece = place(narrow, 10 + 20 * (i % 6), 180 - 40 * (i / 6));
        piece->flags |= kernel::body_insertable;
        pieces.push_back(piece);
    }
    RigidBody* cover = place(wide, 12, 182);
    cover->flags |= kernel::body_insertable;
    RigidBody* under = place(wide, 0, 170);
    for (RigidBody* piece : pieces)
        solid(piece, black);
    solid(cover, red);
    solid(under, red);
    scene.paint_queued_bodies();
    EXPECT_EQ(screen_at(15, 185), black);
    EXPECT_EQ(screen_at(25, 195), red);
    EXPECT_EQ(screen_at(2, 172), red);
    EXPECT_EQ(scene.queued(RedrawQueue::paint).back(), under);
    for (const RigidBody* piece : pieces)
        EXPECT_EQ(screen_at(piece->bounds.min_x + 2, piece->bounds.min_y + 2), black)
            << piece->bounds.min_x << "," << piece->bounds.min_y;
}

TEST_F(SceneBodiesTest, FullRedrawQueuesTheBodiesMeetingTheDamagedArea)
{
    const RigidBody& proto = prototype("Box", square(10));
    scene.redraw_all();
    RigidBody* touching = place(proto, 90, 90);
    RigidBody* away = place(proto, 200, 200);
    scene.damaged_area = BoundingBox(100, 100, 150, 150);
    builds.clear();
    scene.redraw_all();
    EXPECT_EQ(builds, (std::vector<const RigidBody*>{touching}));
    EXPECT_TRUE(scene.queued(RedrawQueue::rebuild).empty());
    EXPECT_EQ(scene.queued(RedrawQueue::paint).back(), touching);
    EXPECT_EQ(std::count(scene.queued(RedrawQueue::paint).begin(), scene.queued(RedrawQueue::paint).end(), away), 1);
}

TEST_F(SceneBodiesTest, LettingGoSettlesOrHoldsTheBodyAndDropsItsFrame)
{
    RigidBody* body = place(prototype("Flask", square(20)), 40, 40);
    struct Case {
        bool placed;
        bool clamped;
        bool unsettled_after;
    } cases[] = {{true, false, true}, {false, false, false}, {false, true, true}};
    for (const Case& c : cases) {
        // Each case starts from the state its outcome must change, except that
        // a clamped body keeps what it had.
        const bool unsettled_before = c.clamped || !c.placed;
        body->flags &= ~std::uint32_t{kernel::body_clamped | kernel::body_unsettled};
        body->flags |= kernel::body_framed;
        if (c.clamped)
            body->flags |= kernel::body_clamped;
        if (unsettled_before)
            body->flags |= kernel::body_unsettled;
        scene.set_framed_body(body);
        scene.current = body;
        scene.drag_state[0] = 7;
        scene.selection_frame = std::make_unique<Sheet>(&scene, 600, BoundingBox(30, 30, 70, 70));
        scene.flush_dirty_rects();
        const int resets = hooks.info_bar_dc_resets;

        scene.end_drag(c.placed);
        EXPECT_EQ((body->flags & kernel::body_unsettled) != 0, c.unsettled_after) << c.placed << c.clamped;
        EXPECT_FALSE(body->flags & kernel::body_framed);
        EXPECT_EQ(scene.selection_frame, nullptr);
        EXPECT_TRUE(scene.foreground_objects().empty());
        EXPECT_EQ(scene.framed_body, nullptr);
        EXPECT_EQ(scene.current_body(), nullptr);
        EXPECT_EQ(scene.drag_state[0], 0);
        EXPECT_EQ(kernel::stub_search_suspended, !c.placed);
        EXPECT_EQ(hooks.info_bar_dc_resets, resets + 1);
        ASSERT_EQ(scene.dirty_rectangles().size(), 1u);
        EXPECT_EQ(scene.dirty_rectangles()[0]->box, BoundingBox(27, 24, 71, 71));
    }
}

TEST_F(SceneBodiesTest, NewerFrameIsHiddenFirstSoTheScreenComesBackWhole)
{
    scene.marked_frame = std::make_unique<Sheet>(&scene, 600, BoundingBox(10, 10, 40, 40));
    scene.selection_frame = std::make_unique<Sheet>(&scene, 600, BoundingBox(20, 20, 50, 50));
    const std::uint8_t blank = scene.give_screen()->get_pixel(0, 0);
    scene.show_foreground();
    // Both frames are taken away, the newer first, so the screen comes back
    // untouched where they overlap.
    scene.end_drag(true);
    const IndexedImage& screen = *scene.give_screen();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(screen.get_pixel(x, lab_height - 1 - y), blank) << x << "," << y;
}

TEST_F(SceneBodiesTest, DeletingTheSelectedBodyTakesItsGroupAndLeavesNoPointerBehind)
{
    const RigidBody& proto = prototype("Part", square(20));
    RigidBody* bench = place(proto, 0, 0);
    bench->flags &= ~std::uint32_t{kernel::body_falls};
    RigidBody* beaker = place(proto, 0, 20, true);
    RigidBody* lid = place(proto, 0, 40);
    RigidBody* lump = place(proto, 5, 40);
    RigidBody* fixed = place(proto, 10, 40);
    fixed->flags &= ~std::uint32_t{kernel::body_falls};
    RigidBody* other = place(proto, 100, 0);
    bench->carried.items = {beaker, other};
    beaker->supports.items = {bench};
    beaker->attached.items = {lid};
    lid->parent = beaker;
    beaker->carried.items = {lump, fixed};
    lump->supports.items = {beaker};
    fixed->supports.items = {beaker};
    bench->carried.cursor = 2;
    for (RigidBody* body : {beaker, lid, lump})
        scene.queue_rebuild(*body);
    scene.queue_rebuild(*other);

    for (RigidBody* body : {beaker, lid, lump, fixed, other})
        body->schedule_process_next_tick();
    hooks.flags().marked_vessel = beaker;
    scene.set_framed_body(beaker);
    scene.current = beaker;
    scene.selection_frame = std::make_unique<Sheet>(&scene, 600, BoundingBox(0, 20, 20, 40));
    scene.delete_selected();

    EXPECT_EQ(hooks.unmarks, 1);
    EXPECT_EQ(hooks.flags().marked_vessel, nullptr);
    // Only the steps of the bodies that stay are still queued.
    ASSERT_EQ(scheduler.next().size(), 2u);
    for (const auto& action : scheduler.next())
        EXPECT_TRUE(action->refers_to(*fixed) || action->refers_to(*other));
    EXPECT_EQ(scene.current_body(), nullptr);
    EXPECT_EQ(scene.framed_body, nullptr);
    EXPECT_EQ(scene.selection_frame, nullptr);
    std::vector<RigidBody*> left;
    for (auto it = scene.iterate(0, 0); RigidBody* body = it.next();)
        left.push_back(body);
    EXPECT_EQ(left, (std::vector<RigidBody*>{bench, fixed, other}));
    EXPECT_EQ(bench->carried.items, (std::vector<RigidBody*>{other}));
    EXPECT_EQ(bench->carried.cursor, 1);
    EXPECT_TRUE(fixed->supports.items.empty());
    EXPECT_EQ(scene.queued(RedrawQueue::rebuild), (std::vector<RigidBody*>{bench, fixed, other}));
    EXPECT_EQ(scene.queued(RedrawQueue::paint), (std::vector<RigidBody*>{bench, fixed, other}));

    // Nothing to delete while a group is dragged.
    scene.current = other;
    scene.drag_frame = std::make_unique<Sheet>(&scene, 600, BoundingBox(0, 0, 5, 5));
    scene.delete_selected();
    EXPECT_EQ(scene.body_index(*other), 5);
}

TEST_F(SceneBodiesTest, RemovingAParentLeavesItsChildrenInPlaceAndNothingPointingAtIt)
{
    const RigidBody& proto = prototype("Part", square(20));
    RigidBody* bench = place(proto, 0, 0);
    RigidBody* parent = place(proto, 40, 20, true);
    RigidBody* child = place(proto, 40, 40);
    RigidBody* resting = place(proto, 80, 40);
    child->attach_to(*parent);
    parent->add_carried(*resting);
    resting->add_support(*parent);
    parent->add_support(*bench);
    bench->add_carried(*parent);
    const kernel::Transform2D child_place = child->transform;
    const BoundingBox child_bounds = child->bounds;

    // The parent everywhere a pointer to it can be kept.
    parent->flags |= kernel::body_carried | kernel::body_clamped;
    parent->schedule_process_next_tick();
    scene.queue_rebuild(*parent);
    scene.queue_paint(*parent);
    const int index = scene.body_index(*parent);
    const auto touching = [](int a, int b, kernel::Point2D at) {
        kernel::Contact contact;
        contact.first = {a, 0, 0};
        contact.second = {b, 0, 2};
        contact.point = at;
        return contact;
    };
    scene.contacts().add(touching(index, scene.body_index(*bench), {45, 20}));
    scene.contacts().add(touching(scene.body_index(*resting), index, {85, 40}));
    scene.current = parent;
    scene.held_body = scene.burette = scene.bunsen = scene.condenser = parent;
    scene.set_framed_body(parent);
    scene.selection_frame = std::make_unique<Sheet>(&scene, 600, BoundingBox(40, 20, 60, 40));
    scene.drag_group.items = {parent, child};
    scene.transfer_note() = {1, parent, child};
    hooks.flags().marked_vessel = parent;
    hooks.flags().pause_mask = kernel::pause_user;

    parent->remove_from_lab();

    EXPECT_EQ(hooks.flags().force_advance, 1);
    EXPECT_EQ(hooks.flags().marked_vessel, nullptr);
    EXPECT_EQ(hooks.unclamped, (std::vector<const RigidBody*>{parent}));
    EXPECT_TRUE(scheduler.current().empty() && scheduler.next().empty() && scheduler.delayed().empty());
    for (const auto queue : {RedrawQueue::rebuild, RedrawQueue::paint})
        EXPECT_EQ(std::count(scene.queued(queue).begin(), scene.queued(queue).end(), parent), 0);
    // The resting body's contact named the parent's slot, which is gone.
    EXPECT_EQ(scene.contacts().size(), 0);
    EXPECT_EQ(scene.current_body(), nullptr);
    EXPECT_EQ(scene.framed_body, nullptr);
    for (const RigidBody* named : {scene.held_body, scene.burette, scene.bunsen, scene.condenser})
        EXPECT_EQ(named, nullptr);
    EXPECT_EQ(scene.selection_frame, nullptr);
    EXPECT_FALSE(scene.drag_group.contains(parent));
    EXPECT_EQ(scene.transfer_note().held, nullptr);
    std::vector<RigidBody*> left;
    for (auto it = scene.iterate(0, 0); RigidBody* body = it.next();)
        left.push_back(body);
    EXPECT_EQ(left, (std::vector<RigidBody*>{bench, child, resting}));
    for (RigidBody* body : left) {
        EXPECT_FALSE(body->carried.contains(parent));
        EXPECT_FALSE(body->supports.contains(parent));
        EXPECT_FALSE(body->attached.contains(parent));
    }
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_FALSE(child->flags & kernel::body_attached);
    EXPECT_EQ(child->bounds, child_bounds);
    EXPECT_EQ(child->transform.tx, child_place.tx);
    EXPECT_EQ(child->transform.ty, child_place.ty);

    // A tick over what is left reads nothing freed.
    scheduler.tick(50);
}

TEST_F(SceneBodiesTest, ClampingDrawsTheClampsOnceAndSilentlyDrawsNone)
{
    auto definition = std::make_unique<kernel::LabDefinition>();
    const kernel::OutlineCorner corners[] = {{{0, 0}, {0, 0}}, {{8, 0}, {8, 0}}, {{8, 8}, {8, 8}}, {{0, 8}, {0, 8}}};
    definition->left_clamp_outline = std::make_unique<kernel::PolyCurve>(corners);
    definition->right_clamp_outline = std::make_unique<kernel::PolyCurve>(corners);
    laboratory.definition = std::move(definition);
    RigidBody* body = place(prototype("Tube", square(20)), 60, 60);
    body->flags |= kernel::body_framed | kernel::body_wins_pick;
    scene.set_framed_body(body);
    scene.selection_frame = std::make_unique<Sheet>(&scene, 600, BoundingBox(60, 60, 80, 80));
    scene.full_redraw = 0;

    body->clamp(0);
    EXPECT_EQ(hooks.clamped, (std::vector<const RigidBody*>{body}));
    EXPECT_TRUE(body->flags & kernel::body_clamped);
    EXPECT_FALSE(body->flags & (kernel::body_framed | kernel::body_wins_pick));
    EXPECT_EQ(scene.framed_body, nullptr);
    EXPECT_EQ(scene.selection_frame, nullptr);
    ASSERT_NE(body->clamp_drawing, nullptr);
    ASSERT_EQ(scene.background_objects().size(), 1u);
    EXPECT_EQ(scene.background_objects()[0].get(), body->clamp_drawing);
    EXPECT_EQ(scene.full_redraw, 1);
    EXPECT_EQ(scene.give_sound_player()->current_sound(), &kernel::snd_clamp);
    body->clamp(0);
    EXPECT_EQ(hooks.clamped.size(), 1u);
    EXPECT_EQ(scene.background_objects().size(), 1u);

    // Picking a clamped body up lets it go first.
    body->pick(0, 70, 70, 0);
    EXPECT_FALSE(body->flags & kernel::body_clamped);
    EXPECT_TRUE(body->flags & kernel::body_carried);
    EXPECT_EQ(body->clamp_drawing, nullptr);
    EXPECT_TRUE(scene.background_objects().empty());
    EXPECT_EQ(scene.give_sound_player()->current_sound(), &kernel::snd_unclamp);

    RigidBody* quiet = place(prototype("Rod", square(10)), 150, 60);
    scene.give_sound_player()->reset();
    quiet->clamp(kernel::silent_clamp);
    EXPECT_TRUE(quiet->flags & kernel::body_clamped);
    EXPECT_EQ(quiet->clamp_drawing, nullptr);
    EXPECT_TRUE(scene.background_objects().empty());
    EXPECT_EQ(scene.give_sound_player()->current_sound(), nullptr);
}

TEST_F(SceneBodiesTest, AnAttachedBodyKeepsItsPlaceAndMovesWithItsParent)
{
    const RigidBody& proto = prototype("Part", square(20));
    RigidBody* parent = place(proto, 40, 20);
    RigidBody* child = place(proto, 50, 40);
    const BoundingBox before = child->bounds;
    child->attach_to(*parent);
    EXPECT_TRUE(child->flags & kernel::body_attached);
    EXPECT_EQ(child->parent, parent);
    EXPECT_TRUE(parent->attached.contains(child));
    for (const auto* list : {&parent->carried, &parent->supports})
        EXPECT_TRUE(list->contains(child));
    for (const auto* list : {&child->carried, &child->supports})
        EXPECT_TRUE(list->contains(parent));
    EXPECT_EQ(child->bounds, before);
    // The child's own step does not matter: it is placed by its parent.
    parent->move_by(7, 3);
    child->move_by(0, 0);
    EXPECT_EQ(child->bounds.min_x, before.min_x + 7);
    EXPECT_EQ(child->bounds.min_y, before.min_y + 3);

    parent->flags &= ~std::uint32_t{kernel::body_unsettled};
    child->detach();
    EXPECT_FALSE(child->flags & kernel::body_attached);
    EXPECT_EQ(child->parent, nullptr);
    EXPECT_TRUE(parent->attached.empty() && parent->carried.empty() && parent->supports.empty());
    EXPECT_TRUE(child->carried.empty() && child->supports.empty());
    EXPECT_TRUE(parent->flags & kernel::body_unsettled);
}

TEST_F(SceneBodiesTest, UnclampingRemovesTheClampDrawingAndAsksForAFullRedraw)
{
    RigidBody* body = place(prototype("Tube", square(20)), 60, 60);
    const kernel::OutlineCorner corners[] = {{{0, 0}, {0, 0}}, {{8, 0}, {8, 0}}, {{8, 8}, {8, 8}}, {{0, 8}, {0, 8}}};
    const kernel::ClampShape clamp{kernel::PolyCurve(corners), nullptr, index::grey, {4, 4}};
    auto drawing = std::make_unique<kernel::ClampDrawing>(kernel::background_depth::clamp, body->template_bounds,
                                                          body->transform, clamp, clamp);
    const BoundingBox drawn = drawing->give_bb();
    body->clamp_drawing = drawing.get();
    scene.add_background(std::move(drawing));
    body->flags |= kernel::body_clamped;
    scene.redraw_all();
    scene.full_redraw = 0;

    scene.unclamp(*body);
    EXPECT_FALSE(body->flags & kernel::body_clamped);
    EXPECT_EQ(body->clamp_drawing, nullptr);
    EXPECT_TRUE(scene.background_objects().empty());
    EXPECT_EQ(scene.damaged_area, drawn);
    EXPECT_EQ(scene.full_redraw, 1);
    EXPECT_EQ(hooks.unclamped, (std::vector<const RigidBody*>{body}));
    EXPECT_EQ(scene.give_sound_player()->current_sound(), &kernel::snd_unclamp);
}

TEST_F(SceneBodiesTest, ContentsBoxHoldsThePlacedBodiesButNotTheBench)
{
    const RigidBody& proto = prototype("Cell", square(20));
    kernel::laboratory_bench = {&prototype("Bench", square(300)), {0, 0}};
    kernel::VariableThings other;
    other.initialise(&hooks, false);
    auto* body = new RigidBody(&other, proto);
    body->flags |= kernel::body_placed;
    body->set_position(50, 60, 0);
    other.bodies().add(body);
    // The body's bounds carry the box margin of 2.
    EXPECT_EQ(other.contents_box(), (kernel::WindowRect{48, lab_height - 82 - 3, 72, lab_height - 58 - 3}));
    other.destroy_all();
}

class SceneArchiveTest : public SceneBodiesTest {
protected:
    std::vector<std::byte> stored() const
    {
        platform::ArchiveWriter out;
        scene.store(out);
        return out.bytes();
    }
};

TEST_F(SceneArchiveTest, RoundTripOfBodiesLiftedBodyDrawingObjectsContactsAndMixtures)
{
    const RigidBody& proto = prototype("Beaker", square(20));
    kernel::laboratory_bench = {&prototype("Bench", square(100)), {0, 0}};
    scene.destroy_all();
    scene.initialise(&hooks, false);
    scene.give_bench()->flags |= kernel::body_bench;
    for (int x : {10, 40}) {
        auto* body = new RigidBody(&scene, proto);
        body->flags |= kernel::body_placed;
        body->set_position(x, 100, 0);
        body->set_name("beaker at " + std::to_string(x));
        scene.bodies().add(body);
    }
    auto* held = new RigidBody(&scene, proto);
    held->set_name("held");
    held->set_position(150, 150, 0);
    scene.lifted().add(held);
    kernel::Contact contact;
    contact.first = {2, 0, 3};
    contact.second = {1, 0, 1};
    contact.point = {40, 110};
    contact.angle = kernel::Angle(2880);
    scene.contacts().add(contact);
    scene.add_background(std::make_unique<kernel::Legend>(32, 64, "100% NaCl", &scene));
    const Sheet sheet(&scene, 100, BoundingBox(200, 30, 220, 50));
    auto free_mixture = std::make_unique<chemistry::Stuff>();
    free_mixture->own_temperature = 310.0;
    scene.add_stuff(free_mixture.get());
    const auto bytes = stored();

    test_support::RecordingHooks other_hooks;
    other_hooks.the_scheduler = &scheduler;
    kernel::VariableThings copy;
    copy.initialise(&other_hooks, false);
    platform::ArchiveReader in(bytes);
    copy.load(in);
    EXPECT_TRUE(in.at_end());

    ASSERT_EQ(copy.bodies().count(), 3);
    ASSERT_NE(copy.give_bench(), nullptr);
    EXPECT_EQ(copy.give_bench(), copy.get_body(0));
    EXPECT_EQ(copy.get_body(2)->entry_name, "beaker at 40");
    EXPECT_EQ(copy.get_body(2)->bounds, scene.get_body(2)->bounds);
    EXPECT_EQ(copy.get_body(2)->scene, &copy);
    // The bench takes up its own step at once.
    ASSERT_EQ(scheduler.current().size(), 1u);
    EXPECT_TRUE(scheduler.current().front()->refers_to(*copy.give_bench()));
    ASSERT_EQ(copy.lifted().count(), 1);
    EXPECT_EQ(copy.lifted().get(0)->entry_name, "held");
    ASSERT_EQ(copy.contacts().size(), 1);
    EXPECT_EQ(copy.contacts().at(0).first, contact.first);
    EXPECT_EQ(copy.contacts().at(0).second, contact.second);
    EXPECT_EQ(copy.contacts().at(0).point, contact.point);
    // The placed bodies took their transforms again and wait for a rebuild.
    EXPECT_EQ(copy.queued(RedrawQueue::rebuild).size(), 3u);
    ASSERT_EQ(copy.background_objects().size(), 1u);
    ASSERT_EQ(copy.foreground_objects().size(), 1u);
    EXPECT_EQ(copy.foreground_objects()[0]->give_rect(), sheet.give_rect());

    // The mixture no contents took stays with the scene until one claims it.
    ASSERT_EQ(copy.stuff_count(), 1);
    EXPECT_EQ(copy.stuff_capacity(), 1u);
    chemistry::Stuff* read = copy.get_stuff(0);
    EXPECT_DOUBLE_EQ(read->own_temperature, 310.0);
    ASSERT_EQ(copy.unclaimed_stuffs().size(), 1u);
    const auto claimed = copy.claim_stuff(read);
    EXPECT_EQ(claimed.get(), read);
    EXPECT_TRUE(copy.unclaimed_stuffs().empty());
    EXPECT_EQ(copy.claim_stuff(read), nullptr);
    copy.remove_stuff_at(0);
    copy.destroy_all();
    scene.remove_stuff_at(0);
}

TEST_F(SceneArchiveTest, DamagedSceneWithBodiesLeavesTheSceneAsItWas)
{
    const RigidBody& proto = prototype("Beaker", square(20));
    for (int x : {10, 40}) {
        auto* body = new RigidBody(&scene, proto);
        body->set_position(x, 100, 0);
        scene.bodies().add(body);
    }
    scene.add_stuff(nullptr);
    auto bytes = stored();
    scene.remove_stuff_at(0);

    kernel::VariableThings copy;
    copy.initialise(&hooks, true);
    auto* kept = new RigidBody(&copy, proto);
    copy.bodies().add(kept);
    // The null mixture at the end, and every truncation before it.
    for (std::size_t cut = bytes.size(); cut-- > 0;) {
        platform::ArchiveReader in(std::span<const std::byte>(bytes).first(cut + 1));
        EXPECT_THROW(copy.load(in), platform::ArchiveError) << "cut at " << cut;
        ASSERT_EQ(copy.bodies().count(), 1);
        ASSERT_EQ(copy.get_body(0), kept);
        ASSERT_EQ(copy.stuff_count(), 0);
    }
    EXPECT_EQ(kernel::loading_scene, nullptr);
    copy.destroy_all();
}

// The motion undoes resting and attachment in pairs: a relation without its
// mirror would end the program when the bodies move.
TEST_F(SceneArchiveTest, OneSidedRelationsBetweenBodiesAreADamagedDocument)
{
    const RigidBody& proto = prototype("Beaker", square(20));
    const struct {
        const char* what;
        void (*relate)(RigidBody& lower, RigidBody& upper);
    } cases[] = {
        {"rests without being carried", [](RigidBody& lower, RigidBody& upper) { upper.supports.add(&lower); }},
        {"carried without resting", [](RigidBody& lower, RigidBody& upper) { lower.carried.add(&upper); }},
        {"attached to another parent", [](RigidBody& lower, RigidBody& upper) { lower.attached.add(&upper); }},
        {"parent not holding it", [](RigidBody& lower, RigidBody& upper) { upper.parent = &lower; }},
        {"resting twice",
         [](RigidBody& lower, RigidBody& upper) {
             upper.supports.add(&lower);
             upper.supports.add(&lower);
             lower.carried.add(&upper);
         }},
    };
    for (const auto& c : cases) {
        kernel::VariableThings source;
        source.initialise(&hooks, true);
        auto* lower = new RigidBody(&source, proto);
        auto* upper = new RigidBody(&source, proto);
        source.bodies().add(lower);
        source.bodies().add(upper);
        c.relate(*lower, *upper);
        platform::ArchiveWriter out;
        source.store(out);
        for (RigidBody* body : {lower, upper}) {
            body->supports.clear();
            body->carried.clear();
            body->attached.clear();
            body->parent = nullptr;
        }
        source.destroy_all();

        kernel::VariableThings copy;
        copy.initialise(&hooks, true);
        platform::ArchiveReader in(out.bytes());
        EXPECT_THROW(copy.load(in), platform::ArchiveError) << c.what;
        EXPECT_EQ(copy.bodies().count(), 0) << c.what;
        copy.destroy_all();
    }
}

TEST_F(SceneArchiveTest, APipeToABodyOutsideTheSceneIsADamagedDocument)
{
    const RigidBody& proto = prototype("Beaker", square(20));
    auto* inside = new RigidBody(&scene, proto);
    inside->stubs = kernel::test::read_stubs("NStubs 1\n=Stub 5 5 0 Pipe\n", *inside);
    scene.bodies().add(inside);
    RigidBody outside(&scene, proto);
    outside.stubs = kernel::test::read_stubs("NStubs 1\n=Stub 5 5 0 Pipe\n", outside);
    auto* pipe = new kernel::Pipe(inside->give_stub(0), scene);
    pipe->attach_end(outside.give_stub(0));
    const auto bytes = stored();
    pipe->remove();

    kernel::VariableThings copy;
    copy.initialise(&hooks, true);
    platform::ArchiveReader in(bytes);
    EXPECT_THROW(copy.load(in), platform::ArchiveError);
    EXPECT_EQ(copy.bodies().count(), 0);
    copy.destroy_all();
}

TEST_F(SceneArchiveTest, AContactNamingNoPlacedBodyIsADamagedDocument)
{
    const RigidBody& proto = prototype("Beaker", square(20));
    auto* body = new RigidBody(&scene, proto);
    body->set_position(10, 100, 0);
    scene.bodies().add(body);
    kernel::Contact contact;
    contact.first = {0, 0, 0};
    contact.second = {1, 0, 0};
    scene.contacts().add(contact);
    const auto bytes = stored();

    kernel::VariableThings copy;
    copy.initialise(&hooks, true);
    auto* kept = new RigidBody(&copy, proto);
    copy.bodies().add(kept);
    copy.contacts().add(contact);
    platform::ArchiveReader in(bytes);
    EXPECT_THROW(copy.load(in), platform::ArchiveError);
    EXPECT_EQ(copy.get_body(0), kept);
    EXPECT_EQ(copy.contacts().size(), 1);
    copy.destroy_all();
}

}  // namespace
