// The thermometer and the probes in qvlab's scene: the column's climb and
// fall, what a probe reads in a liquid, in the gas above it, in the open and
// in an empty vessel, a vessel taken away, and both through a saved scene.

#include <limits>

#include "apparatus/measuring/probe.h"
#include "apparatus/measuring/probe_manager.h"
#include "apparatus/measuring/thermometer.h"
#include "apparatus_fixture.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/archive.h"

namespace apparatus::test {

class MeasuringLab : public ApparatusLab {
protected:
    Thermometer& thermometer(int x, int y)
    {
        auto* placed = dynamic_cast<Thermometer*>(session->place("thermometer", x, y, 0));
        EXPECT_NE(placed, nullptr);
        placed->clamp(kernel::silent_clamp);
        return *placed;
    }
    Probe& probe(int x, int y)
    {
        auto* placed = dynamic_cast<Probe*>(session->place("probe", x, y, 0));
        EXPECT_NE(placed, nullptr);
        placed->clamp(kernel::silent_clamp);
        return *placed;
    }
    // A 250 cm³ beaker on the bench with 100 cm³ of water at that temperature.
    Vessel& beaker(int celsius)
    {
        Vessel& glass = place("beaker_250", 600, 120);
        session->add_gas_space(glass);
        fill(glass, *water(100.0, celsius));
        return glass;
    }
    void steps(int n)
    {
        for (int i = 0; i < n; ++i)
            session->tick(50);
    }
    const ProbeLog& log(char letter) const
    {
        const ProbeLog* found = session->probe_manager().find_log(letter);
        EXPECT_NE(found, nullptr) << letter;
        return *found;
    }
    double latest(char letter, int quantity) const
    {
        const ProbeManager& probes = session->probe_manager();
        return log(letter).value_at_slot(quantity, (probes.ring_start + probes.held_samples - 1) % ring_size);
    }
};

TEST_F(MeasuringLab, TheColumnClimbsOnePixelEachHundredMillisecondsToItsTemperature)
{
    beaker(25);
    Thermometer& glass = thermometer(619, 123);
    steps(2);
    EXPECT_EQ(glass.column, 1);
    steps(18);
    EXPECT_EQ(glass.column, 10);
    steps(100);
    EXPECT_EQ(glass.column, 46);
}

TEST_F(MeasuringLab, TheColumnStopsAtFourHundredKelvinAndFallsBackInTheRoom)
{
    // An empty beaker's air, heated far above the boiling of water.
    Vessel& hot = place("beaker_250", 600, 120);
    session->add_gas_space(hot);
    Thermometer& glass = thermometer(619, 123);
    glass.column = 140;
    hot.add_heat(1.0e4);
    steps(40);
    EXPECT_EQ(glass.column, 148);
    glass.unclamp();
    glass.set_position(200, 400, kernel::Angle(0));
    glass.clamp(kernel::silent_clamp);
    steps(2);
    EXPECT_EQ(glass.column, 147);
    steps(20);
    EXPECT_EQ(glass.column, 137);
}

TEST_F(MeasuringLab, AThermometerNotYetPlacedKeepsItsColumnAndPolls)
{
    const auto* prototype = qvlab::SceneSession::prototype("thermometer");
    ASSERT_NE(prototype, nullptr);
    std::unique_ptr<kernel::RigidBody> loose = prototype->clone(&session->scene());
    auto& held = dynamic_cast<Thermometer&>(*loose);
    held.column = 30;
    held.process();
    EXPECT_EQ(held.column, 30);
    EXPECT_NE(held.pending_process, nullptr);
    session->scheduler().destroy_queues();
}

TEST_F(MeasuringLab, ProbesReadTheLiquidTheGasAboveItAndTheOpen)
{
    beaker(25);
    Probe& in_liquid = probe(606, 124);
    Probe& in_gas = probe(632, 160);
    Probe& in_open = probe(300, 300);
    EXPECT_EQ(in_liquid.colour, 'R');
    EXPECT_EQ(in_gas.colour, 'A');
    EXPECT_EQ(in_open.colour, 'V');
    steps(20);
    EXPECT_NEAR(latest('R', 0), 298.0, 0.5);
    // Water, which takes up the air's carbon dioxide only over hours.
    EXPECT_NEAR(latest('R', 1), 7.0, 0.1);
    EXPECT_NEAR(latest('R', 4), 100.0, 2.0);
    EXPECT_EQ(latest('A', 1), no_ph);
    EXPECT_EQ(latest('V', 0), 298.0);
    EXPECT_EQ(latest('V', 1), no_ph);
    EXPECT_EQ(latest('V', 4), 0.0);
}

TEST_F(MeasuringLab, AnEmptyVesselGivesNoSampleAndAVesselTakenAwayIsForgotten)
{
    Vessel& empty = place("beaker_250", 600, 120);
    Probe& dipped = probe(606, 124);
    steps(3);
    EXPECT_EQ(session->probe_manager().find_log('R'), nullptr);
    EXPECT_EQ(dipped.vessel, &empty);
    empty.remove_from_lab();
    EXPECT_EQ(dipped.vessel, nullptr);
    steps(1);
    EXPECT_EQ(latest('R', 0), 298.0);
}

TEST_F(MeasuringLab, AProbeTakenAwayGivesItsChannelBack)
{
    Probe& first = probe(300, 300);
    probe(400, 300);
    steps(1);
    first.remove_from_lab();
    EXPECT_EQ(session->probe_manager().find_log('R'), nullptr);
    EXPECT_FALSE(session->probe_manager().find_channel('R')->in_use);
    EXPECT_EQ(probe(500, 300).colour, 'R');
}

TEST_F(MeasuringLab, ASavedSceneKeepsTheChannelsAndTheSensingPoint)
{
    beaker(25);
    probe(606, 124);
    Thermometer& glass = thermometer(619, 123);
    steps(120);
    ASSERT_EQ(glass.column, 46);
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    auto* read = dynamic_cast<Probe*>(session->probe_manager().find_channel('R')->body);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->manager, &session->probe_manager());
    EXPECT_EQ(read->colour, 'R');
    EXPECT_EQ(read->probe_point, (kernel::Point2D{5, 2}));
    steps(20);
    EXPECT_NEAR(latest('R', 4), 100.0, 2.0);
    auto* column = dynamic_cast<Thermometer*>(session->body(3));
    ASSERT_NE(column, nullptr);
    EXPECT_EQ(column->column, 46);
}

TEST_F(MeasuringLab, AColumnOutOfRangeIsRefused)
{
    // Stored a little high, the lowest column would overflow as it is taken
    // back down.
    for (const int column : {std::numeric_limits<int>::min() + 5, 1000000, -300}) {
        SCOPED_TRACE(column);
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& kept = beaker(25);
        thermometer(619, 123).column = column;
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        EXPECT_EQ(session->body(1), &kept);
    }
}

}  // namespace apparatus::test
