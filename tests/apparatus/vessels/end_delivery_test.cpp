// Material delivered at a body's business end: into the liquid or gas space
// of the vessel the end lies in, into the room air or away through the fume
// cupboard's vent, or falling as a jet.

#include <algorithm>

#include "apparatus/contents/gas.h"
#include "apparatus/streams/stream.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/atmosphere.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/scene/variable_things.h"

namespace apparatus::test {

// Gives one beaker a single business end, moves that end to a chosen point and delivers a mixture
// there. A second beaker, with liquid and a gas space above it, is the receiver when the point
// lies inside it. What happens depends on the point and on whether the mixture is gas or liquid,
// and it is complete when deliver_at_end returns, so the tests compare masses without running
// another tick.
class EndDeliveryTest : public ApparatusLab {
protected:
    void SetUp() override
    {
        outlet = &place("beaker_250", 1000, 120);
        // The end's own position in the data does not matter, as end_at overwrites it before each
        // delivery.
        chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", "NBEnds 1\n=BEnd 0 0\n"),
                               chemistry::DataFile::Mode::strict);
        outlet->bus_ends = std::make_unique<kernel::BusEnds>(in);
        beaker = &place("beaker_250", 300, 120);
        fill(*beaker, *water(100));
        beaker->create_gas();
        session->tick(100);
    }

    // The outlet's end moved to the point.
    void end_at(kernel::Point2D p) { static_cast<kernel::BusEnds&>(*outlet->bus_ends).ends[0].position = p; }

    Incomp& liquid() const { return *beaker->incomp_contents(); }
    kernel::Point2D under_surface() const
    {
        // Counted up from the bottom of the liquid, not down from its surface, so the liquid must
        // be more than 10 deep.
        return {beaker->bounds.give_centre().x, liquid().contents_box.min_y + 10};
    }
    kernel::Point2D above_surface() const
    {
        return {beaker->bounds.give_centre().x, liquid().contents_box.max_y + 10};
    }

    static double mass_of(const chemistry::Stuff& stuff, const chemistry::Species* species)
    {
        // A species that is not in the mixture has no entry and counts as 0.
        const chemistry::StuffComponent* entry = stuff.find_entry(species);
        return entry ? entry->mass : 0.0;
    }

    std::vector<const Stream*> jets() const
    {
        std::vector<const Stream*> found;
        for (const kernel::ForegroundObject* object : session->scene().foreground_objects())
            if (const auto* stream = dynamic_cast<const Stream*>(object))
                found.push_back(stream);
        return found;
    }

    Vessel* outlet = nullptr;
    Vessel* beaker = nullptr;
    std::unique_ptr<chemistry::Stuff> gas = mixture("SChem\n=Spec CO2[g] 1.0\nEChem\n", 20.0);
};

TEST_F(EndDeliveryTest, TheEndFindsTheLiquidBelowTheSurfaceAndTheGasAboveIt)
{
    kernel::Point2D at;
    kernel::ContainerContents* found = nullptr;
    end_at(under_surface());
    EXPECT_TRUE(outlet->give_end_contents(at, found));
    EXPECT_EQ(at, under_surface());
    EXPECT_EQ(found, static_cast<kernel::ContainerContents*>(&liquid()));
    end_at(above_surface());
    EXPECT_EQ(outlet->contents_at_end(), static_cast<kernel::ContainerContents*>(beaker->give_gas_space()));
    // An open point in the room, outside both beakers, where there are no contents to find.
    end_at({50, 600});
    EXPECT_EQ(outlet->contents_at_end(), nullptr);
    outlet->bus_ends.reset();
    EXPECT_FALSE(outlet->give_end_contents(at, found));
}

TEST_F(EndDeliveryTest, GasUnderTheLiquidJoinsItAndBubblesFromTheEndAboveItNone)
{
    const double before = gas->volume;
    const chemistry::Species* co2 = gas->entries.front().species;
    // Delivering 5 of a volume of 20 passes on a quarter of the mass. The caller's mixture is only
    // read: its volume is unchanged after both deliveries.
    const double share = gas->entries.front().mass * 5.0 / gas->volume;
    end_at(under_surface());
    const double liquid_before = mass_of(*liquid().give_stuff(), co2);
    outlet->deliver_at_end(*gas, 5.0);
    EXPECT_NEAR(mass_of(*liquid().give_stuff(), co2), liquid_before + share, 1e-9);
    EXPECT_TRUE(liquid().fizz_kinds & 1);
    // The source is kept relative to the vessel's box and 3 further left: an end 50 in from the
    // box's left side gives 47.
    EXPECT_EQ(liquid().bubble_source.x, under_surface().x - liquid().vessel_box.min_x - 3);
    EXPECT_EQ(liquid().bubble_source.y, under_surface().y - liquid().vessel_box.min_y);

    // Clears the bubbles of the first delivery, so that a set bit below could only come from the
    // second.
    liquid().stop_all_bubbles();
    Gas& space = *beaker->give_gas_space();
    const double gas_before = mass_of(*space.give_stuff(), co2);
    end_at(above_surface());
    outlet->deliver_at_end(*gas, 5.0);
    EXPECT_NEAR(mass_of(*space.give_stuff(), co2), gas_before + share, 1e-9);
    EXPECT_EQ(liquid().fizz_kinds & 1, 0);
    EXPECT_DOUBLE_EQ(gas->volume, before);
}

TEST_F(EndDeliveryTest, LiquidInTheGasSpaceFallsAsAJetOntoTheLiquid)
{
    end_at(above_surface());
    std::unique_ptr<chemistry::Stuff> poured = water(10);
    outlet->deliver_at_end(*poured, 2.0);
    const std::vector<const Stream*> found = jets();
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found[0]->give_destination(), beaker);
    // The jet carries 2, yet the mixture handed in still holds its 10; taking the amount off is
    // left to the caller.
    EXPECT_DOUBLE_EQ(poured->volume, 10.0);
}

TEST_F(EndDeliveryTest, GasInTheOpenJoinsTheRoomAirInsideTheVentItIsLost)
{
    const chemistry::Species* co2 = gas->entries.front().species;
    chemistry::Atmosphere& air = *session->scene().room_air();
    const double share = gas->entries.front().mass * 5.0 / gas->volume;
    const double before = mass_of(air, co2);
    end_at({50, 600});
    outlet->deliver_at_end(*gas, 5.0);
    EXPECT_NEAR(mass_of(air, co2), before + share, 1e-9);

    const kernel::BoundingBox vent = kernel::lab_definition().fume_cupboard->vent_box;
    end_at(vent.give_centre());
    outlet->deliver_at_end(*gas, 5.0);
    // The same total as before: the second 5 went into the vent and added nothing to the room air.
    EXPECT_NEAR(mass_of(air, co2), before + share, 1e-9);
    EXPECT_TRUE(jets().empty());
}

}  // namespace apparatus::test
