// Contents drawn into small hand-made vessel pictures: the fill's rows, the
// surface, heaps and the powder's slope.

#include "apparatus/contents/mask_codes.h"
#include "apparatus_fixture.h"

namespace apparatus::test {

// Draws a vessel's contents into small pictures built by hand and counts the coloured pixels row
// by row. A test first gets the beaker's contents from contents(), then swaps in a glass box with
// picture(), calls one drawing or filling method, and reads the result back with filled_in_row().
// Rows count upwards from the vessel's bottom, so row 1 is the lowest free one. The colour tests
// build on the same fixture but paint mask codes themselves and check what they are recoloured to.
// The last test uses real ticks and the vessel's own picture instead.
class IncompDrawTest : public ApparatusLab {
protected:
    Vessel& beaker = place("beaker_250");

    // A box of glass around a free interior, width × height.
    void picture(int width, int height)
    {
        // The border stays glass, so a picture of 12 × 10 leaves 10 free columns (1 to 10) and 8
        // free rows (1 to 8).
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

    // Counts over the full width, walls included, so a completely filled row gives width - 2.
    int filled_in_row(int row, std::uint8_t code) const
    {
        int n = 0;
        for (int x = 0; x < beaker.image->width(); ++x)
            n += beaker.image->get_pixel(x, row) == code;
        return n;
    }

    std::unique_ptr<chemistry::Stuff> powder = mixture("SChem\n=Temp 25\n=Spec Mg[s] 1.0 0.001\nEChem\n");
};

// Ten pixels are free in a row: the first row takes the count from 15 to 5, the second from 5 to
// -5. A row once begun is finished, hence the negative rest, and the returned 3 is the first row
// left unfilled.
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

// A clear volume of 15 covers the same two rows as a count of 15 does in fill(), so the surface
// ends carry y = 3, the row above the last filled one, and x runs from wall to wall, 1 to 10.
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
    // Dividing by the pixels per volume makes the heap worth exactly ten pixels, whatever the
    // beaker's scale.
    heap.give_stuff()->volume = 10 / beaker.give_pixels_per_volume();
    heap.draw_pyramid(15, 1, {});
    for (int row = 1; row <= 4; ++row)
        EXPECT_GT(filled_in_row(row, 214), 0) << row;
    EXPECT_EQ(filled_in_row(5, 214), 0);
    EXPECT_EQ(filled_in_row(4, 214), 1);
}

// Angles are in sixteenths of a degree, so 16 is one degree and 320 is twenty. Thirty redraws
// would reach 480 without the limit. The narrow vessel and the one that can't rotate must both
// stay flat.
TEST_F(IncompDrawTest, APowderSlopesOneDegreeARedrawUpToTwentyOnlyInAWideTurningVessel)
{
    Incomp& solid = contents(*powder);
    struct Case {
        int width;
        bool rotatable;
        int slope;
    };
    for (const Case& c : {Case{28, true, 0}, Case{60, false, 0}, Case{60, true, 320}}) {
        // The same contents serve the three cases, so the slope left by the previous one has to be
        // cleared.
        solid.powder_slope = 0;
        solid.powder_angle = 0;
        if (c.rotatable)
            beaker.flags |= kernel::body_rotatable;
        else
            beaker.flags &= ~std::uint32_t{kernel::body_rotatable};
        int step = 0;
        for (int i = 1; i <= 30; ++i) {
            // Drawing overwrites the free pixels, so the powder needs a fresh picture for every
            // redraw.
            picture(c.width, 40);
            solid.give_stuff()->volume = 300 / beaker.give_pixels_per_volume();
            // The vessel turns by 10 units a pass, less than a degree, yet the slope is expected
            // to grow by 16.
            beaker.angle = i * 10;
            solid.draw_powder(c.width / 2, 1, {});
            if (i == 1)
                step = solid.powder_slope;
        }
        EXPECT_EQ(step, c.slope ? 16 : 0) << c.width;
        EXPECT_EQ(solid.powder_slope, c.slope) << c.width << c.rotatable;
    }
}

// The count is exactly twenty rows of 498 free pixels, so it runs out at the end of row 20 and no
// further row is started. The seeds handed back must still fit the capacity although the row is
// very wide.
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

namespace apparatus::test {

class IncompColourTest : public IncompDrawTest {
protected:
    // Slots 1 to 4 get the colours 11 to 14, so an expected colour tells which slot it came from.
    void SetUp() override
    {
        liquid = &contents(*water(10));
        for (int slot = 1; slot <= 4; ++slot)
            beaker.palette_slots[static_cast<std::size_t>(slot)] = static_cast<std::uint8_t>(10 + slot);
    }
    // Both end rows are included and the glass columns are left alone. The picture must already be
    // in place.
    void paint_rows(int from, int to, std::uint8_t code)
    {
        for (int row = from; row <= to; ++row)
            for (int x = 1; x < beaker.image->width() - 1; ++x)
                beaker.image->put_pixel(x, row, code);
    }
    Incomp* liquid = nullptr;
};

// With the surface at 9, the ring gives one row of 221, two of 222 and two of 223 going down. From
// the sixth row under the surface the liquid has its plain colour, 11 from slot 1.
TEST_F(IncompColourTest, TheBrownRingDarkensTheRowsUnderTheSurface)
{
    picture(12, 12);
    paint_rows(1, 8, 230);
    liquid->brown_ring = 1;
    liquid->recolour_liquid(9, false);
    for (const auto& [row, colour] : {std::pair{8, 221}, std::pair{7, 222}, std::pair{6, 222}, std::pair{5, 223},
                                      std::pair{4, 223}, std::pair{3, 11}, std::pair{1, 11}})
        EXPECT_EQ(filled_in_row(row, static_cast<std::uint8_t>(colour)), 10) << row;
}

TEST_F(IncompColourTest, SettledSedimentShowsItsGrainsAndTheClearPartItsBackground)
{
    picture(60, 10);
    paint_rows(1, 3, 231);
    paint_rows(4, 4, 230);
    beaker.display().particle_class = 2;
    kernel::IndexedImage& background = *session->scene().give_background_image();
    // One background pixel behind the clear row is patterned.
    const int bx = liquid->vessel_box.min_x + beaker.image->stride() / 4 + 20 / 2;
    const int by = liquid->vessel_box.min_y + 4;
    // A top-down background stores its rows in the opposite order, so the row is mirrored.
    background.put_pixel(bx, background.top_down() ? background.height() - 1 - by : by, 3);
    liquid->recolour_liquid(5, true);
    int grain = 0;
    int plain = 0;
    for (int row = 1; row <= 3; ++row) {
        grain += filled_in_row(row, 14);
        plain += filled_in_row(row, 12);
    }
    EXPECT_GT(grain, 0);
    EXPECT_GT(plain, 0);
    // The sediment may mix only the grain colour (slot 4) and the plain one (slot 2), with none of
    // its 174 pixels left over.
    EXPECT_EQ(grain + plain, 3 * 58);
    EXPECT_EQ(beaker.image->get_pixel(20, 4), 13);
    EXPECT_EQ(beaker.image->get_pixel(21, 4), 13);
    EXPECT_EQ(filled_in_row(4, 11), 56);
}

// A slot of 0 counts as empty: code 232 then takes slot 1's colour, 11, and code 233 takes slot
// 2's, 12.
TEST_F(IncompColourTest, AnEmptySecondLiquidOrShadeSlotFallsBack)
{
    picture(12, 6);
    paint_rows(1, 1, 232);
    paint_rows(2, 2, 233);
    beaker.palette_slots[3] = 0;
    beaker.palette_slots[4] = 0;
    liquid->recolour_liquid(3, false);
    EXPECT_EQ(filled_in_row(1, 11), 10);
    EXPECT_EQ(filled_in_row(2, 12), 10);
}

// The grains the drawing shows are the ones the mixture reports for its
// largest particles, through the real tick.
TEST_F(IncompDrawTest, ACoarsePowderShowsItsGrainTexture)
{
    Vessel& jar = place("beaker_100", 600, 120);
    session->fill(jar, mixture("SChem\n=Temp 25\n=Spec NaCl[su] 20 3\nEChem\n"));
    for (int i = 0; i < 40; ++i)
        session->tick(50);
    ASSERT_NE(jar.image, nullptr);
    EXPECT_EQ(jar.display().particle_class, 2);
    const std::uint8_t grain = jar.palette_slots[4];
    const std::uint8_t powder = jar.palette_slots[2];
    // With an empty slot the count below would look for colour 0 rather than for grains.
    ASSERT_NE(grain, 0);
    int grains = 0;
    int plain = 0;
    for (int y = 0; y < jar.image->height(); ++y)
        for (int x = 0; x < jar.image->width(); ++x) {
            grains += jar.image->get_pixel(x, y) == grain;
            plain += jar.image->get_pixel(x, y) == powder;
        }
    EXPECT_GT(grains, 0);
    EXPECT_GT(plain, 0);
}

}  // namespace apparatus::test
