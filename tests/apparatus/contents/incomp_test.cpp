// A vessel's liquid contents: how they are made, how they go, and what they
// answer.

#include "apparatus/contents/routes.h"
#include "apparatus_fixture.h"
#include "kernel/scene/variable_things.h"

namespace apparatus::test {

// Checks the life of a vessel's contents and the answers they give about their surface, bubbles
// and connections. Some tests build Incomp objects directly on the beaker, others fill it and work
// on what incomp_contents() returns. Contents, vessel flag and the scene's list of mixtures have
// to agree after both creation and removal.
class IncompTest : public ApparatusLab {
protected:
    Vessel& beaker = place("beaker_250");
};

TEST_F(IncompTest, AnAmountCopiesThatMuchAllOfItOrTakesTheMixtureItself)
{
    const std::unique_ptr<chemistry::Stuff> source = water(60);
    // An amount above zero copies that much of the mixture, while 0.0 further down stands for the
    // whole of it.
    Incomp part(&session->scene(), &beaker, *source, 20.0);
    EXPECT_NEAR(part.give_stuff()->volume, 20.0, 1e-9);
    Incomp whole(&session->scene(), &beaker, *source, 0.0);
    EXPECT_NEAR(whole.give_stuff()->volume, source->volume, 1e-9);
    std::unique_ptr<chemistry::Stuff> own = water(10);
    // The pointer is noted before the move, to show that the mixture itself is taken over and not
    // a copy.
    chemistry::Stuff* held = own.get();
    Incomp taken(&session->scene(), &beaker, std::move(own));
    EXPECT_EQ(taken.give_stuff(), held);
    EXPECT_EQ(held->owner, &taken);
    // Three contents give three registered mixtures; the source they were copied from is not
    // counted.
    EXPECT_EQ(session->scene().stuff_count(), 3);
    EXPECT_TRUE(beaker.flags & kernel::body_has_contents);
}

// Asking for twice what is there must end just like asking for exactly all of it. After remove()
// the contents are gone, so liquid must not be used again and the old mixture pointer serves only
// for the lookup, where -1 means not found.
TEST_F(IncompTest, RemovingAllOrMoreDiscardsTheContents)
{
    for (const double share : {1.0, 2.0}) {
        fill(beaker, *water(30));
        Incomp& liquid = *beaker.incomp_contents();
        const chemistry::Stuff* stuff = liquid.give_stuff();
        EXPECT_EQ(liquid.remove(stuff->volume * share), 0) << share;
        EXPECT_EQ(beaker.incomp_contents(), nullptr);
        EXPECT_FALSE(beaker.flags & kernel::body_has_contents);
        EXPECT_EQ(session->scene().stuff_index(stuff, false), -1);
    }
}

TEST_F(IncompTest, OneGasCollectorTheSurfaceAndTheOutletSlots)
{
    struct Collector : CollectorLink {
        bool can_fill() const override { return true; }
        Contents* standing_in() const override { return nullptr; }
        kernel::Point2D mouth_point() const override { return {}; }
        void liquid_gone() override {}
    } first, second;
    fill(beaker, *water(50));
    Incomp& liquid = *beaker.incomp_contents();
    EXPECT_EQ(liquid.attach_gas_collector(&first), 1);
    EXPECT_EQ(liquid.attach_gas_collector(&second), 0);
    // Detaching a collector that isn't the attached one must leave the first in place.
    liquid.detach_gas_collector(&second);
    EXPECT_TRUE(liquid.has_gas_collector());
    liquid.detach_gas_collector(&first);
    EXPECT_FALSE(liquid.has_gas_collector());

    liquid.surface_left = {4, 30};
    liquid.surface_right = {43, 30};
    const int y = beaker.bounds.min_y + 30;
    const int x = beaker.bounds.min_x + 20;
    // The surface ends are relative to the vessel's box. A point 5 away is found with a reach of 5
    // but not of 4, so the limit is inclusive.
    EXPECT_EQ(liquid.intersect(x, y + 5, 5), y);
    EXPECT_EQ(liquid.intersect(x, y + 5, 4), std::nullopt);
    // This point is at offset 0, left of the surface's start at 4, so it misses although its
    // height is right.
    EXPECT_EQ(liquid.intersect(beaker.bounds.min_x, y, 5), std::nullopt);

    EXPECT_FALSE(liquid.is_connected_to_stl(0));
    EXPECT_FALSE(liquid.is_connected_to_stl(3));
    EXPECT_FALSE(liquid.is_connected_to_stl(-1));
}

TEST_F(IncompTest, BubblesAreCountedUpToFifty)
{
    fill(beaker, *water(50));
    Incomp& liquid = *beaker.incomp_contents();
    // Eighty bubbles are asked for, and the count stops at most_bubbles.
    liquid.set_fizztype(chemistry::ContentsHost::fizz_in_liquid, true, 80);
    EXPECT_EQ(liquid.bubble_count, Incomp::most_bubbles);
    EXPECT_EQ(liquid.fizz_kinds, chemistry::ContentsHost::fizz_in_liquid);
    liquid.set_fizztype(chemistry::ContentsHost::fizz_in_liquid, false, 0);
    EXPECT_EQ(liquid.fizz_kinds, 0);
}

}  // namespace apparatus::test
