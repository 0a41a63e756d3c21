// The volume protocol between two vessels' liquids, the room air and a drain.

#include <map>
#include <string>

#include "apparatus/streams/simple_stream.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/species/species.h"
#include "kernel/scene/variable_things.h"

namespace apparatus::test {

namespace {

// Grams of each species over the mixtures given.
std::map<std::string, double> masses(std::initializer_list<const chemistry::Stuff*> mixtures)
{
    std::map<std::string, double> total;
    for (const chemistry::Stuff* stuff : mixtures)
        if (stuff)
            for (const chemistry::StuffComponent& entry : stuff->entries)
                total[entry.species->formula] += entry.mass;
    return total;
}

void expect_same(const std::map<std::string, double>& before, const std::map<std::string, double>& after)
{
    for (const auto& [formula, grams] : before) {
        const auto found = after.find(formula);
        ASSERT_NE(found, after.end()) << formula;
        EXPECT_NEAR(found->second, grams, 1e-9 * (1.0 + grams)) << formula;
    }
}

}  // namespace

class ContentsFlows : public ApparatusLab {
protected:
    ContentsFlows()
    {
        fill(a, *mixture("SChem\n=Spec H2O[l] 50\n=Spec Na+[aq] 0.5\n=Spec Cl-[aq] 0.5\nEChem\n"));
        fill(b, *water(40));
    }
    Incomp& liquid(Vessel& v) { return *v.incomp_contents(); }

    Vessel& a = place("beaker_250", 300);
    Vessel& b = place("beaker_250", 600);
};

TEST_F(ContentsFlows, AChangeBelowOneCubicCentimetreWaitsAndGrowthTakesHalf)
{
    Incomp& in_a = liquid(a);
    in_a.volume = in_a.give_desired_volume() - 0.9;
    in_a.change_volume();
    EXPECT_EQ(in_a.out.kind, link_none);

    const double before = in_a.volume;
    in_a.t_grow(4.0);
    EXPECT_EQ(in_a.do_volume_changes(), 1);
    EXPECT_DOUBLE_EQ(in_a.volume, before + 2.0);
    EXPECT_EQ(in_a.pending_growth, 0.0);
}

TEST_F(ContentsFlows, ASealedLiquidTakesADampedShare)
{
    const struct {
        double change, share;
    } cases[] = {{9.0, 7.0}, {3.0, 3.0 * 0.6666666}, {0.9, 0.6666}, {0.5, 0.5}, {-9.0, -7.0}, {-0.9, -0.6666}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(sealed_liquid_share(c.change), c.share) << c.change;
}

TEST_F(ContentsFlows, APartnerGoneMidExchangeLeavesALinkThatDoesNothing)
{
    Incomp& in_a = liquid(a);
    in_a.t_tinter_sump(liquid(b), -5.0);
    liquid(b).discard_incomp();
    EXPECT_EQ(in_a.out.kind, link_partner_gone);
    // Discarded contents leave their vessel first: the link names none.
    EXPECT_EQ(in_a.out.vessel, nullptr);
    const double volume = in_a.give_desired_volume();
    EXPECT_EQ(in_a.do_volume_changes(), 1);
    EXPECT_DOUBLE_EQ(in_a.give_desired_volume(), volume);
    EXPECT_EQ(in_a.out.kind, link_none);
}

TEST_F(ContentsFlows, FlowsToAnotherVesselAndTheRoomConserveEveryElement)
{
    chemistry::Stuff* air = session->scene().room_air();
    ASSERT_NE(air, nullptr);
    const auto before = masses({liquid(a).give_stuff(), liquid(b).give_stuff(), air});
    liquid(a).t_to_vessel(b, 10.0);
    EXPECT_EQ(liquid(a).do_volume_changes(), 1);
    liquid(b).give_stuff()->recalculate();
    EXPECT_NEAR(liquid(b).give_stuff()->volume, 40.0 + 10.0, 0.2);
    liquid(b).t_to_atmosw(5.0);
    EXPECT_EQ(liquid(b).do_volume_changes(), 1);
    expect_same(before, masses({liquid(a).give_stuff(), liquid(b).give_stuff(), air}));
}

TEST_F(ContentsFlows, ADrainTakesExactlyItsAmount)
{
    const double volume = liquid(b).give_stuff()->volume;
    const double mass = liquid(b).give_stuff()->mass;
    liquid(b).t_to_null(10.0);
    EXPECT_EQ(liquid(b).do_volume_changes(), 1);
    EXPECT_NEAR(liquid(b).give_stuff()->volume, volume - 10.0, 1e-9);
    EXPECT_NEAR(liquid(b).give_stuff()->mass, mass * (volume - 10.0) / volume, 1e-9);
}

TEST_F(ContentsFlows, ATransferMovesAtMostWhatTheSourceHolds)
{
    const auto before = masses({liquid(a).give_stuff(), liquid(b).give_stuff()});
    const double held = liquid(a).give_stuff()->volume;
    const double b_volume = liquid(b).give_stuff()->volume;
    EXPECT_EQ(liquid(a).transfer_vol_to(liquid(b), held * 2.0), 0);
    EXPECT_EQ(a.incomp_contents(), nullptr);
    expect_same(before, masses({liquid(b).give_stuff()}));
    liquid(b).give_stuff()->recalculate();
    EXPECT_NEAR(liquid(b).give_stuff()->volume, b_volume + held, 0.5);
}

// Liquid crossing a pipe pair into a gas space falls from the pipe's end to
// the liquid below as a column two pixels wide, pushed or drawn.
TEST_F(ContentsFlows, LiquidArrivingInAGasSpaceThroughAPairShowsItsFallingColumn)
{
    const auto columns = [this] {
        std::vector<const SimpleStream*> found;
        for (const kernel::ForegroundObject* object : session->scene().foreground_objects())
            if (const auto* column = dynamic_cast<const SimpleStream*>(object))
                found.push_back(column);
        return found;
    };
    session->tick(50);
    b.create_gas();
    Contents& space = *b.gas_space();
    const kernel::Point2D end{b.bounds.give_centre().x, b.bounds.max_y - 4};
    for (const bool pushed : {true, false}) {
        SCOPED_TRACE(pushed ? "pushed" : "drawn");
        const double before = liquid(b).give_stuff()->volume;
        if (pushed) {
            liquid(a).t_tinter_sump(space, 5.0);
            liquid(a).t_push_liq_effect(end);
        } else {
            space.t_tinter_sump(liquid(a), -5.0);
            space.t_suck_liq_effecrt(end);
        }
        EXPECT_EQ(space.do_volume_changes(), 1);
        liquid(b).give_stuff()->recalculate();
        EXPECT_NEAR(liquid(b).give_stuff()->volume, before + 5.0, 0.2);
        const auto shown = columns();
        ASSERT_EQ(shown.size(), 1u);
        const kernel::BoundingBox column = shown.front()->give_rect();
        EXPECT_EQ(column.max_x - column.min_x, 2);
        EXPECT_EQ(column.min_x, end.x - 1);
        EXPECT_EQ(column.max_y, end.y);
        EXPECT_EQ(column.min_y, liquid(b).contents_box.max_y);
        // Built outside a tick, it is gone after the next two.
        session->tick(50);
        session->tick(50);
        ASSERT_TRUE(columns().empty());
    }
}

}  // namespace apparatus::test
