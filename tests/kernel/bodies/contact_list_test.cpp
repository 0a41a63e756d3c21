// Contacts between bodies: resting relations, the walk, free directions,
// impact sounds, the weight on a pan, and the archive.

#include <gtest/gtest.h>

#include "kernel/bodies/contact_list.h"
#include "kernel/bodies/sound.h"
#include "motion_fixture.h"
#include "platform/archive.h"

namespace kernel::test {
namespace {

class ContactListTest : public MotionTest {
protected:
    Contact contact(const RigidBody& first, const RigidBody& second, int angle, Point2D point = {10, 10},
                    int second_edge = 0)
    {
        Contact c;
        c.first = {index(first), 0, 0};
        c.second = {index(second), 0, second_edge};
        c.point = point;
        c.side = 1;
        c.angle = angle;
        return c;
    }

    ContactList& contacts = scene.contact_list;
};

TEST_F(ContactListTest, AContactAboveMakesTheFirstBodyRestOnTheSecondUntilItIsRemoved)
{
    RigidBody& a = place(0, 20, 10, 10);
    RigidBody& b = place(0, 0, 10, 20);
    b.flags &= ~std::uint32_t{body_unsettled};
    contacts.add_contacts({contact(a, b, 1000)}, scene);
    EXPECT_TRUE(a.supports.contains(&b));
    EXPECT_TRUE(b.carried.contains(&a));
    EXPECT_FALSE(b.supports.contains(&a));

    contacts.remove_body(scene, index(a), -1);
    EXPECT_EQ(contacts.size(), 0);
    EXPECT_FALSE(a.supports.contains(&b));
    EXPECT_FALSE(b.carried.contains(&a));
    EXPECT_TRUE(b.flags & body_unsettled);
}

TEST_F(ContactListTest, SideBySideOrClampedBodiesDoNotRest)
{
    RigidBody& a = place(0, 20, 10, 10);
    RigidBody& b = place(0, 0, 10, 20);
    contacts.add_contacts({contact(a, b, 0, {1, 1}), contact(a, b, ANGLE_180, {2, 2})}, scene);
    EXPECT_TRUE(a.supports.empty());
    EXPECT_TRUE(b.supports.empty());
    a.flags |= body_clamped;
    contacts.add_contacts({contact(a, b, 1000, {3, 3})}, scene);
    EXPECT_TRUE(a.supports.empty());
    // The lower body, not clamped, rests on the upper through an angle below.
    contacts.add_contacts({contact(a, b, 4000, {4, 4})}, scene);
    EXPECT_TRUE(b.supports.contains(&a));
    EXPECT_EQ(contacts.size(), 4);
}

TEST_F(ContactListTest, ADuplicateContactIsDropped)
{
    RigidBody& a = place(0, 20, 10, 10);
    RigidBody& b = place(0, 0, 10, 20);
    contacts.add(contact(a, b, 1000));
    contacts.add(contact(a, b, 1200));
    contacts.add(contact(a, b, 1000, {11, 10}));
    EXPECT_EQ(contacts.size(), 2);
}

TEST_F(ContactListTest, TheWalkTurnsEachContactToFaceAwayFromTheWalkedBody)
{
    RigidBody& a = place(0, 20, 10, 10);
    RigidBody& b = place(0, 0, 10, 20);
    RigidBody& c = place(50, 0, 10, 20);
    contacts.add(contact(a, b, 1000));
    contacts.add(contact(b, c, 0));
    contacts.begin_walk(index(a));
    Contact* found = contacts.next_contact();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->second.body, index(a));
    EXPECT_EQ(found->first.body, index(b));
    EXPECT_EQ(int{found->angle}, 3880);
    EXPECT_EQ(found->side, 2);
    EXPECT_EQ(contacts.next_contact(), nullptr);
    // Walked from b, the stored contact turns back.
    contacts.begin_walk(index(b));
    found = contacts.next_contact();
    EXPECT_EQ(found->second.body, index(b));
    EXPECT_EQ(int{found->angle}, 1000);
    EXPECT_EQ(found->side, 1);
}

TEST_F(ContactListTest, FreeDirectionsOfAFloorAFloorAndAWallAndNoContacts)
{
    RigidBody& body = place(50, 20, 10, 10);
    RigidBody& floor = place(0, 0, 200, 20);
    RigidBody& wall = place(60, 20, 10, 50);
    EXPECT_EQ(contacts.free_directions(scene, index(body), nullptr), (FreeDirections{0, 5760}));
    contacts.add(contact(floor, body, ANGLE_270));
    EXPECT_EQ(contacts.free_directions(scene, index(body), nullptr), (FreeDirections{0, 2881}));
    contacts.add(contact(wall, body, 0, {60, 25}));
    EXPECT_EQ(contacts.free_directions(scene, index(body), nullptr), (FreeDirections{1440, 1441}));
    RigidBodyList ignore;
    ignore.add(&wall);
    EXPECT_EQ(contacts.free_directions(scene, index(body), &ignore), (FreeDirections{0, 2881}));
    // A ceiling as well leaves straight left; a wall there leaves nothing.
    contacts.add(contact(wall, body, ANGLE_90, {55, 30}));
    EXPECT_EQ(contacts.free_directions(scene, index(body), nullptr), (FreeDirections{2880, 1}));
    contacts.add(contact(wall, body, ANGLE_180, {50, 25}));
    EXPECT_EQ(contacts.free_directions(scene, index(body), nullptr), std::nullopt);
}

struct MoveSoundCase {
    int dy;
    bool wooden;
    const SoundEffect* sound;
    bool touched;
};

TEST_F(ContactListTest, ImpactLoudnessFollowsTheSizeOfTheMove)
{
    RigidBody& body = place(50, 20, 10, 10);
    RigidBody& floor = place(0, 0, 200, 20);
    contacts.add(contact(floor, body, ANGLE_270));
    RigidBodyList group;
    group.add(&body);
    const MoveSoundCase cases[] = {
        {-1, false, nullptr, false},      {-30, false, &snd_chinkq, false}, {-31, false, &snd_chink, true},
        {-30, true, &snd_glwoodq, false}, {-31, true, &snd_glwood, true},
    };
    for (const MoveSoundCase& c : cases) {
        scene.sounds.clear();
        floor.flags = c.wooden ? floor.flags | body_wooden : floor.flags & ~std::uint32_t{body_wooden};
        contacts.move_impact_sound(scene, group, 0, c.dy);
        if (c.sound)
            EXPECT_EQ(scene.sounds, (std::vector<const SoundEffect*>{c.sound})) << c.dy;
        else
            EXPECT_TRUE(scene.sounds.empty()) << c.dy;
    }
    // Moving away from the floor knocks nothing.
    scene.sounds.clear();
    contacts.move_impact_sound(scene, group, 0, 40);
    EXPECT_TRUE(scene.sounds.empty());
}

TEST_F(ContactListTest, AHardImpactMarksBothBodiesTouched)
{
    const std::string text = "Nprt 1\n" + square_part(0, 0, 20, "=Pat NULL\n=Col red") + body_tail();
    std::vector<RigidBody*> made;
    for (int i = 0; i < 2; ++i) {
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", text), chemistry::DataFile::Mode::strict);
        auto body = std::make_unique<RigidBody>(in);
        body->scene = &scene;
        body->flags |= body_placed;
        scene.placed.add(body.get());
        made.push_back(body.get());
        bodies.push_back(std::move(body));
    }
    contacts.add(contact(*made[1], *made[0], ANGLE_270));
    RigidBodyList group;
    group.add(made[0]);
    contacts.move_impact_sound(scene, group, 0, -31);
    EXPECT_EQ(made[0]->touched, 1);
    EXPECT_EQ(made[1]->touched, 1);
}

TEST_F(ContactListTest, ATurnKnocksByItsStepTimesTheLeverAndNeverAtThePivot)
{
    RigidBody& body = place(50, 20, 10, 10);
    RigidBody& floor = place(0, 0, 200, 20);
    // Below and to the right of the pivot: a clockwise turn presses into it.
    contacts.add(contact(floor, body, ANGLE_270, {60, 20}));
    contacts.add(contact(floor, body, ANGLE_270, {50, 20}));
    RigidBodyList group;
    group.add(&body);
    struct Case {
        int step;
        const SoundEffect* sound;
    };
    // Lever 10 + 0: 432 × 10 = 4320 is gentle, 2017 × 10 is hard.
    const Case cases[] = {{-431, nullptr}, {-432, &snd_chinkq}, {-2016, &snd_chinkq}, {-2017, &snd_chink}, {432, nullptr}};
    for (const Case& c : cases) {
        scene.sounds.clear();
        contacts.rotation_impact_sound(scene, group, {50, 20}, c.step);
        if (c.sound)
            EXPECT_EQ(scene.sounds, (std::vector<const SoundEffect*>{c.sound})) << c.step;
        else
            EXPECT_TRUE(scene.sounds.empty()) << c.step;
    }
}

TEST_F(ContactListTest, APanUnderAStackCarriesHalfOfABodyOnTwoSupportsAndAllOfOneOnOne)
{
    RigidBody& pan = place(0, 0, 50, 10, 100.0);
    RigidBody& other = place(60, 0, 50, 10, 100.0);
    RigidBody& a = place(30, 10, 50, 10, 40.0);
    RigidBody& b = place(40, 20, 10, 10, 6.0);
    contacts.add_contacts({contact(a, pan, ANGLE_90, {35, 10}, 2)}, scene);
    contacts.add_contacts({contact(a, other, ANGLE_90, {70, 10})}, scene);
    contacts.add_contacts({contact(b, a, ANGLE_90, {45, 20})}, scene);
    EXPECT_DOUBLE_EQ(contacts.load_on(scene, index(pan), 0, 2), 20.0 + 6.0);
    EXPECT_DOUBLE_EQ(contacts.load_on(scene, index(pan), 0, 3), 26.0) << "the edge before counts";
    EXPECT_DOUBLE_EQ(contacts.load_on(scene, index(pan), 0, 1), 0.0);
    EXPECT_DOUBLE_EQ(contacts.load_on(scene, -1, 0, 2), -1.0);
}

TEST_F(ContactListTest, APanCountsAtMostTenBodies)
{
    RigidBody& pan = place(0, 0, 200, 10, 100.0);
    for (int i = 0; i < 12; ++i) {
        RigidBody& weight = place(i * 15, 10, 10, 10, 1.0);
        contacts.add_contacts({contact(weight, pan, ANGLE_90, {i * 15 + 5, 10})}, scene);
    }
    EXPECT_DOUBLE_EQ(contacts.load_on(scene, index(pan), 0, 0), 10.0);
}

TEST_F(ContactListTest, TheFirstOutsideContactSkipsTheGroupAndBodiesWithoutParts)
{
    RigidBody& a = place(0, 20, 10, 10);
    RigidBody& b = place(0, 30, 10, 10);
    RigidBody& c = place(0, 0, 10, 20);
    contacts.add(contact(b, a, 1000));
    contacts.add(contact(c, b, 1000));
    RigidBodyList group;
    group.add(&a);
    group.add(&b);
    EXPECT_EQ(contacts.first_outside_contact(scene, group), &c);
    b.flags |= body_without_parts;
    EXPECT_EQ(contacts.first_outside_contact(scene, group), nullptr);
}

TEST_F(ContactListTest, RoundTripsThroughTheArchive)
{
    RigidBody& a = place(0, 20, 10, 10);
    RigidBody& b = place(0, 0, 10, 20);
    Contact stored = contact(a, b, 1000, {-20000, 300});
    stored.spare_a = 7;
    stored.spare_b = -3;
    contacts.add(stored);
    contacts.add(contact(b, a, 5759));
    contacts.iterator_index = 1;
    platform::ArchiveWriter out;
    contacts.store(out);
    ContactList loaded;
    platform::ArchiveReader in(out.bytes());
    loaded.load(in);
    ASSERT_EQ(loaded.size(), 2);
    const Contact& first = loaded.at(0);
    EXPECT_EQ(first.first, stored.first);
    EXPECT_EQ(first.second, stored.second);
    EXPECT_EQ(first.point, stored.point);
    EXPECT_EQ(first.side, 1);
    EXPECT_EQ(int{first.angle}, 1000);
    EXPECT_EQ(first.spare_a, 7);
    EXPECT_EQ(first.spare_b, -3);
    EXPECT_EQ(loaded.iterator_index, 1);
    EXPECT_TRUE(in.at_end());
}

TEST_F(ContactListTest, ADamagedListIsRefusedAndTheOldOneKept)
{
    RigidBody& a = place(0, 20, 10, 10);
    RigidBody& b = place(0, 0, 10, 20);
    contacts.add(contact(a, b, 1000));
    platform::ArchiveWriter good;
    contacts.store(good);

    struct Case {
        const char* what;
        std::vector<std::byte> bytes;
    };
    auto patched = [&](std::size_t at, std::int32_t v) {
        std::vector<std::byte> bytes = good.bytes();
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<std::byte>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return bytes;
    };
    std::vector<std::byte> truncated = good.bytes();
    truncated.resize(truncated.size() - 3);
    const std::size_t angle_at = good.bytes().size() - 12;
    const Case cases[] = {
        {"size beyond the data", patched(0, 1000000)},
        {"negative size", patched(0, -1)},
        {"walk position past the end", patched(4, 2)},
        {"body index below -1", patched(20, -7)},
        {"angle outside a turn", patched(angle_at, 5760)},
        {"truncated", truncated},
    };
    for (const Case& c : cases) {
        ContactList loaded;
        loaded.add(contact(b, a, 42));
        platform::ArchiveReader in(c.bytes);
        EXPECT_THROW(loaded.load(in), platform::ArchiveError) << c.what;
        ASSERT_EQ(loaded.size(), 1) << c.what;
        EXPECT_EQ(int{loaded.at(0).angle}, 42) << c.what;
    }
}

}  // namespace
}  // namespace kernel::test
