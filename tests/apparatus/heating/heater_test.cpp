// The hot plate: its slider picks a plate temperature from the table, and each
// step heats what stands just above the plate, from its first tick after a
// load too.

#include <cmath>
#include <limits>

#include "apparatus/heating/heater.h"
#include "apparatus_fixture.h"
#include "platform/archive.h"

namespace apparatus::test {

class HeaterTest : public ApparatusLab {
protected:
    HeaterTest()
    {
        heater = dynamic_cast<Heater*>(session->place("heater", 300, 120, 0));
        EXPECT_NE(heater, nullptr);
    }

    Heater* heater = nullptr;
};

TEST_F(HeaterTest, TheSliderPicksThePlateTemperatureFromTheTable)
{
    const struct {
        double value;
        double kelvin;
    } cases[] = {
        {25.0, 298.0}, {44.9, 298.0}, {45.0, 299.0}, {525.0, 804.0},
        // A document's value outside the range, or none, stays in the table.
        {600.0, 804.0}, {-100.0, 298.0}, {std::numeric_limits<double>::quiet_NaN(), 298.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(Heater::plate_temperature_for(c.value), c.kelvin);
        heater->slider_value = c.value;
        heater->process();
        EXPECT_EQ(heater->plate_temperature, c.kelvin);
    }
}

TEST_F(HeaterTest, ItHeatsTheBoxJustAboveItsPlate)
{
    // The plate spans x 300 … 399, y 120 … 139; the box holds it 3 pixels
    // inside and stands 5 pixels higher.
    const kernel::BoundingBox box = heater->heated_box();
    EXPECT_EQ(box.min_x, 297);
    EXPECT_EQ(box.max_x, 402);
    EXPECT_EQ(box.min_y, 122);
    EXPECT_EQ(box.max_y, 147);

    Vessel& beaker = place("beaker_250", 320, 141);
    fill(beaker, *water(100));
    ASSERT_EQ(session->set_slider(*heater, 525.0), "");
    heater->schedule_process_now();
    const double before = beaker.temperature_now();
    for (int i = 0; i < 40; ++i)
        session->tick(100);
    EXPECT_GT(beaker.temperature_now(), before + 0.05);
}

TEST_F(HeaterTest, ALoadedHeaterStepsOnTheTickAfterTheLoadAtItsSavedSetting)
{
    session->set_slider(*heater, 500.0);
    heater->top_spare = 4;
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    auto* back = dynamic_cast<Heater*>(session->body(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->top_spare, 4);
    EXPECT_EQ(back->plate_temperature, 0.0);
    session->tick(50);
    EXPECT_EQ(back->plate_temperature, Heater::plate_temperature_for(500.0));
}

}  // namespace apparatus::test
