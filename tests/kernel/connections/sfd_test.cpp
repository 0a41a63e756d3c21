#include <gtest/gtest.h>

#include "kernel/connections/sfd.h"
#include "pipe_fixture.h"

namespace kernel::test {
namespace {

using Flow = std::tuple<int, int, int>;
using Flows = std::vector<Flow>;

TEST(SfdChainFlow, TapSpigotSpigotTube)
{
    FakePipeEnd tap({sfd_tap_first, sfd_tap_second}, 2);
    auto s1 = make_spigot();
    auto s2 = make_spigot();
    FakePipeEnd tube({sfd_glass_tube}, 1);
    join(tap.end(0), s1->end(0));
    join(s1->end(1), s2->end(0));
    join(s2->end(1), tube.end(0));

    tap.end(0).update_chain_flow();

    // The end of each spigot that faces the tap points away from the tap.
    EXPECT_EQ(s1->flows, (Flows{{0, 0, 1}}));
    EXPECT_EQ(s2->flows, (Flows{{0, 0, 1}}));
}

TEST(SfdChainFlow, ClosedLoopOfSpigotsFlowsBothWays)
{
    auto s1 = make_spigot();
    auto s2 = make_spigot();
    join(s1->end(1), s2->end(0));
    join(s2->end(1), s1->end(0));

    s1->end(0).update_chain_flow();

    EXPECT_EQ(s1->flows, (Flows{{0, 1, 1}}));
    EXPECT_EQ(s2->flows, (Flows{{0, 1, 1}}));
}

TEST(SfdChainFlow, ChainOpenAtBothEndsPointsAwayFromTheMiddle)
{
    FakePipeEnd tube_a({sfd_glass_tube}, 1);
    auto s1 = make_spigot();
    auto s2 = make_spigot();
    auto s3 = make_spigot();
    FakePipeEnd tube_b({sfd_glass_tube}, 1);
    join(tube_a.end(0), s1->end(0));
    join(s1->end(1), s2->end(0));
    join(s2->end(1), s3->end(0));
    join(s3->end(1), tube_b.end(0));

    tube_a.end(0).update_chain_flow();

    // n = 5: ends at k = 3 and 5 are before and at the middle, 7 after it.
    EXPECT_EQ(s1->flows, (Flows{{0, 1, 0}}));
    EXPECT_EQ(s2->flows, (Flows{{0, 0, 0}}));
    EXPECT_EQ(s3->flows, (Flows{{0, 0, 1}}));
}

TEST(SfdChainFlow, LinksThatCircleWithoutReturningStopTheWalk)
{
    FakePipeEnd tube({sfd_glass_tube}, 1);
    auto s1 = make_spigot();
    auto s2 = make_spigot();
    // The tube's link leads into a loop the walk back never leaves, and the
    // spigots' links do not point back at the tube.
    tube.end(0).set_back_link(s1->end(0));
    join(s1->end(1), s2->end(0));
    join(s2->end(1), s1->end(0));

    tube.end(0).update_chain_flow();

    EXPECT_TRUE(s1->flows.empty());
    EXPECT_TRUE(s2->flows.empty());
    // The spigots cannot tell the tube they go: it names them one-sidedly.
    tube.link(0) = SFD();
}

TEST(Sfd, NoneValuesAreEqualAndUnlinkLeavesThemAlone)
{
    EXPECT_TRUE(SFD::none(0).equals(SFD::none(1)));
    SFD none = SFD::none(1);
    none.unlink();
    EXPECT_EQ(none.finish, 1);

    auto s1 = make_spigot();
    auto s2 = make_spigot();
    join(s1->end(1), s2->end(0));
    SFD& link = s1->link(1);
    link.unlink();
    EXPECT_TRUE(link.is_none());
    EXPECT_TRUE(s2->link(0).is_none());
    EXPECT_FALSE(s1->end(0).equals(s1->end(1)));
}

TEST(Sfd, ArchiveRefusesUnknownTypesAndMissingTargets)
{
    platform::ArchiveWriter out;
    write_sfd(out, SFD::none(1));
    platform::ArchiveReader in(out.bytes());
    const SFD none = read_sfd(in);
    EXPECT_TRUE(none.is_none());
    EXPECT_EQ(none.finish, 1);

    for (int type : {4, 13, -1}) {
        platform::ArchiveWriter bad;
        bad.write_i32(type);
        bad.write_i32(0);
        platform::ArchiveReader bad_in(bad.bytes());
        EXPECT_THROW(read_sfd(bad_in), platform::ArchiveError) << type;
    }

    platform::ArchiveWriter empty;
    empty.write_i32(sfd_spigot_end_0);
    empty.write_object(nullptr);
    platform::ArchiveReader empty_in(empty.bytes());
    EXPECT_THROW(read_sfd(empty_in), platform::ArchiveError);
}

}  // namespace
}  // namespace kernel::test
