// The gas space above a vessel's liquid: its room air, its rate of exchange
// with the room, its tint and its archive.

#include <cmath>
#include <limits>

#include "apparatus/contents/gas.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/atmosphere.h"
#include "kernel/bodies/burning.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"

namespace apparatus::test {

class GasTest : public ApparatusLab {
protected:
    Gas& gas_of(Vessel& v) { return *v.give_gas_space(); }

    std::vector<std::byte> saved() const
    {
        platform::ArchiveWriter out;
        session->store(out);
        return out.bytes();
    }
};

TEST_F(GasTest, RoomAirFillsTheSpaceAboveTheLiquidAndJoinsTheHeatTotals)
{
    Vessel& beaker = place("beaker_250");
    fill(beaker, *water(100));
    const double t = beaker.temperature_now();
    Gas& space = *dynamic_cast<Gas*>(beaker.create_gas());
    ASSERT_NE(space.give_stuff(), nullptr);
    EXPECT_NEAR(space.volume, 150.0, 1e-9);
    EXPECT_NEAR(space.give_stuff()->volume, 150.0, 0.1);
    EXPECT_EQ(space.give_stuff()->owner, &space);
    EXPECT_GE(session->scene().stuff_index(space.give_stuff(), false), 0);
    EXPECT_EQ(space.diffusion_rate, Gas::first_diffusion_rate);
    EXPECT_NEAR(beaker.heat_capacity(), beaker.parts_heat_capacity(), 1e-9);
    // Room air at the room's temperature into water at about the same.
    EXPECT_NEAR(beaker.temperature_now(), t, 0.01);
}

TEST_F(GasTest, EmptyingAndRefillingTheSpaceLeavesTheTotalsAsTheyWere)
{
    Vessel& beaker = place("beaker_250");
    beaker.create_gas();
    Gas& space = gas_of(beaker);
    const double capacity = beaker.heat_capacity();
    const double heat = beaker.heat_content();
    for (int i = 0; i < 10; ++i) {
        const double held = space.give_stuff()->volume;
        EXPECT_EQ(space.remove(held), 1);
        EXPECT_EQ(space.give_stuff(), nullptr);
        EXPECT_NEAR(beaker.heat_capacity(), beaker.own_heat_capacity(), 1e-9);
        space.create_vol(held);
    }
    EXPECT_NEAR(beaker.heat_capacity(), capacity, 1e-9);
    EXPECT_NEAR(beaker.heat_content(), heat, 1e-9 * heat);
    EXPECT_NEAR(beaker.heat_capacity(), beaker.parts_heat_capacity(), 1e-9);
}

TEST_F(GasTest, ASpaceOfAThousandthOfACubicCentimetreHoldsNoMixture)
{
    const struct {
        double water;
        bool mixture;
    } cases[] = {{249.9995, false}, {249.99, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.water);
        Vessel& beaker = place("beaker_250");
        fill(beaker, *water(c.water));
        const double capacity = beaker.heat_capacity();
        beaker.create_gas();
        EXPECT_EQ(gas_of(beaker).give_stuff() != nullptr, c.mixture);
        if (!c.mixture) {
            EXPECT_EQ(beaker.heat_capacity(), capacity);
        }
    }
}

TEST_F(GasTest, RemoveAnswersOneWhateverItRemoved)
{
    Vessel& beaker = place("beaker_250");
    beaker.create_gas();
    Gas& space = gas_of(beaker);
    EXPECT_EQ(space.remove(1000.0), 1);
    EXPECT_NE(space.give_stuff(), nullptr);
    EXPECT_EQ(space.remove(space.give_stuff()->volume), 1);
    EXPECT_EQ(space.remove(5.0), 1);
    EXPECT_EQ(space.give_desired_volume(), 0.0);
    // Gas arriving in an empty space is a mixture of its own again.
    space.add(20.0, *session->scene().room_air());
    ASSERT_NE(space.give_stuff(), nullptr);
    EXPECT_NEAR(space.give_stuff()->volume, 20.0, 0.01);
}

TEST_F(GasTest, TheRateOfExchangeFollowsTheVolumeOverTheOpeningsWidth)
{
    const struct {
        const char* label;
        double steps;  // V / w × 10 before truncation
        bool closed;
        bool burning;
        int n;
        double rate;
    } cases[] = {
        {"one step", 1.5, false, false, 1, 0.99},
        {"two steps", 2.5, false, false, 2, 0.9},
        {"ten steps", 10.5, false, false, 10, 1.0 - std::pow(0.01, 0.1)},
        {"under one step", 0.5, false, false, 1, 0.99},
        {"a closed vessel", 40.0, true, false, 1, 0.99},
        {"burning, a fifth of ten", 10.5, false, true, 2, 0.9},
        {"burning, at least one", 3.5, false, true, 1, 0.99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& beaker = place("beaker_250");
        fill(beaker, *water(100));
        beaker.create_gas();
        Gas& space = gas_of(beaker);
        const int width = beaker.give_opening_width();
        ASSERT_GT(width, 0);
        if (c.closed)
            beaker.opening_count = 0;
        if (c.burning)
            beaker.set_burning(chemistry::Colour(250, 120, 20));
        space.give_stuff()->volume = c.steps * width / 10.0;
        space.set_diffusion_rate(beaker);
        EXPECT_EQ(space.exchange_steps, c.n);
        EXPECT_NEAR(space.diffusion_rate, c.rate, 0.0005);
        EXPECT_NEAR(space.diffusion_rate, 1.0 - std::pow(0.01, 1.0 / c.n), 1e-12);
    }
}

TEST_F(GasTest, NoGasExchangesNothingAndKeepsItsSteps)
{
    Vessel& beaker = place("beaker_250");
    beaker.create_gas();
    Gas& space = gas_of(beaker);
    space.exchange_steps = 7;
    space.remove(space.give_stuff()->volume);
    space.set_diffusion_rate(beaker);
    EXPECT_EQ(space.diffusion_rate, 0.0);
    EXPECT_EQ(space.exchange_steps, 7);
}

TEST_F(GasTest, AColouredGasIsDottedOverTheEmptyInteriorAndAWhiteOneNotAtAll)
{
    const struct {
        const char* label;
        const char* gas;
        bool tinted;
    } cases[] = {{"room air", nullptr, false}, {"chlorine", "Cl2[g]", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& beaker = place("beaker_250");
        beaker.create_gas();
        Gas& space = gas_of(beaker);
        if (c.gas) {
            space.remove(space.give_stuff()->volume);
            space.add(-1.0, *mixture(std::string("SChem\n=Spec ") + c.gas + " 1.0\nEChem\n", 250.0));
        }
        beaker.update_gas_colour(*space.give_stuff());
        beaker.build_image();
        ASSERT_NE(beaker.image, nullptr);
        EXPECT_EQ(space.plotted, c.tinted ? 1 : 0);
        const std::uint8_t tint = beaker.palette_slots[0];
        EXPECT_EQ(tint != 0, c.tinted);
        int dots = 0;
        const kernel::IndexedImage& image = *beaker.image;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (tint && image.get_pixel(x, y) == tint) {
                    ++dots;
                    // A checkerboard: no two dots side by side.
                    if (x + 1 < image.width()) {
                        EXPECT_NE(image.get_pixel(x + 1, y), tint);
                    }
                }
        if (c.tinted) {
            // About half of the interior below the rim: 10 px² per cm³.
            EXPECT_NEAR(dots, 0.5 * 10.0 * beaker.capacity, 0.2 * 0.5 * 10.0 * beaker.capacity);
            kernel::Rectangle inside{beaker.bounds.min_x + 20, beaker.bounds.min_y + 40, beaker.bounds.min_x + 22,
                                     beaker.bounds.min_y + 38};
            EXPECT_TRUE(beaker.touches_contents(inside));
        } else {
            EXPECT_EQ(dots, 0);
        }
    }
}

TEST_F(GasTest, AGasSpaceComesBackFromADocumentAndABadRateIsRefused)
{
    Vessel& beaker = place("beaker_250");
    fill(beaker, *water(100));
    beaker.create_gas();
    Gas& space = gas_of(beaker);
    space.exchange_steps = 12;
    space.diffusion_rate = 0.25;
    space.plotted = 1;
    const double heat_capacity = beaker.heat_capacity();
    const double volume = space.give_stuff()->volume;
    session->load(saved());
    auto* back = dynamic_cast<Vessel*>(session->body(1));
    ASSERT_NE(back, nullptr);
    const Gas* read = back->give_gas_space();
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->owner, back);
    ASSERT_NE(read->give_stuff(), nullptr);
    EXPECT_EQ(read->give_stuff()->owner, read);
    EXPECT_GE(session->scene().stuff_index(read->give_stuff(), false), 0);
    EXPECT_DOUBLE_EQ(read->give_stuff()->volume, volume);
    EXPECT_EQ(read->exchange_steps, 12);
    EXPECT_EQ(read->diffusion_rate, 0.25);
    EXPECT_EQ(read->plotted, 1);
    EXPECT_DOUBLE_EQ(back->heat_capacity(), heat_capacity);

    for (const double rate : {-0.1, 1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(rate);
        back->give_gas_space()->diffusion_rate = rate;
        const std::vector<std::byte> bytes = saved();
        EXPECT_THROW(session->load(bytes), platform::ArchiveError);
        EXPECT_EQ(session->body(1), back);
    }
}

}  // namespace apparatus::test
