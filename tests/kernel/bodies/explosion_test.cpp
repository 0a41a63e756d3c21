// Explosions (frames, blast, push and spin, the archive), the burning flame
// band, the stream texture and the general random generator.

#include <algorithm>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "body_fixture.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/named_objects.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/bodies/burning.h"
#include "kernel/bodies/explosion.h"
#include "kernel/geometry/random_below.h"
#include "kernel/geometry/random_int.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scheduler/scene_actions.h"
#include "kernel/image/stream_noise.h"
#include "scene_fixture.h"

namespace {

using kernel::Explosion;
using kernel::RigidBody;

TEST(RandomInt, StartsFromItsFixedValues)
{
    kernel::reset_random_int();
    EXPECT_EQ(kernel::random_int(7), 2);
    EXPECT_EQ(kernel::random_int(1440), 991);
    kernel::reset_random_int();
}

TEST(StreamNoise, SpeckRunIsPlainAndANewColourRecoloursOneKeyedRun)
{
    kernel::reset_random_below();
    kernel::StreamNoise noise;
    const auto plain = noise.give_run(kernel::StreamNoise::speck_colour, 40);
    ASSERT_EQ(plain.size(), 40u);
    EXPECT_TRUE(std::all_of(plain.begin(), plain.end(), [](std::uint8_t b) { return b == 3; }));

    // Four colours take the four keyed runs; a fifth recolours one of them,
    // keeping its specks.
    for (std::uint8_t c : {10, 11, 12, 13})
        noise.give_run(c, 10);
    const auto fifth = noise.give_run(14, 998);
    ASSERT_EQ(fifth.size(), 998u);
    EXPECT_TRUE(std::all_of(fifth.begin(), fifth.end(), [](std::uint8_t b) { return b == 14 || b == 3; }));
    EXPECT_TRUE(std::any_of(fifth.begin(), fifth.end(), [](std::uint8_t b) { return b == 3; }));
}

TEST(StreamNoise, ARunAsLongAsTheTextureOrLongerStaysInsideIt)
{
    kernel::StreamNoise noise;
    EXPECT_EQ(noise.give_run(20, 999).size(), 999u);
    EXPECT_EQ(noise.give_run(20, 5000).size(), 1000u);
    EXPECT_EQ(noise.give_run(3, 5000).size(), 1000u);
}

// Records the pushes of a blast.
struct PushServices : kernel::ApparatusServices {
    struct Push {
        RigidBody* body;
        int dx, dy;
    };
    void try_move(RigidBody& body, int dx, int dy) override { pushes.push_back({&body, dx, dy}); }
    std::vector<Push> pushes;
};

class ExplosionTest : public test_support::SceneTest {
protected:
    ExplosionTest()
    {
        chemistry::add_named_object("red", chemistry::NamedKind::colour, chemistry::colour_value(0x0000FF));
        previous = kernel::set_apparatus_services(&services);
        chemistry::DataFile shape(
            chemistry::DataSource::in_memory("min.kmf", kernel::test::square_part(0, 0, 30, "=BlastCentre 15 15") + "End\n"),
            chemistry::DataFile::Mode::strict);
        Explosion::read_shape(shape);
        chemistry::DataFile in(chemistry::DataSource::in_memory(
                                   "min.kmf", "Nprt 1\n" + kernel::test::square_part(0, 0, 20, "=Pat NULL\n=Col red") +
                                                  kernel::test::body_tail() + "End\n"),
                               chemistry::DataFile::Mode::strict);
        prototype = std::make_unique<RigidBody>(in);
        prototype->name = "Box";
        prototype->flags |= kernel::body_prototype;
        chemistry::add_named_object("Box", chemistry::NamedKind::prototype, chemistry::borrowed_value(prototype.get()));
    }
    ~ExplosionTest() override
    {
        scene.destroy_all();
        Explosion::free_shape();
        kernel::set_apparatus_services(previous);
        chemistry::free_named_objects();
    }

    // A 20-pixel box with its lower-left corner at (x, y), centre (x + 10, y + 10).
    RigidBody* place(int x, int y)
    {
        auto* body = new RigidBody(&scene, *prototype);
        body->flags |= kernel::body_placed;
        body->set_position(x, y, 0);
        scene.bodies().add(body);
        return body;
    }

    // Frames until the explosion is over, the blast included.
    static int run(Explosion& explosion)
    {
        int frames = 1;
        while (explosion.animate())
            ++frames;
        return frames;
    }

    PushServices services;
    kernel::ApparatusServices* previous = nullptr;
    std::unique_ptr<RigidBody> prototype;
};

TEST_F(ExplosionTest, NoShapeOrNoKnownKindMakesNoExplosion)
{
    RigidBody* body = place(20, 100);
    EXPECT_EQ(Explosion::create(scene, *body, 3), nullptr);
    EXPECT_EQ(Explosion::create(scene, *body, -1), nullptr);
    Explosion::free_shape();
    EXPECT_EQ(Explosion::create(scene, *body, 0), nullptr);
}

TEST_F(ExplosionTest, SmallBlastPushesNearBodiesAndLeavesFarOnesAndTheBody)
{
    RigidBody* exploding = place(20, 100);
    RigidBody* near = place(120, 100);
    place(260, 100);
    auto explosion = Explosion::create(scene, *exploding, 0);
    ASSERT_NE(explosion, nullptr);
    EXPECT_EQ(scene.give_sound_player()->current_sound(), &kernel::snd_tinybang);
    EXPECT_EQ(run(*explosion), 7);
    // 320000 / 160² = 12 pixels straight away from the centre; 240 pixels
    // off, 320000 / 300² = 3 is no push. The exploding body stays, and being
    // at the centre it is thrown too.
    ASSERT_EQ(services.pushes.size(), 2u);
    EXPECT_EQ(services.pushes[0].body, exploding);
    EXPECT_EQ(services.pushes[1].body, near);
    EXPECT_EQ(services.pushes[1].dx, 12);
    EXPECT_EQ(services.pushes[1].dy, 0);
    EXPECT_EQ(scene.bodies().count(), 3);
}

TEST_F(ExplosionTest, ClampedAttachedAndHeldBodiesAreNeverPushed)
{
    RigidBody* exploding = place(20, 100);
    place(60, 100)->flags |= kernel::body_clamped;
    place(60, 130)->flags |= kernel::body_attached;
    scene.current = place(60, 70);
    auto explosion = Explosion::create(scene, *exploding, 0);
    ASSERT_NE(explosion, nullptr);
    run(*explosion);
    // The exploding body itself is the only one pushed (it lies at the centre).
    ASSERT_EQ(services.pushes.size(), 1u);
    EXPECT_EQ(services.pushes[0].body, exploding);
    EXPECT_EQ(scene.current_body(), nullptr);
}

TEST_F(ExplosionTest, StrongKindsRemoveTheBodyBeforeTheirBlast)
{
    for (int kind : {1, 2}) {
        RigidBody* exploding = place(20, 100);
        auto explosion = Explosion::create(scene, *exploding, kind);
        ASSERT_NE(explosion, nullptr);
        EXPECT_EQ(run(*explosion), 7);
        EXPECT_EQ(scene.body_index(*exploding), -1) << kind;
        EXPECT_EQ(explosion->body, nullptr);
    }
}

TEST_F(ExplosionTest, AFrameActionWritesItsExplosionAndReadsBackTheSameFrame)
{
    RigidBody* exploding = place(20, 100);
    auto explosion = Explosion::create(scene, *exploding, 1);
    ASSERT_NE(explosion, nullptr);
    explosion->animate();
    explosion->animate();
    kernel::Animate_Explosion action(std::move(explosion));
    platform::ArchiveWriter out;
    out.write_object(&action);

    kernel::loading_scene = &scene;
    platform::ArchiveReader in(out.bytes());
    auto read = in.take_object<kernel::Animate_Explosion>();
    kernel::loading_scene = nullptr;
    ASSERT_NE(read->explosion, nullptr);
    EXPECT_EQ(read->explosion->frame, 1);
    EXPECT_EQ(read->explosion->kind, 1);
    EXPECT_DOUBLE_EQ(read->explosion->factor, 3.0);
    EXPECT_TRUE(action.refers_to(*exploding));
}

TEST_F(ExplosionTest, DamagedExplosionsAreRefused)
{
    RigidBody* exploding = place(20, 100);
    struct Damage {
        int kind, stages, frames_per_stage, frame;
    };
    for (const Damage& d : {Damage{3, 2, 2, 0}, Damage{0, 2, 0, 0}, Damage{0, 0, 2, 0}, Damage{0, 2, 2, 6}}) {
        auto explosion = Explosion::create(scene, *exploding, 0);
        explosion->kind = d.kind;
        explosion->stages = d.stages;
        explosion->frames_per_stage = d.frames_per_stage;
        explosion->frame = d.frame;
        platform::ArchiveWriter out;
        out.write_object(explosion.get());
        kernel::loading_scene = &scene;
        platform::ArchiveReader in(out.bytes());
        EXPECT_THROW(in.take_object<Explosion>(), platform::ArchiveError) << d.kind << d.frames_per_stage;
        kernel::loading_scene = nullptr;
    }
}

class BurningTest : public test_support::SceneTest {};

TEST_F(BurningTest, NegativeHeightsKeepThePreviousOnes)
{
    kernel::Burning burning(&scene);
    burning.set_line({10, 20}, {50, 30}, 5, 6, 8, 4);
    burning.set_line({10, 20}, {50, 30}, 5, 6, -1, -1);
    EXPECT_EQ(burning.flame_height, 8);
    EXPECT_EQ(burning.taper_height, 4);
    // From the lower left end up to the right end: 10 / 41 of a pixel a column.
    EXPECT_EQ(burning.left_height, 0);
    EXPECT_EQ(static_cast<int>(burning.slope), 10 * 65536 / 41);
    EXPECT_EQ(burning.give_rect(), (kernel::BoundingBox{10, 20, 51, 42}));
}

TEST_F(BurningTest, FlamesShowOnlyWhileRunningWithRoomToFlicker)
{
    struct Case {
        int flame_height;
        int pause;
        bool drawn;
    };
    for (const Case& c : {Case{0, 0, false}, Case{1, 0, false}, Case{2, 0, false}, Case{3, 0, true},
                          Case{10, 0, true}, Case{10, kernel::pause_user, false}}) {
        kernel::IndexedImage image(lab_width, lab_height, 219, false);
        hooks.flags().pause_mask = c.pause;
        kernel::Burning burning(&scene);
        burning.set_line({10, 20}, {50, 20}, 5, 6, c.flame_height, 0);
        burning.draw(image);
        const auto& data = image.pixels().data;
        EXPECT_EQ(std::any_of(data.begin(), data.end(), [](std::uint8_t b) { return b == 5 || b == 6; }), c.drawn)
            << c.flame_height << " " << c.pause;
    }
    hooks.flags().pause_mask = 0;
}

}  // namespace
