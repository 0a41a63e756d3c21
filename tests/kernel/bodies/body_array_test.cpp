#include "kernel/bodies/body_array.h"

#include <gtest/gtest.h>

#include "body_fixture.h"
#include "support/fatal_message.h"

namespace kernel::test {
namespace {

// Counts its deletions, and can pass for a burette.
class CountedBody : public RigidBody {
public:
    explicit CountedBody(std::uint32_t body_flags = body_initial, bool burette = false) : burette_(burette)
    {
        flags = body_flags;
    }
    ~CountedBody() override { ++deleted; }
    bool is_burette() const override { return burette_; }

    static inline int deleted = 0;

private:
    bool burette_;
};

class BodyArrayTest : public BodyTest {
protected:
    void SetUp() override
    {
        BodyTest::SetUp();
        CountedBody::deleted = 0;
    }
};

TEST_F(BodyArrayTest, RemovalLeavesHolesThatAdditionsFill)
{
    BodyArray array(4);
    CountedBody a, b, c, d;
    array.add(&a);
    array.add(&b);
    array.add(&c);
    array.remove_at(1, false);
    EXPECT_EQ(array.count(), 3);
    EXPECT_EQ(array.get(1), nullptr);
    array.add(&d);
    EXPECT_EQ(array.index_of(&d), 1);
    array.clear(false);
}

TEST_F(BodyArrayTest, RemovingTheLastBodyTrimsTrailingHoles)
{
    BodyArray array(4);
    CountedBody a, hole1, hole2, b;
    for (CountedBody* body : {&a, &hole1, &hole2, &b})
        array.add(body);
    array.remove_at(1, false);
    array.remove_at(2, false);
    array.remove_at(3, false);
    EXPECT_EQ(array.count(), 1);
    array.remove_at(0, false);
    EXPECT_EQ(array.count(), 0);
}

TEST_F(BodyArrayTest, AddingAPresentBodyChangesNothingAlsoBehindAHole)
{
    BodyArray array(4);
    CountedBody a, b, c;
    array.add(&a);
    array.add(&b);
    array.add(&c);
    array.remove_at(0, false);
    array.add(&c);
    EXPECT_EQ(array.count(), 3);
    EXPECT_EQ(array.get(0), nullptr);
    EXPECT_EQ(array.index_of(&c), 2);
    array.clear(false);
}

TEST_F(BodyArrayTest, FullBufferDoubles)
{
    BodyArray array(1);
    CountedBody a, b, c;
    array.add(&a);
    array.add(&b);
    EXPECT_EQ(array.capacity(), 2);
    array.add(&c);
    EXPECT_EQ(array.capacity(), 4);
    EXPECT_EQ(array.get(2), &c);
    EXPECT_EQ(array.get(3), nullptr);
    array.clear(false);
}

TEST_F(BodyArrayTest, MisuseIsAnInternalError)
{
    BodyArray array(2);
    CountedBody a;
    array.add(&a);
    EXPECT_EQ(array.get(1), nullptr);
    EXPECT_FALSE(test_support::fatal_message([&] { array.get(2); }).empty());
    EXPECT_FALSE(test_support::fatal_message([&] { array.get(-1); }).empty());
    EXPECT_FALSE(test_support::fatal_message([&] { array.remove_at(1, false); }).empty());
    EXPECT_FALSE(test_support::fatal_message([&] { array.add(nullptr); }).empty());
    EXPECT_FALSE(test_support::fatal_message([&] { array.index_of(nullptr); }).empty());
    EXPECT_FALSE(test_support::fatal_message([] { BodyArray bad(0); }).empty());
    array.clear(false);
}

TEST_F(BodyArrayTest, ClearForgetsOrDeletes)
{
    BodyArray array(2);
    CountedBody kept;
    array.add(&kept);
    array.clear(false);
    EXPECT_EQ(array.count(), 0);
    EXPECT_EQ(CountedBody::deleted, 0);

    {
        BodyArray prototypes(4);
        prototypes.add(new CountedBody(body_initial | body_prototype));
        prototypes.add(new CountedBody(body_initial | body_prototype));
        prototypes.clear(true);
        EXPECT_EQ(prototypes.count(), 0);
        EXPECT_EQ(prototypes.capacity(), 4);
    }
    EXPECT_EQ(CountedBody::deleted, 2);
}

TEST_F(BodyArrayTest, ClearUnclampsAndErasesPlacedBodiesFromTheLastDown)
{
    FakeScene scene;
    auto* clamped = new CountedBody(body_placed | body_clamped);
    auto* loose = new CountedBody(body_placed);
    clamped->scene = loose->scene = &scene;
    {
        BodyArray bodies(4);
        bodies.add(clamped);
        bodies.add(loose);
        bodies.clear(true);
        EXPECT_EQ(CountedBody::deleted, 2);
    }
    EXPECT_EQ(scene.unclamped, (std::vector<const RigidBody*>{clamped}));
    EXPECT_EQ(scene.removed_rects, (std::vector<const RigidBody*>{loose, clamped}));
}

TEST_F(BodyArrayTest, DestructorDeletesWhatIsHeld)
{
    {
        BodyArray array(2);
        array.add(new CountedBody);
        array.add(new CountedBody);
        array.remove_at(0, true);
        EXPECT_EQ(CountedBody::deleted, 1);
    }
    EXPECT_EQ(CountedBody::deleted, 2);
}

TEST_F(BodyArrayTest, MoveToAnotherArray)
{
    BodyArray placed(2), lifted(2);
    CountedBody a, b;
    placed.add(&a);
    placed.add(&b);
    placed.move_to(&a, lifted);
    placed.move_to(&a, lifted);
    EXPECT_EQ(placed.index_of(&a), -1);
    EXPECT_EQ(lifted.index_of(&a), 0);
    EXPECT_EQ(lifted.count(), 1);
    placed.clear(false);
    lifted.clear(false);
}

TEST_F(BodyArrayTest, CondenserAndBurette)
{
    BodyArray array(2);
    CountedBody condenser(body_condenser), burette(body_initial, true);
    EXPECT_FALSE(array.contains_condenser());
    array.add(&condenser);
    EXPECT_TRUE(array.contains_condenser());
    EXPECT_FALSE(array.contains_burette());
    array.add(&burette);
    EXPECT_TRUE(array.contains_burette());
    array.clear(false);
}

TEST_F(BodyArrayTest, IteratorFiltersAndSkipsHoles)
{
    BodyArray array(4);
    CountedBody placed_faller(body_placed | body_falls), placed_only(body_placed),
        clamped(body_placed | body_falls | body_clamped), removed;
    for (CountedBody* body : {&placed_faller, &removed, &placed_only, &clamped})
        array.add(body);
    array.remove_at(1, false);

    auto walk = [&](std::uint32_t include, std::uint32_t exclude) {
        std::vector<RigidBody*> seen;
        BodyIterator it(array, include, exclude);
        while (RigidBody* body = it.next())
            seen.push_back(body);
        EXPECT_EQ(it.next(), nullptr);
        return seen;
    };
    EXPECT_EQ(walk(0, 0), (std::vector<RigidBody*>{&placed_faller, &placed_only, &clamped}));
    EXPECT_EQ(walk(0x202, 0), (std::vector<RigidBody*>{&placed_faller, &clamped}));
    EXPECT_EQ(walk(0x202, 0x100080), (std::vector<RigidBody*>{&placed_faller}));
    array.clear(false);
}

TEST_F(BodyArrayTest, IteratorSeesBodiesAddedBehindItsPosition)
{
    BodyArray array(1);
    CountedBody a, b;
    array.add(&a);
    BodyIterator it(array, 0, 0);
    EXPECT_EQ(it.next(), &a);
    array.add(&b);
    EXPECT_EQ(it.next(), &b);
    EXPECT_EQ(it.next(), nullptr);
    array.clear(false);
}

class BodyArrayArchiveTest : public BodyArrayTest {
protected:
    void SetUp() override
    {
        BodyArrayTest::SetUp();
        prototype = make_prototype("Beaker", one_square());
        loading_scene = &scene;
    }

    FakeScene scene;
    std::unique_ptr<RigidBody> prototype;
};

TEST_F(BodyArrayArchiveTest, RoundTripKeepsHolesAtTheirIndices)
{
    BodyArray stored(4);
    RigidBody* kept[2];
    for (int i = 0; i < 4; ++i) {
        auto body = prototype->clone(&scene);
        body->set_name("entry " + std::to_string(i));
        if (i == 0 || i == 2)
            kept[i / 2] = body.get();
        stored.add(body.release());
    }
    stored.remove_at(1, true);
    stored.remove_at(3, true);
    platform::ArchiveWriter out;
    write_body_array(out, stored);

    platform::ArchiveReader in(out.bytes());
    BodyArray loaded(1);
    read_body_array(in, loaded);
    EXPECT_EQ(loaded.count(), 3);
    EXPECT_EQ(loaded.capacity(), 4);
    ASSERT_NE(loaded.get(0), nullptr);
    EXPECT_EQ(loaded.get(1), nullptr);
    ASSERT_NE(loaded.get(2), nullptr);
    EXPECT_EQ(loaded.get(0)->entry_name, kept[0]->entry_name);
    EXPECT_EQ(loaded.get(2)->entry_name, kept[1]->entry_name);
    EXPECT_EQ(loaded.get(2)->scene, &scene);
}

TEST_F(BodyArrayArchiveTest, BadStoredCountsAreRefused)
{
    struct Case {
        std::int32_t count;
        std::int32_t capacity;
    } cases[] = {{2, 1}, {0, 0}, {-1, 4}, {0, 1 << 30}};
    for (const Case& c : cases) {
        platform::ArchiveWriter out;
        out.write_i32(c.count);
        out.write_i32(c.capacity);
        for (int i = 0; i < 4; ++i)
            out.write_object(nullptr);
        platform::ArchiveReader in(out.bytes());
        BodyArray loaded(1);
        EXPECT_THROW(read_body_array(in, loaded), platform::ArchiveError) << c.count << " " << c.capacity;
        EXPECT_EQ(loaded.count(), 0);
    }
}

}  // namespace
}  // namespace kernel::test
