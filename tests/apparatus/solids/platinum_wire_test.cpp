// The flame test: an end of the wire held in the burner's ignite box colours
// the flame's outer zone with the flame colours of what it carries, weighted
// by mass; nothing else changes the flame.

#include "apparatus/solids/platinum_wire.h"
#include "burner_fixture.h"
#include "kernel/connections/bus_ends.h"
#include "support/fatal_message.h"

namespace apparatus::test {

class PlatinumWireTest : public BurnerLab {
protected:
    PlatinumWireTest()
    {
        wire = dynamic_cast<PlatinumWire*>(session->place("platinumwire", 0, 600, 0));
        EXPECT_NE(wire, nullptr);
    }

    kernel::BEnd& end(int i) { return dynamic_cast<kernel::BusEnds&>(*wire->bus_ends).ends[static_cast<std::size_t>(i)]; }

    // The wire's first end at the point.
    void hold_at(kernel::Point2D p)
    {
        const kernel::Point2D tip = end(0).model_position;
        wire->set_position(p.x - tip.x, p.y - tip.y, kernel::Angle(0));
        ASSERT_EQ(end(0).position, p);
    }

    kernel::Point2D in_ignite_box() const { return burner->ignite_box_lab.give_centre(); }

    chemistry::Colour outer() const { return burner->flame_colours[0]; }

    PlatinumWire* wire = nullptr;
};

TEST_F(PlatinumWireTest, AnEndInTheIgniteBoxGivesTheMassWeightedFlameColour)
{
    const struct {
        const char* label;
        std::string block;
        chemistry::Colour colour;
        // One coloured species gives its own colour exactly.
        int tolerance;
    } cases[] = {
        // Ca: (230, 90, 30) in the chemical database.
        {"calcium", "SChem\n=Spec H2O[l] 10\n=Spec Ca++[aq] 0.1\n=Spec Cl-[aq] 0.2\nEChem\n", {230, 90, 30}, 0},
        // Li: (220, 20, 60); this mass of it averages to a hair under 60.
        {"lithium", "SChem\n=Spec H2O[l] 10\n=Spec Li+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n", {220, 20, 60}, 0},
        // Water has no flame colour and weighs nothing; so a dilute solution
        // gives the pure colour.
        {"dilute sodium", "SChem\n=Spec H2O[l] 10\n=Spec Na+[aq] 0.001\n=Spec Cl-[aq] 0.001\nEChem\n", {255, 190, 0},
         0},
        // Equal masses of Na+ (22.99 g/mol) and K+ (39.10 g/mol): the channel means
        // of (255, 190, 0) and (200, 160, 220).
        {"sodium and potassium",
         "SChem\n=Spec H2O[l] 10\n=Spec Na+[aq] 0.17007\n=Spec K+[aq] 0.1\n=Spec Cl-[aq] 0.27007\nEChem\n",
         {227, 175, 110},
         1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        end(0).stuff = mixture(c.block);
        hold_at(in_ignite_box());
        step(100.0);
        EXPECT_EQ(burner->wire, wire);
        EXPECT_NEAR(outer().red, c.colour.red, c.tolerance);
        EXPECT_NEAR(outer().green, c.colour.green, c.tolerance);
        EXPECT_NEAR(outer().blue, c.colour.blue, c.tolerance);
        EXPECT_EQ(burner->flame_colours[1], burner->default_flame_colours[1]);
    }
    // Taken out, the defaults return at the next step.
    hold_at({0, 700});
    step(100.0);
    EXPECT_EQ(burner->wire, nullptr);
    EXPECT_EQ(burner->flame_colours, burner->default_flame_colours);
}

TEST_F(PlatinumWireTest, ACleanWireOrAnEndOutsideTheIgniteBoxChangesNothing)
{
    step(100.0);
    hold_at(in_ignite_box());
    step(100.0);
    EXPECT_EQ(burner->wire, wire);
    EXPECT_EQ(burner->flame_colours, burner->default_flame_colours);

    // In the heated area under the ignite box: found, but no colour.
    end(0).stuff = mixture("SChem\n=Spec H2O[l] 10\n=Spec Ca++[aq] 0.1\n=Spec Cl-[aq] 0.2\nEChem\n");
    const kernel::BoundingBox area = burner->heat_rect();
    ASSERT_LT(area.min_y + 2, burner->ignite_box_lab.min_y);
    hold_at({burner->flame_position_lab.x, area.min_y + 2});
    step(100.0);
    EXPECT_EQ(burner->wire, wire);
    EXPECT_EQ(burner->flame_colours, burner->default_flame_colours);
    EXPECT_EQ(wire->give_underside_above(area), 0);
}

TEST_F(PlatinumWireTest, AWireMustHaveOneOrTwoBusinessEnds)
{
    const std::string message = test_support::fatal_message([] {
        chemistry::DataFile in(chemistry::DataSource::in_memory(
                                   "w", "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 2 9 2\n=Pnl 0 2 0 2\n"
                                        "=Pat NULL\n=Col black\n=Mass 1\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 1\n"
                                        "=Slider 0\nNBEnds 0\nEFile\n"),
                               chemistry::DataFile::Mode::strict);
        PlatinumWire bare(in);
    });
    EXPECT_NE(message.find("Must include one or two business ends"), std::string::npos) << message;
    EXPECT_EQ(wire->reserved_c, 0);
}

}  // namespace apparatus::test

namespace apparatus::test {

TEST_F(PlatinumWireTest, AnEndDippedInACalciumSolutionColoursTheFlameOnceHeldInIt)
{
    Vessel& beaker = place("beaker_250", 200, 120);
    fill(beaker, *mixture("SChem\n=Spec H2O[l] 50\n=Spec Ca++[aq] 0.5\n=Spec Cl-[aq] 1.0\nEChem\n"));
    session->tick(50);
    hold_at({beaker.bounds.min_x + 24, beaker.bounds.min_y + 8});
    wire->update_business_ends();
    ASSERT_NE(end(0).stuff, nullptr);
    hold_at(in_ignite_box());
    step(100.0);
    EXPECT_EQ(outer(), chemistry::Colour(230, 90, 30));
}

// A wire left in a beaker comes to lean on its inner wall, a contact that
// reads as the beaker resting on the wire: lifted out, the wire leaves the
// beaker standing.
TEST_F(PlatinumWireTest, LiftedOutOfABeakerItLeavesTheBeakerStanding)
{
    Vessel& beaker = place("beaker_100", 300, 119);
    kernel::RigidBody* leaning = session->place("platinumwire", 330, 300, 1440);
    ASSERT_NE(leaning, nullptr);
    for (int i = 0; i < 40; ++i)
        session->tick(50);
    ASSERT_LT(leaning->bounds.min_y, beaker.bounds.max_y);
    ASSERT_TRUE(leaning->carried.contains(&beaker) || beaker.carried.contains(leaning));
    const kernel::Point2D standing = beaker.bounds.give_min();
    ASSERT_EQ(session->pick(*leaning, kernel::Point2D{329, 200}), "");
    ASSERT_EQ(session->move(*leaning, {329, 260}), "");
    ASSERT_EQ(session->move(*leaning, {329, 330}), "");
    for (int i = 0; i < 40; ++i)
        session->tick(50);
    EXPECT_GT(leaning->bounds.min_y, beaker.bounds.max_y);
    EXPECT_EQ(beaker.bounds.give_min(), standing);
}

}  // namespace apparatus::test
