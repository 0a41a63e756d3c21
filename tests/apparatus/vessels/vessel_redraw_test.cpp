// What the screen shows of a vessel whose contents shrink: no old liquid is
// left standing above the new surface.

#include "apparatus_fixture.h"
#include "kernel/image/indexed_image.h"
#include "kernel/scene/variable_things.h"

namespace apparatus::test {

class VesselRedraw : public ApparatusLab {
protected:
    // As the toolbox places it: with its gas space of room air.
    Vessel& place_vessel(const char* name, int x, int y, int angle = 0)
    {
        Vessel& vessel = place(name, x, y, angle);
        session->add_gas_space(vessel);
        return vessel;
    }

    // Screen pixels of the vessel's box from lab row `from_y` up that differ
    // from the background with the vessel's present picture painted on it.
    int stale_pixels(const Vessel& vessel, int from_y)
    {
        kernel::VariableThings& scene = session->scene();
        EXPECT_NE(vessel.image, nullptr);
        if (!vessel.image)
            return -1;
        kernel::IndexedImage expected = scene.screen_image();
        expected.copy_box_from(vessel.bounds, scene.background_image());
        expected.draw_sprite(vessel.bounds.min_x, vessel.bounds.min_y, *vessel.image);
        const kernel::IndexedImage& shown = scene.screen_image();
        int stale = 0;
        for (int y = std::max(from_y, vessel.bounds.min_y); y <= vessel.bounds.max_y; ++y)
            for (int x = vessel.bounds.min_x; x <= vessel.bounds.max_x; ++x)
                if (shown.get_pixel(x, shown.height() - 1 - y) != expected.get_pixel(x, expected.height() - 1 - y))
                    ++stale;
        return stale;
    }

    static std::unique_ptr<chemistry::Stuff> copper_sulphate(double cm3, int celsius)
    {
        return mixture("SChem\n=Temp " + std::to_string(celsius) + "\n=Spec H2O[l] " + std::to_string(cm3) +
                       "\n=Spec Cu++[aq] 0.5\n=Spec SO4--[aq] 0.5\nEChem\n");
    }

    void run(int ticks)
    {
        for (int i = 0; i < ticks; ++i)
            session->tick(50);
    }
};

TEST_F(VesselRedraw, ABeakerEmptiedByPouringShowsNoLiquidLeft)
{
    Vessel& receiver = place_vessel("beaker_250", 600, 120);
    run(10);
    Vessel& source = place_vessel("beaker_100", 670, 330, 2400);
    source.clamp(kernel::silent_clamp);
    run(2);
    ASSERT_EQ(stale_pixels(source, source.bounds.min_y), 0);
    session->fill(source, copper_sulphate(50, 25));
    for (int i = 0; i < 400 && source.incomp_contents(); ++i)
        run(1);
    ASSERT_EQ(source.incomp_contents(), nullptr);
    ASSERT_NE(receiver.incomp_contents(), nullptr);
    run(2);
    EXPECT_EQ(stale_pixels(source, source.bounds.min_y), 0);
}

TEST_F(VesselRedraw, ASolutionBoiledDownShowsNoLiquidAboveItsNewSurface)
{
    Vessel& beaker = place_vessel("beaker_250", 400, 120);
    run(10);
    session->fill(beaker, copper_sulphate(100, 95));
    run(4);
    for (int i = 0; i < 100 && beaker.incomp_contents()->give_stuff()->volume > 2.0; ++i) {
        session->heat(beaker, 20000.0);
        run(5);
    }
    const Incomp* left = beaker.incomp_contents();
    ASSERT_NE(left, nullptr);
    ASSERT_LE(left->give_stuff()->volume, 2.0);
    run(2);
    // The surface may still move by a row while the last of it boils.
    EXPECT_EQ(stale_pixels(beaker, left->contents_box.max_y + 2), 0);
}

TEST_F(VesselRedraw, APipetteLiftedOutOfTheBeakerItEmptiedLeavesNoCopyOfItsCharge)
{
    Vessel& source = place_vessel("beaker_100", 600, 119);
    Vessel& receiver = place_vessel("beaker_100", 700, 119);
    Vessel& pipette = place("20cc_pipette", 610, 122);
    pipette.clamp(kernel::silent_clamp);
    session->fill(source, copper_sulphate(50, 25));
    session->fill(receiver, copper_sulphate(10, 25));
    run(4);
    ASSERT_EQ(session->pick(pipette, std::nullopt), "");
    ASSERT_EQ(session->move(pipette, {616, 300}), "");
    run(4);
    ASSERT_EQ(session->move(pipette, {716, 300}), "");
    ASSERT_EQ(session->move(pipette, {716, 180}), "");
    run(20);
    ASSERT_EQ(pipette.incomp_contents(), nullptr);
    ASSERT_GT(receiver.incomp_contents()->give_stuff()->volume, 29.0);
    ASSERT_EQ(session->move(pipette, {616, 300}), "");
    run(2);
    EXPECT_EQ(stale_pixels(receiver, receiver.incomp_contents()->contents_box.max_y + 2), 0);
}

}  // namespace apparatus::test
