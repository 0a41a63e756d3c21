// The balance: its display text and where it stands, the tare button and the
// tare's release, and weighing what rests on the pan.

#include "apparatus/solids/avery.h"
#include "apparatus/plumbing/spigot.h"
#include "apparatus/vessels/neck_vessel.h"
#include "apparatus_fixture.h"
#include "platform/archive.h"

namespace apparatus::test {

class AveryTest : public ApparatusLab {
protected:
    AveryTest()
    {
        balance = dynamic_cast<Avery*>(session->place("avery", 500, 120, 0));
        EXPECT_NE(balance, nullptr);
    }

    // The middle of the tare button.
    kernel::Point2D button_point() const
    {
        const kernel::Point2D centre = balance->button.give_centre();
        return {balance->bounds.min_x + centre.x, balance->bounds.min_y + centre.y};
    }
    void click_button()
    {
        const kernel::Point2D at = button_point();
        balance->pick(0, at.x, at.y, 0);
    }
    void weigh(double grams)
    {
        balance->weight = grams;
        balance->build_image();
    }

    Avery* balance = nullptr;
};

TEST_F(AveryTest, TheReadingKeepsItsDecimalPointInPlace)
{
    const struct {
        double grams;
        const char* text;
        int offset;
    } cases[] = {
        {123.456, "123.46g", 16}, {100.0, "100.00g", 16}, {20.0, "20.00g", 23}, {5.5, "5.50g", 30}, {0.0, "0.00g", 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.grams);
        const Avery::Reading reading = Avery::reading_for(c.grams);
        EXPECT_EQ(reading.text, c.text);
        EXPECT_EQ(reading.offset, c.offset);
    }
}

TEST_F(AveryTest, ATareZeroesTheLoadAndGoesWhenTheLoadIsTakenOff)
{
    weigh(50.0);
    click_button();
    EXPECT_EQ(balance->tared, 1);
    EXPECT_EQ(balance->reading, "0.00g");
    weigh(70.0);
    EXPECT_EQ(balance->reading, "20.00g");
    // A second click while tared does not tare again.
    click_button();
    EXPECT_EQ(balance->tare, 50.0);
    weigh(0.0);
    EXPECT_EQ(balance->tared, 0);
    EXPECT_EQ(balance->reading, "0.00g");
}

TEST_F(AveryTest, ATareOnAnEmptyPanOrOffTheButtonDoesNothing)
{
    weigh(0.0);
    click_button();
    EXPECT_EQ(balance->tared, 0);
    weigh(10.0);
    balance->pick(0, balance->bounds.min_x + 2, balance->bounds.min_y + 2, 0);
    EXPECT_EQ(balance->tared, 0);
}

TEST_F(AveryTest, ItWeighsWhatRestsOnItsPanAndKeepsItsTareThroughASave)
{
    Vessel& beaker = place("beaker_250", 520, 170);
    fill(beaker, *water(100));
    for (int i = 0; i < 60; ++i)
        session->tick(100);
    // Weighed at the last step: a little water has evaporated since.
    EXPECT_NEAR(balance->weight, beaker.give_mass(), 0.01);
    EXPECT_GT(balance->weight, 100.0);
    // The mouse's press on the tare button, as in the window.
    ASSERT_EQ(session->pick(*balance, button_point()), "");
    ASSERT_EQ(balance->tared, 1);
    EXPECT_FALSE(balance->flags & kernel::body_carried);

    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    auto* back = dynamic_cast<Avery*>(session->body(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->tared, 1);
    EXPECT_EQ(back->tare, back->weight);
    EXPECT_EQ(back->reading, "0.00g");
    EXPECT_EQ(back->dial_pos, (kernel::Point2D{10, 10}));
}

// The stopper hangs from the flask's neck: the pan carries both whole.
TEST_F(AveryTest, AStopperedFlaskWeighsWithItsStopper)
{
    auto& flask = dynamic_cast<NeckVessel&>(place("conical_flask", 510, 170));
    fill(flask, *water(50));
    session->add_gas_space(flask);
    for (int i = 0; i < 20; ++i)
        session->tick(100);
    const kernel::Point2D neck = flask.give_neck();
    auto* stopper = dynamic_cast<Spigot*>(session->place("spigot$S", neck.x - 35, neck.y - 80 + 4, 0));
    ASSERT_NE(stopper, nullptr);
    ASSERT_EQ(session->pick(*stopper, std::nullopt), "");
    ASSERT_EQ(session->pick(*stopper, std::nullopt), "");
    ASSERT_EQ(stopper->plugged(), &flask);
    for (int i = 0; i < 20; ++i)
        session->tick(100);
    EXPECT_NEAR(balance->weight, flask.give_mass() + stopper->give_mass(), 0.01);
}

}  // namespace apparatus::test
