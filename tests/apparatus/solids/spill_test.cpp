// The splint: burning down in the room air, flaring in oxygen and going out
// in carbon dioxide, and its state through a save.

#include <algorithm>

#include "apparatus/contents/gas.h"
#include "apparatus/solids/spill.h"
#include "apparatus_fixture.h"
#include "kernel/connections/bus_ends.h"
#include "platform/archive.h"
#include "support/fatal_message.h"

namespace apparatus::test {

// Places a splint and a beaker with its own gas space, then steps the splint by hand with
// process(), so that burning steps are counted exactly instead of through ticks. A test gives the
// jar a single gas, moves the splint's tip into it or out into the open room, and reads the state,
// picture, burn time and sounds that the step left. The gas around the tip decides the outcome of
// a step, so hold_at comes before process().
class SpillTest : public ApparatusLab {
protected:
    SpillTest()
    {
        splint = dynamic_cast<Spill*>(session->place("spill", 100, 400, 0));
        EXPECT_NE(splint, nullptr);
        jar = &place("beaker_250", 600, 120);
        session->add_gas_space(*jar);
    }

    // The jar's gas space holding only this gas.
    void fill_jar_with(const char* species)
    {
        // A failed ASSERT returns from this helper only; the calling test goes on with the jar
        // unfilled.
        Gas* space = jar->give_gas_space();
        ASSERT_NE(space, nullptr);
        space->set_stuff(mixture(std::string("SChem\n=Spec ") + species + " 1\nEChem\n", space->give_desired_volume()));
    }
    // The tip at the point.
    void hold_at(kernel::Point2D p)
    {
        // At angle 0 the end lies at the body's position plus its model position, so taking that
        // offset off p puts the tip on p. A turned splint would need the offset turned first.
        const kernel::Point2D tip = dynamic_cast<kernel::BusEnds&>(*splint->bus_ends).ends[0].model_position;
        splint->set_position(p.x - tip.x, p.y - tip.y, kernel::Angle(0));
        ASSERT_EQ(splint->tip(), p);
    }
    kernel::Point2D in_jar() const { return jar->bounds.give_centre(); }
    bool fizzed()
    {
        for (const std::string& line : session->sound_reports())
            if (line.find("shortfiz") != std::string::npos)
                return true;
        return false;
    }

    Spill* splint = nullptr;
    Vessel* jar = nullptr;
};

TEST_F(SpillTest, InTheRoomAirItGlowsForThreeHundredStepsThenGoesBlackSilently)
{
    EXPECT_EQ(splint->spill_state, Spill::fresh);
    EXPECT_EQ(splint->picture, nullptr);
    // Stops one step short of the whole burn time, so the single call after the loop is the one
    // that uses up the last step.
    for (int i = 0; i < Spill::burn_steps - 1; ++i)
        splint->process();
    EXPECT_EQ(splint->spill_state, Spill::glowing);
    EXPECT_EQ(splint->picture, Spill::picture_of(Spill::glowing, 0));
    splint->process();
    EXPECT_EQ(splint->spill_state, Spill::out);
    EXPECT_EQ(splint->picture, Spill::picture_of(Spill::out, 0));
    EXPECT_FALSE(fizzed());
    // Out for good.
    splint->process();
    EXPECT_EQ(splint->step_count, Spill::burn_steps);
}

TEST_F(SpillTest, InOxygenItFlaresAtOnceCyclingItsPicturesAndGlowsAgainOutside)
{
    fill_jar_with("O2[g]");
    hold_at(in_jar());
    std::vector<const kernel::IndexedImage*> shown;
    for (int i = 0; i < 4; ++i) {
        // The first call lights the splint and costs 1, the three after it cost 2 each: 7 steps of
        // burning gone in 4 calls.
        splint->process();
        EXPECT_EQ(splint->spill_state, Spill::flaring);
        shown.push_back(splint->picture.get());
    }
    // Sorting brings equal pointers together, so what unique leaves is the number of different
    // pictures.
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(std::unique(shown.begin(), shown.end()) - shown.begin(), 4);
    // Flaring burns two steps a step.
    EXPECT_EQ(splint->burn_left, Spill::burn_steps - 1 - 3 * 2);

    hold_at({100, 600});
    splint->process();
    EXPECT_EQ(splint->spill_state, Spill::glowing);
}

TEST_F(SpillTest, InCarbonDioxideItFizzesOutForGoodAndRoomAirChangesNothing)
{
    fill_jar_with("CO2[g]");
    hold_at(in_jar());
    splint->process();
    EXPECT_EQ(splint->spill_state, Spill::out);
    EXPECT_TRUE(fizzed());
    hold_at({100, 600});
    splint->process();
    EXPECT_EQ(splint->spill_state, Spill::out);

    // The laboratory's air is neither rich nor poor in oxygen.
    splint = dynamic_cast<Spill*>(session->place("spill", 100, 400, 0));
    // The fixture's pointers are moved to a new splint and jar, since hold_at and in_jar work
    // through them; the jar that still holds carbon dioxide stands 200 to the left. The last
    // fizzed() expects false, so the fizz read earlier must not be reported twice.
    jar = &place("beaker_250", 800, 120);
    session->add_gas_space(*jar);
    hold_at(in_jar());
    splint->process();
    EXPECT_EQ(splint->spill_state, Spill::glowing);
    EXPECT_FALSE(fizzed());
}

TEST_F(SpillTest, ItsStateBurnTimeAndStepCountSurviveASave)
{
    for (int i = 0; i < 7; ++i)
        splint->process();
    // Set directly, because seven steps in room air only make it glow. The burn time is therefore
    // down by 7, not by two a step.
    splint->spill_state = Spill::flaring;
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    // The splint was the first body placed by the fixture. It is fetched again because splint
    // still points at the body from before the load.
    auto* back = dynamic_cast<Spill*>(session->body(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->spill_state, Spill::flaring);
    EXPECT_EQ(back->burn_left, Spill::burn_steps - 7);
    EXPECT_EQ(back->step_count, 7);
    EXPECT_EQ(back->picture, Spill::picture_of(Spill::flaring, 7));
}

TEST_F(SpillTest, AStreamOverItPutsItOutAndItNeedsExactlyOneBusinessEnd)
{
    splint->process();
    // With one step left, the next process() uses it up and the splint goes out.
    splint->set_burn_time(1);
    splint->process();
    EXPECT_EQ(splint->spill_state, Spill::out);

    const std::string message = test_support::fatal_message([] {
        chemistry::DataFile in(chemistry::DataSource::in_memory(
                                   "s", "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 2 9 2\n=Pnl 0 2 0 2\n"
                                        "=Pat NULL\n=Col black\n=Mass 1\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 1\n"
                                        "=Slider 0\nNBEnds 2\n=BEnd 0 1\n=BEnd 9 1\nEFile\n"),
                               chemistry::DataFile::Mode::strict);
        Spill two_ends(in);
    });
    EXPECT_NE(message.find("Must include one business end"), std::string::npos) << message;
}

}  // namespace apparatus::test
