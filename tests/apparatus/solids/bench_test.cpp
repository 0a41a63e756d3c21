// The bench of a scene: cloned from the laboratory's prototype with its
// reserved values, kept through a save, never queued for drawing, and alone.

#include <algorithm>

#include "apparatus/solids/bench.h"
#include "apparatus_fixture.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"

namespace apparatus::test {

// Looks at the one bench that a scene owns, found through give_bench() and not placed by the test.
// Its reserved values start afresh in a new scene, survive a store and load, and must come back on
// the body at index 0. A document holding two benches is refused, and the scene already open stays
// as it was.
class BenchTest : public ApparatusLab {
protected:
    Bench& bench() const
    {
        auto* found = dynamic_cast<Bench*>(session->scene().give_bench());
        EXPECT_NE(found, nullptr);
        return *found;
    }
    std::vector<std::byte> saved() const
    {
        platform::ArchiveWriter out;
        session->store(out);
        return out.bytes();
    }
    // Looks in both redraw queues, since a body waiting in either of them would still be drawn.
    bool queued(const kernel::RigidBody& body) const
    {
        for (const kernel::RedrawQueue queue : {kernel::RedrawQueue::rebuild, kernel::RedrawQueue::paint}) {
            const auto& list = session->scene().queued(queue);
            if (std::find(list.begin(), list.end(), &body) != list.end())
                return true;
        }
        return false;
    }
};

TEST_F(BenchTest, ASceneBenchIsACloneWithFreshReservedValuesThatNeverMovesOrQueuesItself)
{
    Bench& made = bench();
    const auto* prototype = dynamic_cast<const Bench*>(qvlab::SceneSession::prototype("bench"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(made.reserved_value, -1.0);
    EXPECT_EQ(made.last_reserved, 0);
    // The settings are taken over from the prototype, unlike the two values above, which have
    // fixed starting values.
    EXPECT_EQ(made.reserved_settings, prototype->reserved_settings);
    for (const std::uint32_t flag : {kernel::body_falls, kernel::body_pickable, kernel::body_rotatable})
        EXPECT_EQ(made.flags & flag, 0u) << flag;
    for (const std::uint32_t flag : {kernel::body_bench_or_meter, kernel::body_bench, kernel::body_wooden})
        EXPECT_NE(made.flags & flag, 0u) << flag;

    made.request_redraw();
    EXPECT_FALSE(queued(made));
}

TEST_F(BenchTest, ASavedBenchComesBackAsTheScenesBenchWithItsReservedValues)
{
    bench().reserved_value = 2.5;
    // Values unlike the starting ones, one of them negative, so that a load which merely made a
    // fresh bench would fail.
    bench().reserved_settings = {1, -2, 3, 4};
    bench().last_reserved = 7;
    session->load(saved());
    EXPECT_EQ(bench().reserved_value, 2.5);
    EXPECT_EQ(bench().reserved_settings, (std::array<std::int32_t, 4>{1, -2, 3, 4}));
    EXPECT_EQ(bench().last_reserved, 7);
    EXPECT_EQ(session->scene().bodies().index_of(&bench()), 0);
}

TEST_F(BenchTest, ADocumentWithASecondBenchIsDamagedAndTheOpenSceneStays)
{
    Bench* first = &bench();
    // Placing a second bench is allowed and so is storing it; the refusal comes at loading.
    session->place("bench", 0, 300, 0);
    const std::vector<std::byte> bytes = saved();
    EXPECT_THROW(session->load(bytes), platform::ArchiveError);
    // The same address as before shows that the failed load did not replace the open scene.
    EXPECT_EQ(&bench(), first);
}

}  // namespace apparatus::test
