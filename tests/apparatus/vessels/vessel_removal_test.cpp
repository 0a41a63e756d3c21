// A vessel taken out of the laboratory while pours are on their way into it.

#include "apparatus_fixture.h"
#include "kernel/scheduler/scheduler.h"
#include "kernel/scheduler/transfer_actions.h"

namespace apparatus::test {

class VesselRemoval : public ApparatusLab {};

TEST_F(VesselRemoval, EveryPourLandingInARemovedVesselLandsNowhere)
{
    Vessel& source = place("beaker_250", 300);
    Vessel& target = place("beaker_250", 600);
    fill(source, *water(100));
    Incomp& poured = *source.incomp_contents();
    for (int slot = 0; slot < 2; ++slot)
        session->scheduler().schedule_next_tick(std::make_unique<kernel::Stream_Transfer_Incomp>(
            &session->scene(), &poured, &target, nullptr, slot, *poured.give_stuff(), 10.0, "pour"));
    // The vessel remembers only the latest pour.
    target.remove_from_lab();
    EXPECT_EQ(session->body(2), nullptr);
    session->tick(50);
    session->tick(50);
    EXPECT_FALSE(poured.is_connected_to_stl(0));
    EXPECT_FALSE(poured.is_connected_to_stl(1));
    source.incomp_contents()->give_stuff()->recalculate();
    EXPECT_NEAR(source.incomp_contents()->give_stuff()->volume, 80.0, 0.5);
}

}  // namespace apparatus::test
