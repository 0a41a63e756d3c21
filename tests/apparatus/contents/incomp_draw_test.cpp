// Contents drawn into small hand-made vessel pictures: the fill's rows, the
// surface, heaps and the powder's slope.

#include "apparatus/contents/mask_codes.h"
#include "apparatus_fixture.h"

namespace apparatus::test {

class IncompDrawTest : public ApparatusLab {
protected:
    Vessel& beaker = place("beaker_250");

    // A box of glass around a free interior, width × height.
    void picture(int width, int height)
    {
        beaker.image = std::make_unique<kernel::IndexedImage>(width, height, mask::glass, false);
        for (int row = 1; row < height - 1; ++row)
            for (int x = 1; x < width - 1; ++x)
                beaker.image->put_pixel(x, row, mask::free_first);
    }

    Incomp& contents(const chemistry::Stuff& stuff)
    {
        fill(beaker, stuff);
        return *beaker.incomp_contents();
    }

    int filled_in_row(int row, std::uint8_t code) const
    {
        int n = 0;
        for (int x = 0; x < beaker.image->width(); ++x)
            n += beaker.image->get_pixel(x, row) == code;
        return n;
    }

    std::unique_ptr<chemistry::Stuff> powder = mixture("SChem\n=Temp 25\n=Spec Mg[s] 1.0 0.001\nEChem\n");
};

TEST_F(IncompDrawTest, ACountRunningOutMidRowFinishesTheRowWithTheSurfaceOnIt)
{
    Incomp& liquid = contents(*water(10));
    picture(12, 10);
    std::vector<int> seeds{5, 0};
    int count = 15;
    const int top = liquid.fill(1, seeds, count, 230, 232);
    EXPECT_EQ(top, 3);
    EXPECT_EQ(count, -5);
    EXPECT_EQ(filled_in_row(1, 230), 10);
    EXPECT_EQ(filled_in_row(2, 230), 10);
    EXPECT_EQ(filled_in_row(3, 230), 0);
    EXPECT_EQ(liquid.row_min_x, 1);
    EXPECT_EQ(liquid.row_max_x, 10);
    // The row above's seeds come back, ended by a 0.
    EXPECT_EQ(seeds.size(), 11u);
    EXPECT_EQ(seeds.back(), 0);
}

TEST_F(IncompDrawTest, TheLiquidsSurfaceLiesOnItsLastFilledRow)
{
    Incomp& liquid = contents(*water(10));
    picture(12, 10);
    beaker.display().clear_volume = 15;
    beaker.display().cloudy_volume = 0;
    liquid.draw_liquid(5, 1, {});
    EXPECT_EQ(liquid.surface_left, (kernel::Point2D{1, 3}));
    EXPECT_EQ(liquid.surface_right, (kernel::Point2D{10, 3}));
    EXPECT_EQ(filled_in_row(2, 226), 10);
}

TEST_F(IncompDrawTest, TenHeapPixelsGiveFourRows)
{
    Incomp& heap = contents(*powder);
    picture(30, 20);
    heap.give_stuff()->volume = 10 / beaker.give_pixels_per_volume();
    heap.draw_pyramid(15, 1, {});
    for (int row = 1; row <= 4; ++row)
        EXPECT_GT(filled_in_row(row, 214), 0) << row;
    EXPECT_EQ(filled_in_row(5, 214), 0);
    EXPECT_EQ(filled_in_row(4, 214), 1);
}

TEST_F(IncompDrawTest, APowderSlopesOneDegreeARedrawUpToTwentyOnlyInAWideTurningVessel)
{
    Incomp& solid = contents(*powder);
    struct Case {
        int width;
        bool rotatable;
        int slope;
    };
    for (const Case& c : {Case{28, true, 0}, Case{60, false, 0}, Case{60, true, 320}}) {
        solid.powder_slope = 0;
        solid.powder_angle = 0;
        if (c.rotatable)
            beaker.flags |= kernel::body_rotatable;
        else
            beaker.flags &= ~std::uint32_t{kernel::body_rotatable};
        int step = 0;
        for (int i = 1; i <= 30; ++i) {
            picture(c.width, 40);
            solid.give_stuff()->volume = 300 / beaker.give_pixels_per_volume();
            beaker.angle = i * 10;
            solid.draw_powder(c.width / 2, 1, {});
            if (i == 1)
                step = solid.powder_slope;
        }
        EXPECT_EQ(step, c.slope ? 16 : 0) << c.width;
        EXPECT_EQ(solid.powder_slope, c.slope) << c.width << c.rotatable;
    }
}

TEST_F(IncompDrawTest, AWidePictureFillsWithinItself)
{
    Incomp& liquid = contents(*water(10));
    picture(500, 30);
    std::vector<int> seeds{250, 0};
    int count = 498 * 20;
    EXPECT_EQ(liquid.fill(1, seeds, count, 230, 232), 21);
    EXPECT_LE(seeds.size(), static_cast<std::size_t>(Incomp::seed_capacity));
}

}  // namespace apparatus::test
