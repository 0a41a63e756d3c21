// Bodies reaching into a vessel and chunks lying in it, as small fixture
// bodies: they join and leave the vessel's thermal body.

#include <memory>
#include <vector>

#include "apparatus/vessels/held_body.h"
#include "apparatus_fixture.h"

namespace apparatus::test {

namespace {

// A box-shaped body of the given heat capacity and temperature, without
// parts or stubs, told what the vessel does with it.
template <class Base>
class Fixture : public Base, public HeldBody {
public:
    Fixture(kernel::BoundingBox box, double heat_capacity, double temperature)
    {
        this->bounds = box;
        this->heat_capacity = heat_capacity;
        this->temperature = temperature;
        this->flags |= kernel::body_insertable;
    }
    void held_by(Vessel& vessel) override { holder = &vessel; }
    void left_vessel() override { ++times_left; }

    Vessel* holder = nullptr;
    int times_left = 0;
};

using Electrode = Fixture<kernel::RigidBody>;
using Piece = Fixture<kernel::ChunkBody>;

kernel::BoundingBox box_at(int x, int y, int width, int height)
{
    return {x, y, x + width, y + height};
}

}  // namespace

class VesselInserted : public ApparatusLab {
protected:
    VesselInserted()
    {
        fill(beaker, *water(100));
        beaker.incomp_contents()->give_stuff()->recalculate();
        beaker.follow_heat_capacity();
    }
    // A box 10 wide whose lower left lies `depth` below the middle of the rim.
    kernel::BoundingBox reaching(int depth, int height = 40) const
    {
        const RimPoints rim = *beaker.give_rim_points();
        const int middle = (rim.first.x + rim.second.x) / 2;
        const int rim_y = (rim.first.y + rim.second.y) / 2;
        return box_at(middle - 5, rim_y - depth, 10, height);
    }

    Vessel& beaker = place("beaker_250");
};

TEST_F(VesselInserted, AnElectrodeDippedAndPulledOutTenTimesLeavesTheHeatCapacity)
{
    const double capacity = beaker.heat_capacity();
    Electrode rod(reaching(60), 20.0, 350.0);
    for (int i = 0; i < 10; ++i) {
        const double heat = beaker.heat_content();
        const double rod_heat = rod.heat_capacity * rod.temperature;
        rod.bounds = reaching(60);
        beaker.check_inserted_body(rod);
        ASSERT_EQ(beaker.inserted_count, 1);
        // The rod's capacity joined before the common temperature was pushed.
        const double common = (heat + rod_heat) / (capacity + 20.0);
        EXPECT_NEAR(rod.temperature, common, 1e-9);
        EXPECT_NEAR(beaker.temperature, common, 1e-9);
        EXPECT_NEAR(beaker.heat_capacity(), beaker.parts_heat_capacity(), 1e-9);
        beaker.check_inserted_body(rod);
        EXPECT_EQ(beaker.inserted_count, 1);
        rod.bounds = box_at(100, 600, 10, 40);
        beaker.check_inserted_body(rod);
        EXPECT_EQ(beaker.inserted_count, 0);
        EXPECT_EQ(rod.times_left, i + 1);
        EXPECT_NEAR(beaker.temperature_now(), common, 1e-9);
    }
    EXPECT_NEAR(beaker.heat_capacity(), capacity, 1e-9);
}

TEST_F(VesselInserted, AnEleventhBodyOrChunkIsNotEntered)
{
    const double capacity = beaker.heat_capacity();
    std::vector<std::unique_ptr<Electrode>> rods;
    std::vector<std::unique_ptr<Piece>> pieces;
    for (int i = 0; i < 11; ++i) {
        rods.push_back(std::make_unique<Electrode>(reaching(60), 5.0, 298.0));
        beaker.check_inserted_body(*rods.back());
        pieces.push_back(std::make_unique<Piece>(reaching(60, 8), 2.0, 298.0));
        beaker.check_chunk(*pieces.back());
    }
    EXPECT_EQ(beaker.inserted_count, most_inserted_entered);
    EXPECT_EQ(beaker.chunk_count, most_inserted_entered);
    EXPECT_NEAR(beaker.heat_capacity(), capacity + 10 * 5.0 + 10 * 2.0, 1e-9);
    // The eleventh chunk still learns that it lies in the vessel.
    EXPECT_EQ(pieces.back()->holder, &beaker);
    for (int i = 0; i < 11; ++i) {
        beaker.release_body(*rods[static_cast<std::size_t>(i)]);
        beaker.remove_chunk(*pieces[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(pieces.back()->times_left, 0);
    EXPECT_NEAR(beaker.heat_capacity(), capacity, 1e-9);
}

TEST_F(VesselInserted, AChunkIsInOnceSixPixelsAboveItsBottomLieInside)
{
    const struct {
        int depth;
        bool in;
    } cases[] = {{5, false}, {10, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.depth);
        Piece piece(reaching(c.depth, 8), 4.0, 310.0);
        beaker.check_chunk(piece);
        EXPECT_EQ(beaker.chunk_count, c.in ? 1 : 0);
        EXPECT_EQ(piece.holder, c.in ? &beaker : nullptr);
        if (!c.in)
            continue;
        // While it lies there it keeps the common temperature.
        beaker.add_heat(beaker.heat_capacity());
        EXPECT_NEAR(piece.temperature, beaker.temperature_now(), 1e-9);
        const double capacity = beaker.heat_capacity();
        const double t = beaker.temperature_now();
        piece.bounds = box_at(100, 600, 10, 8);
        beaker.check_chunk(piece);
        EXPECT_EQ(beaker.chunk_count, 0);
        EXPECT_EQ(piece.times_left, 1);
        EXPECT_NEAR(beaker.heat_capacity(), capacity - 4.0, 1e-9);
        EXPECT_NEAR(beaker.temperature_now(), t, 1e-9);
    }
}

TEST_F(VesselInserted, TheLiquidTopIsMinusOneWithoutALiquid)
{
    Vessel& empty = place("beaker_100", 700);
    EXPECT_EQ(empty.give_liquid_top(), -1);
    EXPECT_EQ(beaker.give_liquid_top(), beaker.bounds.min_y + beaker.incomp_contents()->surface_left.y);
    EXPECT_FALSE(beaker.is_cell_terminal(beaker));
}

}  // namespace apparatus::test
