// The pipe outlets: what their prototypes must hold, their clones' links, and
// what reaches a vessel through them.

#include "apparatus/plumbing/glass_tube.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "apparatus/contents/incomp.h"
#include "apparatus/plumbing/tap.h"
#include "apparatus/plumbing/thistle_funnel.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/mixture/toolbox_reagents.h"
#include "chemistry/species/species.h"
#include "plumbing_fixture.h"
#include "support/fatal_message.h"

namespace apparatus::test {
namespace {

// Adds nothing to ApparatusLab. Prototypes read from text blocks belong to the test itself, while
// bodies that are placed belong to the session.
class PipeOutlets : public ApparatusLab {};

TEST_F(PipeOutlets, AGlassTubeStartsUnlinkedAnInnerPipeKeepsItsLink)
{
    // Each block breaks one count and keeps the other right: one stub with two ends, then no stub
    // with one end. A check on only one of the counts would let one of them through.
    const std::string refused[] = {"NStubs 1\n=Stub 0 0 0 Pipe\nNBEnds 2\n=BEnd 1 1\n=BEnd 2 2\n",
                                   "NStubs 0\nNBEnds 1\n=BEnd 1 1\n"};
    for (const std::string& tail : refused) {
        EXPECT_THAT(test_support::fatal_message([&] { read_prototype<GlassTube>(plain_body + tail); }),
                    testing::HasSubstr("Must include one stub and one business end"));
        EXPECT_THAT(test_support::fatal_message([&] { read_prototype<InnerPipe>(plain_body + tail); }),
                    testing::HasSubstr("Must include one stub and one business end"));
    }
    auto tube = read_prototype<GlassTube>(plain_body + "NStubs 1\n=Stub 0 0 0 Pipe\nNBEnds 1\n=BEnd 1 1\n");
    auto inner = read_prototype<InnerPipe>(plain_body + "NStubs 1\n=Stub 0 0 0 Pipe\nNBEnds 1\n=BEnd 1 1\n");
    auto& f = dynamic_cast<ThistleFunnel&>(*session->place("thistle", 300, 300, 0));
    // Both prototypes get the same link, so any difference between the clones comes from the
    // class's own cloning.
    tube->link(0) = kernel::SFD(kernel::sfd_thistle_funnel, &f);
    inner->link(0) = kernel::SFD(kernel::sfd_thistle_funnel, &f);
    const auto tube_clone = tube->clone(&session->scene());
    EXPECT_TRUE(dynamic_cast<GlassTube&>(*tube_clone).link(0).is_none());
    const auto inner_clone = inner->clone(&session->scene());
    EXPECT_TRUE(dynamic_cast<InnerPipe&>(*inner_clone).link(0).equals(kernel::SFD(kernel::sfd_thistle_funnel, &f)));
    // The target's type must match the class of the pipe, even though both were read from the same
    // block.
    EXPECT_EQ(tube->give_pipe_target(tube->give_stub(0)).type, kernel::sfd_glass_tube);
    EXPECT_EQ(inner->give_pipe_target(inner->give_stub(0)).type, kernel::sfd_inner_pipe);
    // The links were set by hand, so they are cleared by hand before the pipes are destroyed. The
    // clone of the glass tube is left out because its link is already none.
    for (kernel::PipeEnds* ends : {static_cast<kernel::PipeEnds*>(tube.get()), static_cast<kernel::PipeEnds*>(inner.get()),
                                   static_cast<kernel::PipeEnds*>(dynamic_cast<InnerPipe*>(inner_clone.get()))})
        ends->link(0) = kernel::SFD();
}

TEST_F(PipeOutlets, AGasPipedIntoATubeUnderTheLiquidBubblesThere)
{
    Vessel& beaker = place("beaker_250", 500);
    fill(beaker, *water(80));
    session->add_gas_space(beaker);
    auto* cylinder = dynamic_cast<Tap*>(session->place("cylinder", 200, 120, 0));
    chemistry::GasReagent oxygen;
    oxygen.species = chemistry::find_spec("O2[g]", false);
    cylinder->set_supply(nullptr, std::make_unique<chemistry::Stuff>(oxygen));
    kernel::RigidBody* tube = session->place("glass_tube", 519, 126, 0);
    tube->clamp(kernel::silent_clamp);
    // The ids follow the order of placing: beaker 1, cylinder 2, tube 3. Another body placed
    // earlier would shift them and join the wrong stubs.
    ASSERT_EQ(session->connect(kernel::pipe_stub, 2, 0, 3, 0), "");
    cylinder->slider_value = 0.5;
    // Runs one step of the cylinder alone, with no session tick, so the slider must already be
    // open.
    cylinder->process();
    Incomp& liquid = *beaker.incomp_contents();
    EXPECT_GT(liquid.bubbling_countdown, 0);
    const chemistry::Species* o2 = chemistry::find_spec("O2[g]", false);
    bool holds_oxygen = false;
    // Searches the liquid's own entries, not the gas space above it. Species are compared by
    // pointer, which relies on find_spec giving the same object for the same name.
    for (const auto& entry : liquid.give_stuff()->entries)
        holds_oxygen = holds_oxygen || entry.species == o2;
    EXPECT_TRUE(holds_oxygen);
}

}  // namespace
}  // namespace apparatus::test
