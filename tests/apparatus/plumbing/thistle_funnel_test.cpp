// The thistle funnel: its stem on a stub, its pour, and its files.

#include "apparatus/plumbing/thistle_funnel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apparatus/contents/incomp.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/vessels/neck_vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/connections/stubs.h"
#include "platform/archive.h"
#include "plumbing_fixture.h"
#include "support/fatal_message.h"

namespace apparatus::test {
namespace {

// Checks a funnel alone and joined to a spigot's stub. The fixture's funnel() places one and fills
// it with this salt water, about 20 cm³. click() empties it only when it is clamped, and pick() on
// a carried funnel puts it down and may connect its stem. A connection is held on both sides, by
// the funnel's link and by the spigot's, so the tests look at both after connecting, deleting and
// loading.
const std::string salt_water = "SChem\n=Temp 25\n=Spec H2O[l] 20\n=Spec Na+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n";

class Funnels : public ApparatusLab {
protected:
    ThistleFunnel& funnel(int x = 300, int y = 300)
    {
        auto* made = dynamic_cast<ThistleFunnel*>(session->place("thistle", x, y, 0));
        EXPECT_NE(made, nullptr);
        fill(*made, *mixture(salt_water));
        return *made;
    }
};

TEST_F(Funnels, OnlyOneStubMakesAFunnel)
{
    const std::string vessel = "=HCL 0.01\n=Cap 60\n=Backscale 0\nNOpn 0\n";
    EXPECT_THAT(test_support::fatal_message([&] {
                    read_prototype<ThistleFunnel>(plain_body + vessel +
                                                  "NStubs 2\n=Stub 0 0 0 Pipe\n=Stub 5 0 0 Pipe\n=LowPoint 2 2\n");
                }),
                testing::HasSubstr("Thistle funnel must include one stub"));
    // The keyword is written in small letters here and as LowPoint above; the reader must accept
    // this spelling too.
    const auto made =
        read_prototype<ThistleFunnel>(plain_body + vessel + "NStubs 1\n=Stub 0 0 0 Pipe\n=lowpoint 22 4\n");
    EXPECT_EQ(made->low_point, (kernel::Point2D{22, 4}));
    EXPECT_TRUE(made->flags & kernel::body_pipe_ends);
}

TEST_F(Funnels, AFreeFunnelsClickIsTheBodysOwn)
{
    ThistleFunnel& f = funnel();
    // The funnel is not clamped, so the click must leave all of its 20 cm³ in place.
    f.click(0, 320, 350, 0);
    ASSERT_NE(f.incomp_contents(), nullptr);
    EXPECT_NEAR(f.incomp_contents()->give_stuff()->volume, 20.0, 0.01);
}

TEST_F(Funnels, AClampedFunnelPoursItsWholeLiquidOutOfItsStemOnce)
{
    ThistleFunnel& f = funnel();
    // Clamping is the only difference from the free funnel's test; with it the same click empties
    // the funnel.
    f.clamp(kernel::silent_clamp);
    f.click(0, 320, 350, 0);
    EXPECT_EQ(f.incomp_contents(), nullptr);
    // Emptied, the next click is an ordinary one.
    f.click(0, 320, 350, 0);
    EXPECT_EQ(f.incomp_contents(), nullptr);
}

TEST_F(Funnels, PutDownOnASpigotsStubItConnectsAndRestsThere)
{
    auto& flask = dynamic_cast<NeckVessel&>(place("conical_flask", 400));
    session->add_gas_space(flask);
    auto* spigot = dynamic_cast<Spigot*>(session->place("spigot$SS", 200, 500, 0));
    // The spigot is moved until its plug point meets the flask's neck, since try_plug() joins them
    // where they stand.
    spigot->move_by(flask.give_neck().x - spigot->plug_point.x, flask.give_neck().y - spigot->plug_point.y);
    kernel::BoundingBox area = spigot->bounds;
    ASSERT_TRUE(spigot->try_plug(false, false, area));
    const kernel::Point2D stub = spigot->give_stub(0).position;
    // The funnel's low point lies 22 pixels from its left edge, so this places it in the same
    // column as the spigot's stub.
    ThistleFunnel& f = funnel(stub.x - 22, stub.y);
    // The flag stands in for an earlier pick-up: the next pick() then puts the funnel down, and
    // that is when it looks for a stub.
    f.flags |= kernel::body_carried;
    f.pick(0, stub.x, stub.y + 50, 0);
    ASSERT_NE(f.give_stub(0).connection, nullptr);
    EXPECT_EQ(f.parent, spigot);
    // The two links must name each other, since each side finds its neighbour through its own.
    EXPECT_TRUE(f.link(0).equals(kernel::SFD(kernel::sfd_spigot_end_0, spigot)));
    EXPECT_TRUE(spigot->link(0).equals(kernel::SFD(kernel::sfd_thistle_funnel, &f)));

    // Deleting the connected funnel leaves the spigot's end free.
    f.remove_from_lab();
    EXPECT_TRUE(spigot->link(0).is_none());
    EXPECT_EQ(spigot->give_stub(0).connection, nullptr);
}

TEST_F(Funnels, ARoundTripKeepsTheLinkAndDeletingTheFunnelTakesItsPipe)
{
    auto& flask = dynamic_cast<NeckVessel&>(place("conical_flask", 400));
    session->add_gas_space(flask);
    auto* spigot = dynamic_cast<Spigot*>(session->place("spigot$SS", 200, 500, 0));
    spigot->move_by(flask.give_neck().x - spigot->plug_point.x, flask.give_neck().y - spigot->plug_point.y);
    kernel::BoundingBox area = spigot->bounds;
    ASSERT_TRUE(spigot->try_plug(false, false, area));
    const kernel::Point2D stub = spigot->give_stub(0).position;
    ThistleFunnel& f = funnel(stub.x - 22, stub.y);
    // As if already picked up, so that the pick() below puts the funnel down on the stub.
    f.flags |= kernel::body_carried;
    f.pick(0, stub.x, stub.y + 50, 0);
    ASSERT_NE(f.give_stub(0).connection, nullptr);

    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    ThistleFunnel* read = nullptr;
    // Ids are tried in turn until one casts to a funnel, so the test does not depend on the order
    // of loading.
    for (int id = 0; id < 10 && !read; ++id)
        read = dynamic_cast<ThistleFunnel*>(session->body(id));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->link(0).type, kernel::sfd_spigot_end_0);
    EXPECT_EQ(read->low_point, (kernel::Point2D{22, 4}));

    // The spigot is reached through the loaded link, which also proves that the link's target was
    // restored as a live body.
    auto* read_spigot = dynamic_cast<Spigot*>(read->link(0).target);
    ASSERT_NE(read_spigot, nullptr);
    // Counted after loading and before the deletion, so that a drop can only come from removing
    // the funnel.
    const std::size_t lines = session->scene().foreground_objects().size();
    read->remove_from_lab();
    EXPECT_TRUE(read_spigot->link(0).is_none());
    EXPECT_EQ(read_spigot->give_stub(0).connection, nullptr);
    EXPECT_LT(session->scene().foreground_objects().size(), lines) << "the pipe's rubber line goes with it";
}

}  // namespace
}  // namespace apparatus::test
