// The gas syringe: its plunger following the volume (sliding, popping out,
// lost), the barrel's reading, a file round trip, and the syringe and its
// plunger leaving the laboratory while the other stays.

#include "apparatus/plumbing/syringe.h"

#include <gtest/gtest.h>

#include "apparatus/contents/gas.h"
#include "apparatus/vessels/neck_vessel.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_array.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"

namespace apparatus::test {
namespace {

// Drives a placed syringe through changes of gas volume and checks three things that must agree:
// the plunger's pixel offset, the text on the barrel and the links between the two bodies. The
// helpers build the scene: syringe() places a syringe with its plunger, flask() a flask with a gas
// space, and plugged() joins them at the neck. Changes go in through move_plunger(), directly or
// by way of the flask's syringe pointer. Later tests delete one body, or store and load the scene,
// and check that no pointer to a departed body is left behind.
class Syringes : public ApparatusLab {
protected:
    Syringe& syringe(int x = 200, int y = 500)
    {
        auto* s = dynamic_cast<Syringe*>(session->place("syringe", x, y, 0));
        EXPECT_NE(s, nullptr);
        EXPECT_NE(s->plunger(), nullptr);
        return *s;
    }
    NeckVessel& flask()
    {
        auto* neck = dynamic_cast<NeckVessel*>(&place("conical_flask", 400, 120));
        session->add_gas_space(*neck);
        return *neck;
    }
    // Shifts the syringe so that its plug point lies exactly on the flask's neck before try_plug()
    // is asked to join them. The expectation inside the helper reports a failed plug here and not
    // in a later check.
    Syringe& plugged(NeckVessel& f)
    {
        Syringe& s = syringe();
        const kernel::Point2D n = f.give_neck();
        s.move_by(n.x - s.plug_point.x, n.y - s.plug_point.y);
        kernel::BoundingBox area = s.bounds;
        EXPECT_TRUE(s.try_plug(false, false, area));
        return s;
    }
    int body_count()
    {
        int n = 0;
        for (auto walk = session->scene().iterate(0, 0); walk.next();)
            ++n;
        return n;
    }
};

TEST_F(Syringes, ThePlungerFollowsTheVolumeAndTheBarrelReadsIt)
{
    struct Case {
        std::vector<double> changes;
        int offset;
        const char* reading;
    };
    // Offsets fit 0.84 pixel per cm³ of the summed volume, cut towards zero: 100 gives 84, 10
    // gives 8.4 and so 8, 1.8 gives 1.51 and still 1. The reading rounds to a tenth instead, so
    // 10.08 shows as 10.1.
    const Case cases[] = {
        {{10.0}, 8, "10.0cm"},
        {{5.0}, 4, " 5.0cm"},
        // Less than a pixel at a time still adds up.
        {{0.5, 0.5, 0.5}, 1, " 1.5cm"},
        // The plunger stays within its pixel, the barrel reads the new tenth.
        {{1.5, 0.3}, 1, " 1.8cm"},
        {{10.0, 0.04, 0.04}, 8, "10.1cm"},
        {{100.0}, 84, "100.0cm"},
        // Gas taken back: the plunger goes in, the scale stops at nought.
        {{-5.0}, -4, " 0.0cm"},
    };
    for (const Case& c : cases) {
        // Volume accumulates in a syringe, so each case starts in a new laboratory with the
        // plunger at its starting place.
        session = std::make_unique<qvlab::SceneSession>();
        Syringe& s = syringe();
        Plunger& p = *s.plunger();
        const int x0 = p.bounds.min_x;
        for (double change : c.changes)
            s.move_plunger(change);
        EXPECT_EQ(s.plunger_offset, c.offset) << c.reading;
        EXPECT_EQ(p.bounds.min_x - x0, c.offset) << c.reading;
        EXPECT_EQ(s.reading, c.reading);
        EXPECT_EQ(p.parent, &s);
    }
}

TEST_F(Syringes, PastTheEndThePlungerPopsOutOrIsLost)
{
    Syringe& s = syringe();
    Plunger& p = *s.plunger();
    s.move_plunger(100.0);
    const int x = p.bounds.min_x;
    // Short of a whole pixel the plunger stays in.
    s.move_plunger(1.0);
    ASSERT_NE(s.plunger(), nullptr);
    // The total is now 102, which at 0.84 pixel per cm³ makes 85 whole pixels, one past the 84
    // reached at 100. At 101 it was 84.84, still 84, so the plunger held.
    s.move_plunger(1.0);
    EXPECT_EQ(s.plunger(), nullptr);
    EXPECT_EQ(p.parent, nullptr);
    EXPECT_EQ(p.syringe(), nullptr);
    EXPECT_EQ(p.bounds.min_x - x, Syringe::pop_distance);
    EXPECT_TRUE(p.flags & kernel::body_unsettled);
    EXPECT_TRUE(p.flags & kernel::body_pickable);
    EXPECT_EQ(s.reading, "100.0cm");
    // Without its plunger the syringe records nothing more.
    s.move_plunger(5.0);
    // 100 + 1 + 1 were recorded, the last of them while the plunger popped out; the 5 that came
    // afterwards was not.
    EXPECT_DOUBLE_EQ(s.volume, 102.0);

    session = std::make_unique<qvlab::SceneSession>();
    Syringe& t = syringe();
    t.move_plunger(90.0);
    const int bodies = body_count();
    // One change of this size past the end removes the plunger from the scene instead of laying it
    // beside the syringe, so the body count falls by one.
    t.move_plunger(Syringe::losing_change);
    EXPECT_EQ(t.plunger(), nullptr);
    EXPECT_EQ(body_count(), bodies - 1);
}

TEST_F(Syringes, APlungerSlidingIntoAnotherBodyIsLost)
{
    Syringe& s = syringe();
    const kernel::BoundingBox rod = s.plunger()->bounds;
    // The beaker overlaps the plunger's right end from the start. Overlap alone therefore does not
    // lose the plunger: it survives the inward move and goes only when it slides outwards.
    const kernel::RigidBody* beaker = session->place("beaker_100", rod.max_x - 4, rod.min_y - 20, 0);
    ASSERT_TRUE(beaker->bounds.overlaps(rod));
    const int bodies = body_count();
    s.move_plunger(-5.0);
    ASSERT_NE(s.plunger(), nullptr) << "going in, the plunger stays";
    s.move_plunger(10.0);
    EXPECT_EQ(s.plunger(), nullptr);
    EXPECT_EQ(body_count(), bodies - 1);
}

TEST_F(Syringes, PluggedTheSyringeTakesTheVesselsGasChanges)
{
    NeckVessel& f = flask();
    Syringe& s = plugged(f);
    EXPECT_EQ(f.syringe, &s);
    EXPECT_TRUE(f.is_sealed());
    EXPECT_EQ(s.give_pipe_target(kernel::Stub{}).type, kernel::sfd_none);
}

TEST_F(Syringes, ADeletedPlungerLeavesTheSyringeWithNone)
{
    NeckVessel& f = flask();
    Syringe& s = plugged(f);
    s.plunger()->remove_from_lab();
    EXPECT_EQ(s.plunger(), nullptr);
    // The flask's gas changing reaches a syringe without a plunger.
    f.syringe->move_plunger(5.0);
    EXPECT_EQ(s.plunger_offset, 0);
}

TEST_F(Syringes, ADeletedPluggedSyringeUnsealsTheFlaskAndGivesItsRoomBack)
{
    NeckVessel& f = flask();
    const double capacity = f.capacity;
    Syringe& s = plugged(f);
    Plunger& p = *s.plunger();
    // Counted with the syringe, its plunger and the flask all present, so a fall of one shows that
    // the plunger outlives its syringe.
    const int bodies = body_count();
    s.remove_from_lab();
    EXPECT_EQ(body_count(), bodies - 1);
    EXPECT_EQ(p.syringe(), nullptr);
    EXPECT_EQ(p.parent, nullptr);
    EXPECT_EQ(f.syringe, nullptr);
    EXPECT_EQ(f.neck_plug, nullptr);
    EXPECT_FALSE(f.is_sealed());
    EXPECT_DOUBLE_EQ(f.capacity, capacity);
}

TEST_F(Syringes, ARoundTripKeepsTheVolumeThePlungerAndThePlug)
{
    NeckVessel& f = flask();
    Syringe& s = plugged(f);
    s.move_plunger(12.5);
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    Syringe* read = nullptr;
    // The syringe's id after loading is not assumed; the scan stops at the first body that casts
    // to a Syringe.
    for (int id = 0; id < 40 && !read; ++id)
        read = dynamic_cast<Syringe*>(session->body(id));
    ASSERT_NE(read, nullptr);
    EXPECT_DOUBLE_EQ(read->volume, 12.5);
    EXPECT_EQ(read->plunger_offset, 10);
    ASSERT_NE(read->plunger(), nullptr);
    // The loaded plunger and flask must point at the loaded syringe, not at the one stored.
    EXPECT_EQ(read->plunger()->syringe(), read);
    ASSERT_NE(read->plugged(), nullptr);
    EXPECT_EQ(read->plugged()->syringe, read);
    read->plunger()->remove_from_lab();
    EXPECT_EQ(read->plunger(), nullptr);
}

TEST_F(Syringes, AClonedSyringeStartsWithoutAPlunger)
{
    const auto* prototype = dynamic_cast<const Syringe*>(qvlab::SceneSession::prototype("syringe"));
    ASSERT_NE(prototype, nullptr);
    EXPECT_EQ(prototype->is_syringe, 1);
    EXPECT_TRUE(prototype->flags & kernel::body_syringe);
    EXPECT_FALSE(prototype->flags & kernel::body_rotatable);
    EXPECT_EQ(prototype->give_stub_count(), 0);
    std::unique_ptr<kernel::RigidBody> copy = prototype->clone(&session->scene());
    EXPECT_EQ(static_cast<Syringe&>(*copy).plunger(), nullptr);
    EXPECT_DOUBLE_EQ(qvlab::SceneSession::prototype("plunger")->mass, 0.0);
}

}  // namespace
}  // namespace apparatus::test
