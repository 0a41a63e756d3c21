#include <algorithm>
#include <utility>
#include <vector>

#include "app_fixture.h"
#include "water.h"

#include "kernel/scene/foreground_object.h"
#include "platform/archive.h"

namespace {

using test_support::place;
using test_support::tick;

class Undo : public test_support::AppFixture {
protected:
    Undo()
    {
        app->OnFileNew();
        beaker = &place(document(), "beaker_100", 300, 400);
        tick(document(), 40);
    }
    ~Undo() override { ui::undo_depth = 10; }

    // Every body's centre of gravity, in order, lifted ones too.
    std::vector<std::pair<int, int>> positions() const
    {
        std::vector<std::pair<int, int>> found;
        for (kernel::BodyArray* array : {&document().scene()->bodies(), &document().scene()->lifted()})
            for (int i = 0; i < array->count(); ++i) {
                const kernel::Point2D cog = array->get(i)->give_cog();
                found.emplace_back(static_cast<int>(cog.x), static_cast<int>(cog.y));
            }
        std::ranges::sort(found);
        return found;
    }
    // Checkpoints, then moves the first body other than the bench sideways.
    void act(int dx)
    {
        document().checkpoint();
        kernel::BodyArray& bodies = document().scene()->bodies();
        for (int i = 0; i < bodies.count(); ++i)
            if (kernel::RigidBody* body = bodies.get(i); body->give_display_name() != "bench") {
                const kernel::Point2D cog = body->give_cog();
                body->set_position(static_cast<int>(cog.x) + dx, static_cast<int>(cog.y), kernel::Angle(0));
                break;
            }
        tick(document(), 5);
    }
    std::vector<std::int32_t> numbers() const
    {
        std::vector<std::int32_t> seqs;
        for (const auto& entry : document().undo_table.entries())
            seqs.push_back(entry.seq);
        return seqs;
    }

    kernel::RigidBody* beaker = nullptr;
};

TEST_F(Undo, UndoPutsTheBeakerBackAndRedoMovesItAgain)
{
    const auto before = positions();
    act(200);
    const auto after = positions();
    ASSERT_NE(after, before);
    EXPECT_TRUE(document().IsModified());
    ASSERT_TRUE(document().can_undo());
    EXPECT_FALSE(document().can_redo());

    document().undo();
    EXPECT_EQ(positions(), before);
    EXPECT_TRUE(document().can_redo());
    document().redo();
    EXPECT_EQ(positions(), after);
    EXPECT_FALSE(document().can_redo());
    document().undo();
    EXPECT_EQ(positions(), before);
}

TEST_F(Undo, ANewActionAfterUndosForgetsTheUndoneStates)
{
    act(100);
    act(100);
    document().undo();
    document().undo();
    EXPECT_TRUE(document().can_redo());
    act(50);
    EXPECT_FALSE(document().can_redo());
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{0}));
    EXPECT_EQ(document().undo_table.current_seq, 0);
}

TEST_F(Undo, DepthTenDropsTheOldestAndAllowsNineUndos)
{
    for (int i = 0; i < 11; ++i)
        act(10);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    int undos = 0;
    while (document().can_undo() && undos < 20) {
        document().undo();
        ++undos;
    }
    EXPECT_EQ(undos, 9);
    EXPECT_LT(document().undo_table.current_seq, document().undo_table.entries().front().seq);
}

TEST_F(Undo, TheProfileDepthIsKeptWithinTheTable)
{
    for (const auto& [depth, kept] : {std::pair{80, 50}, std::pair{0, 0}, std::pair{-3, 0}, std::pair{1, 1}}) {
        profile.write_int("Undo", "depth", depth);
        ASSERT_TRUE(app->InitInstance({})) << depth;
        for (int i = 0; i < 60; ++i)
            document().checkpoint();
        EXPECT_EQ(document().undo_table.entries().size(), static_cast<std::size_t>(kept)) << depth;
        EXPECT_EQ(document().can_undo(), kept > 0) << depth;
        app = std::make_unique<ui::CEzoApp>();
    }
}

TEST_F(Undo, WithNothingToUndoOrRedoNothingChanges)
{
    document().undo();
    document().redo();
    EXPECT_EQ(document().undo_table.current_seq, -1);
    EXPECT_TRUE(numbers().empty());
    act(10);
    document().redo();
    EXPECT_EQ(document().undo_table.current_seq, 0);
}

TEST_F(Undo, StoringARestoredDocumentGivesTheSnapshotAgain)
{
    act(30);
    const std::vector<std::byte> snapshot = *document().take_snapshot();
    act(30);
    ASSERT_TRUE(document().restore_snapshot(snapshot));
    EXPECT_EQ(*document().take_snapshot(), snapshot);
}

// An overlay that tells when it goes.
class Marker final : public kernel::ForegroundObject {
public:
    Marker(kernel::VariableThings* scene, bool& gone) : ForegroundObject(scene, 5), gone_(gone) {}
    ~Marker() override { gone_ = true; }
    void draw(kernel::IndexedImage&) override {}
    const platform::RuntimeClass& runtime_class() const override { return ForegroundObject::class_info; }
    bool stored_with_scene() const override { return false; }

private:
    bool& gone_;
};

TEST_F(Undo, ARestoreTakesTheOldOverlaysAway)
{
    act(30);
    bool gone = false;
    new Marker(document().scene(), gone);
    document().undo();
    EXPECT_TRUE(gone);
    EXPECT_TRUE(std::ranges::none_of(document().scene()->foreground_objects(),
                                     [](const kernel::ForegroundObject* o) { return o->give_depth() == 5; }));
}

TEST_F(Undo, ASnapshotIsKeptWholeOrNotAtAll)
{
    act(30);
    const std::size_t size = document().take_snapshot()->size();
    const auto table = numbers();
    const std::int32_t seq = document().undo_table.current_seq;
    for (std::size_t k = 0; k < size; ++k) {
        document().SetModifiedFlag(false);
        document().snapshot_capacity = k;
        document().checkpoint();
        ASSERT_EQ(numbers(), table) << k;
        ASSERT_EQ(document().undo_table.current_seq, seq) << k;
        ASSERT_FALSE(document().IsModified()) << k;
    }
    document().snapshot_capacity = size;
    document().checkpoint();
    EXPECT_EQ(document().undo_table.current_seq, seq + 1);
}

TEST_F(Undo, ACutSnapshotRestoresNothing)
{
    document().set_user_pause(0);
    act(30);
    const std::vector<std::byte> snapshot = *document().take_snapshot();
    act(30);
    const auto shown = positions();
    const std::vector<std::byte> state = *document().take_snapshot();
    const kernel::Scheduler* scheduler = document().scheduler();
    const std::int32_t time = scheduler->time;
    ASSERT_GT(time, 0);
    for (std::size_t k = 0; k < snapshot.size(); k += 1) {
        messages.clear();
        ASSERT_FALSE(document().restore_snapshot(std::span(snapshot).first(k))) << k;
        ASSERT_EQ(messages.size(), 1u) << k;
        ASSERT_EQ(document().scheduler(), scheduler) << k;
        ASSERT_EQ(document().scheduler()->time, time) << k;
        ASSERT_EQ(positions(), shown) << k;
    }
    EXPECT_EQ(*document().take_snapshot(), state);
    tick(document(), 2);
}

TEST_F(Undo, ACutSnapshotOfAPourInFlightRestoresNothing)
{
    document().set_user_pause(0);
    test_support::pour_between_beakers(document());
    const std::vector<std::byte> snapshot = *document().take_snapshot();
    const auto shown = positions();
    const kernel::Scheduler* scheduler = document().scheduler();
    for (std::size_t k = 0; k < snapshot.size(); k += 17) {
        messages.clear();
        ASSERT_FALSE(document().restore_snapshot(std::span(snapshot).first(k))) << k;
        ASSERT_EQ(messages.size(), 1u) << k;
        ASSERT_EQ(document().scheduler(), scheduler) << k;
        ASSERT_EQ(positions(), shown) << k;
    }
    EXPECT_EQ(*document().take_snapshot(), snapshot);
    tick(document(), 20);
}

TEST_F(Undo, ASnapshotThatGoesOnAfterItsEndRestoresNothing)
{
    document().mark_vessel(beaker);
    std::vector<std::byte> snapshot = *document().take_snapshot();
    snapshot.push_back(std::byte{0});
    document().options.decimals_normal = 5;
    ASSERT_FALSE(document().restore_snapshot(snapshot));
    EXPECT_EQ(document().flags().marked_vessel, beaker);
    EXPECT_EQ(document().options.decimals_normal, 5);
    EXPECT_GE(document().scene()->body_index(*beaker), 0);
    tick(document(), 2);
}

TEST_F(Undo, AFailedUndoKeepsTheNumbering)
{
    act(30);
    act(30);
    const std::int32_t seq = document().undo_table.current_seq;
    document().snapshot_capacity = 0;
    document().undo();
    EXPECT_EQ(document().undo_table.current_seq, seq);
    EXPECT_EQ(numbers(), (std::vector<std::int32_t>{0, 1}));
}

}  // namespace
