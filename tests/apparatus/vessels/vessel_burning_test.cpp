// The flame over a burning liquid: one entry on the foreground list, its
// palette entries, and the faster exchange of a burning vessel's gas.

#include <algorithm>
#include <cmath>

#include "apparatus/contents/gas.h"
#include "apparatus_fixture.h"
#include "kernel/bodies/burning.h"
#include "kernel/image/palette_manager.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"

namespace apparatus::test {

namespace {

// Any colour but black will do for lighting a vessel, since black puts the flame out.
const chemistry::Colour flame(250, 140, 30);

}  // namespace

// Lights vessels with set_burning and checks three things against each other: the vessel's burning
// pointer, the scene's foreground list, and palette slots 5 and 6. The flame is an object of its
// own, so lifting, saving and moving the vessel each have to keep it in step.
class VesselBurning : public ApparatusLab {
protected:
    // Flames on the scene's foreground list.
    long flames() const
    {
        // The list holds other kinds of object too; the cast gives null for those, and they are
        // not counted.
        const auto& list = session->scene().foreground_objects();
        return std::count_if(list.begin(), list.end(),
                             [](const kernel::ForegroundObject* o) { return dynamic_cast<const kernel::Burning*>(o); });
    }
};

TEST_F(VesselBurning, WithoutLiquidOnlyTheRateOfExchangeIsRecomputed)
{
    Vessel& beaker = place("beaker_250");
    beaker.create_gas();
    Gas& space = *beaker.give_gas_space();
    // A value the formula would not give, so that the recomputation shows.
    space.diffusion_rate = 0.5;
    beaker.set_burning(flame);
    EXPECT_EQ(beaker.burning, nullptr);
    EXPECT_EQ(flames(), 0);
    EXPECT_EQ(beaker.palette_slots[5], 0);
    EXPECT_EQ(beaker.palette_slots[6], 0);
    // The rate is chosen so that 1 % of the difference is left after exchange_steps steps: (1 -
    // rate) ^ steps = 0.01. With 10 steps the rate would be about 0.37.
    EXPECT_NEAR(space.diffusion_rate, 1.0 - std::pow(0.01, 1.0 / space.exchange_steps), 1e-12);
}

TEST_F(VesselBurning, AFlameIsOnTheListOnceWhetherStartedRestartedOrPutOut)
{
    Vessel& beaker = place("beaker_250");
    fill(beaker, *water(100));
    beaker.set_burning(flame);
    ASSERT_NE(beaker.burning, nullptr);
    EXPECT_EQ(flames(), 1);
    EXPECT_EQ(beaker.burning->flame_height, 15);
    EXPECT_EQ(beaker.burning->taper_height, 6);
    ASSERT_NE(beaker.palette_slots[5], 0);
    ASSERT_NE(beaker.palette_slots[6], 0);
    EXPECT_EQ(kernel::palette_manager.rgb_of(beaker.palette_slots[5]), 250u << 16 | 140u << 8 | 30u);
    // The flame draws with the vessel's own palette entry, so the two have to name the same slot.
    EXPECT_EQ(beaker.burning->top_colour, beaker.palette_slots[5]);

    // Lighting a burning vessel again must not add a second flame to the list.
    beaker.set_burning(chemistry::Colour(40, 80, 250));
    EXPECT_EQ(flames(), 1);

    // Lifted, it leaves the list; put down, it comes back.
    beaker.set_placed(false);
    EXPECT_EQ(flames(), 0);
    beaker.set_placed(true);
    EXPECT_EQ(flames(), 1);

    // Black is the colour that puts a flame out. Unlike stop_burning, this way also gives both
    // palette slots back, and 0 means no entry.
    beaker.set_burning(chemistry::Colour(chemistry::ColourPreset::black));
    EXPECT_EQ(beaker.burning, nullptr);
    EXPECT_EQ(flames(), 0);
    EXPECT_EQ(beaker.palette_slots[5], 0);
    EXPECT_EQ(beaker.palette_slots[6], 0);
}

TEST_F(VesselBurning, ALiftedVesselsFlameGoesOutAndItsPaletteEntriesStay)
{
    Vessel& beaker = place("beaker_250");
    fill(beaker, *water(100));
    beaker.set_burning(flame);
    // Copied beforehand, to show that stop_burning removes the flame but leaves the slot as it
    // was.
    const std::uint8_t entry = beaker.palette_slots[5];
    kernel::apparatus_services().stop_burning(beaker);
    EXPECT_EQ(beaker.burning, nullptr);
    EXPECT_EQ(flames(), 0);
    EXPECT_EQ(beaker.palette_slots[5], entry);
}

TEST_F(VesselBurning, ABurningVesselSavedAndLoadedHasOneFlameOnTheList)
{
    for (const bool placed : {true, false}) {
        SCOPED_TRACE(placed);
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& beaker = place("beaker_250");
        fill(beaker, *water(100));
        beaker.set_burning(flame);
        // Only the flame leaves the list; the vessel goes on burning, and the load has to restore
        // exactly that state.
        if (!placed)
            beaker.burning->leave_foreground();
        platform::ArchiveWriter out;
        session->store(out);
        session->load(out.bytes());
        auto* back = dynamic_cast<Vessel*>(session->body(1));
        ASSERT_NE(back, nullptr);
        ASSERT_NE(back->burning, nullptr);
        EXPECT_EQ(back->burning->flame_height, 15);
        EXPECT_EQ(flames(), placed ? 1 : 0);
        const auto& list = session->scene().foreground_objects();
        // The first count takes in every flame, this one only the vessel's own. Together they rule
        // out a stray flame standing in for it.
        EXPECT_EQ(std::count(list.begin(), list.end(), back->burning), placed ? 1 : 0);
    }
}

// A push moves the vessel before any picture is built again: the flame goes
// with it at once.
TEST_F(VesselBurning, AMovedVesselTakesItsFlameAlongItsSurface)
{
    Vessel& beaker = place("beaker_250", 400, 120);
    fill(beaker, *water(40));
    // The tick comes before the lighting, so that the surface is in place when the flame is laid
    // on it.
    session->tick(50);
    beaker.set_burning(flame);
    ASSERT_NE(beaker.burning, nullptr);
    kernel::Point2D left;
    kernel::Point2D right;
    beaker.incomp_contents()->give_surface(left, right);
    const kernel::BoundingBox before = beaker.burning->give_rect();
    // The flame stands on the liquid: its box begins at the lower end of the surface.
    ASSERT_EQ(before.min_y, std::min(left.y, right.y));
    beaker.move_by(37, 12);
    // No tick lies between the move and this look, so the move itself has to shift the flame, by
    // the same 37 and 12 and without changing its width.
    const kernel::BoundingBox after = beaker.burning->give_rect();
    EXPECT_EQ(after.min_x, before.min_x + 37);
    EXPECT_EQ(after.min_y, before.min_y + 12);
    EXPECT_EQ(after.max_x - after.min_x, before.max_x - before.min_x);
}

}  // namespace apparatus::test
