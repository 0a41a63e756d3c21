// The instruments on the headless bench: their cells, the dial readings in a
// loop and out of one, the coulometer's button and the bulb's states.

#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/cells/meter.h"
#include "apparatus_fixture.h"
#include "kernel/connections/connection.h"
#include "kernel/image/palette_manager.h"
#include "platform/archive.h"

namespace apparatus::test {

class MeterTest : public ApparatusLab {
protected:
    template <class T>
    T& put(const char* name, int x)
    {
        auto* body = dynamic_cast<T*>(session->place(name, x, 119, 0));
        EXPECT_NE(body, nullptr) << name;
        return *body;
    }
    void wire(kernel::RigidBody& a, int sa, kernel::RigidBody& b, int sb)
    {
        EXPECT_EQ(session->connect(kernel::wire_stub, session_id(a), sa, session_id(b), sb), "");
    }
    int session_id(const kernel::RigidBody& body) const
    {
        for (int id = 0; id < 64; ++id)
            if (session->body(id) == &body)
                return id;
        return -1;
    }
    void ticks(int n, int ms = 50)
    {
        for (int i = 0; i < n; ++i)
            session->tick(ms);
    }
};

TEST_F(MeterTest, ClonesTakeACellBetweenTheirTwoStubsWithTheirResistance)
{
    const struct {
        const char* name;
        double ohms;
        bool ammeter, voltmeter;
    } cases[] = {
        {"ammeter", 0.0, true, false},     {"voltmeter", 100000.0, false, true}, {"coulomb", 0.0, false, false},
        {"battery", 100000.0, false, false}, {"bulb", 0.25, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto& meter = put<Meter>(c.name, 300);
        ASSERT_NE(meter.cell, nullptr);
        EXPECT_TRUE(meter.flags & kernel::body_cell);
        EXPECT_EQ(meter.cell->give_terminal1(), &meter.give_stub(0));
        EXPECT_EQ(meter.cell->give_terminal2(), &meter.give_stub(1));
        EXPECT_EQ(meter.cell->resistance_forward, c.ohms);
        EXPECT_EQ(meter.cell->resistance_reverse, c.ohms);
        EXPECT_EQ(meter.is_ammeter != 0, c.ammeter);
        EXPECT_EQ(meter.is_voltmeter != 0, c.voltmeter);
        EXPECT_EQ(meter.cell->owner, &meter);
    }
}

TEST_F(MeterTest, TwoMetersJoinedTerminalOneToTerminalOneReadAgainstEachOther)
{
    auto& battery = put<Battery>("battery", 100);
    auto& first = put<Meter>("ammeter", 300);
    auto& second = put<Meter>("ammeter", 500);
    session->set_slider(battery, 1.5);
    wire(battery, 1, first, 0);
    wire(first, 1, second, 1);
    wire(second, 0, battery, 0);
    ticks(2);
    ASSERT_NE(first.cell->circuit, nullptr);
    EXPECT_NE(first.cell->reversed, second.cell->reversed);
    // Current from the battery's + pole enters the first at its + terminal
    // and the second at its - terminal, whichever of them the join turned.
    EXPECT_EQ(first.reading(), " 1.50A");
    EXPECT_EQ(second.reading(), "-1.50A");
    // Lifting a wire breaks the loop: every meter of it reads "NIL".
    first.give_stub(1).connection->remove();
    EXPECT_EQ(first.cell->circuit, nullptr);
    EXPECT_EQ(first.reading(), "NIL");
    EXPECT_EQ(second.reading(), "NIL");
}

// A display that keeps what its cell was told, attached for as long as it
// lives.
struct AttachedDisplay : CellDisplay {
    explicit AttachedDisplay(StaticCell& shown) : cell(shown) { cell.display = this; }
    ~AttachedDisplay() override { cell.display = nullptr; }
    AttachedDisplay(const AttachedDisplay&) = delete;
    AttachedDisplay& operator=(const AttachedDisplay&) = delete;
    void show(double current, double charge) override { told.emplace_back(current, charge); }
    StaticCell& cell;
    std::vector<std::pair<double, double>> told;
};

TEST_F(MeterTest, ADisplayOnAMetersCellIsToldTheLoopCurrentAndEachStepsCharge)
{
    auto& battery = put<Battery>("battery", 100);
    auto& first = put<Meter>("ammeter", 300);
    auto& second = put<Meter>("ammeter", 500);
    auto& bulb = put<Bulb>("bulb", 700);
    session->set_slider(battery, 1.5);
    wire(battery, 1, first, 0);
    wire(first, 1, second, 1);
    wire(second, 0, bulb, 0);
    wire(bulb, 1, battery, 0);
    // The battery takes its slider's EMF at its first step.
    ticks(1);
    AttachedDisplay along(*first.cell);
    AttachedDisplay against(*second.cell);
    ASSERT_NE(first.cell->reversed, second.cell->reversed);
    AttachedDisplay& forward = first.cell->reversed ? against : along;
    AttachedDisplay& backward = first.cell->reversed ? along : against;
    // 1.5 V over the battery's 1 ohm and the bulb's 0.25: 1.2 A, which moves
    // 0.15 C in a step of 125 ms and 0.06 C in one of 50 ms.
    ticks(1, 125);
    ticks(1, 50);
    ASSERT_EQ(forward.told.size(), 2u);
    ASSERT_EQ(backward.told.size(), 2u);
    const double step_charge[] = {0.15, 0.06};
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(forward.told[i].first, 1.2, 1e-12);
        EXPECT_NEAR(forward.told[i].second, step_charge[i], 1e-12);
        EXPECT_NEAR(backward.told[i].first, -1.2, 1e-12);
        EXPECT_NEAR(backward.told[i].second, -step_charge[i], 1e-12);
    }
    // The loop broken, each is told that nothing passes.
    first.give_stub(1).connection->remove();
    for (const AttachedDisplay* display : {&forward, &backward}) {
        ASSERT_EQ(display->told.size(), 3u);
        EXPECT_EQ(display->told.back(), std::make_pair(0.0, 0.0));
    }
    ticks(1);
    EXPECT_EQ(forward.told.size(), 3u);
}

TEST_F(MeterTest, APressInsideTheButtonClearsTheCoulometer)
{
    auto& coulometer = put<Coulomb>("coulomb", 300);
    auto& battery = put<Battery>("battery", 100);
    session->set_slider(battery, 1.2);
    wire(battery, 1, coulometer, 0);
    wire(coulometer, 1, battery, 0);
    // Uneven ticks: the charge follows the simulated time, 1.2 A for 0.5 s
    // (what it has counted and what passed since its last step).
    ticks(3, 50);
    const auto counted = [&] { return coulometer.charge + coulometer.cell->passed_charge; };
    const double before = counted();
    ticks(4, 125);
    EXPECT_NEAR(counted() - before, 0.6, 1e-9);
    EXPECT_GT(coulometer.charge, 0.0);
    const kernel::BoundingBox& b = coulometer.button;
    const int x = coulometer.bounds.min_x;
    const int y = coulometer.bounds.min_y;
    coulometer.pick(0, x + b.max_x, y + b.max_y, 0);
    EXPECT_GT(coulometer.charge, 0.0) << "the button's edge is outside it";
    coulometer.pick(0, x + (b.min_x + b.max_x) / 2, y + (b.min_y + b.max_y) / 2, 0);
    EXPECT_EQ(coulometer.charge, 0.0);
    EXPECT_EQ(coulometer.charge_text(), " 0.00 C");
    // The button is drawn in its box: red at its middle.
    coulometer.build_image();
    ASSERT_NE(coulometer.image, nullptr);
    EXPECT_EQ(coulometer.image->get_pixel(b.min_x + 5, b.min_y + 5), kernel::palette_manager.nearest_index(0x0000FF));
}

TEST_F(MeterTest, TheBulbLightsByThePowerItTakes)
{
    auto& battery = put<Battery>("battery", 100);
    auto& bulb = put<Bulb>("bulb", 300);
    wire(battery, 1, bulb, 0);
    wire(bulb, 1, battery, 0);
    // I = V / 1.25 ohm and p = I² / 0.25 ohm: 0.15 A gives 0.09, 0.5 A
    // exactly 1.0 (lit needs more), 0.8 A 2.56 and 1.2 A 5.76.
    // Each state shows its own picture (named by its first ten letters).
    const auto picture_of = [&] { return bulb.picture ? bulb.picture->name() : std::string(); };
    EXPECT_EQ(picture_of(), "unlitbulb_");
    const struct {
        double volts;
        const char* state;
        const char* picture;
    } cases[] = {{0.1875, "unlit", "unlitbulb_"},
                 {0.625, "half lit", "halflitbul"},
                 {1.0, "lit", "litbulb_bm"},
                 {1.5, "overlit", "overlitbul"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.state);
        session->set_slider(battery, c.volts);
        ticks(6);
        EXPECT_STREQ(Bulb::state_name(bulb.bulb_state), c.state);
        EXPECT_EQ(picture_of(), c.picture);
    }
    ticks(40);
    EXPECT_EQ(bulb.bulb_state, Bulb::dead);
    EXPECT_EQ(picture_of(), "deadbulb_b");
    EXPECT_EQ(bulb.cell->resistance_forward, Bulb::dead_resistance);
    EXPECT_EQ(bulb.overlit_steps, Bulb::overlit_life + 1);
}

// One battery lights a bulb, another drives an ammeter, a coulometer and
// copper rods in copper(II) sulphate. Saved and read back, the loops are whole
// from the first tick: the bulb stays lit, the ammeter reads the current, and
// the charge the coulometer counts in the next second is that of the same
// second without the save.
TEST_F(MeterTest, AfterALoadTheLoopLightsAndPassesChargeFromTheFirstTick)
{
    Vessel& beaker = place("beaker_100", 600, 119);
    fill(beaker, *mixture("SChem\n=Temp 25\n=Spec H2O[l] 35\n=Spec Cu++[aq] 1.0\n=Spec SO4--[aq] 1.0\nEChem\n"));
    kernel::RigidBody* anode = session->place("rod", 604, 160, 0);
    kernel::RigidBody* cathode = session->place("rod", 622, 160, 0);
    for (kernel::RigidBody* rod : {anode, cathode})
        ASSERT_EQ(qvlab::SceneSession::make_solid(*rod, "Cu[s]", 5.0), "");
    auto& lamp_battery = put<Battery>("battery", 100);
    auto& bulb = put<Bulb>("bulb", 250);
    auto& cell_battery = put<Battery>("battery", 400);
    auto& ammeter = put<Meter>("ammeter", 700);
    auto& coulomb = put<Coulomb>("coulomb", 800);
    ASSERT_EQ(session->set_slider(lamp_battery, 1.0), "");
    ASSERT_EQ(session->set_slider(cell_battery, 5.0), "");
    wire(lamp_battery, 1, bulb, 0);
    wire(bulb, 1, lamp_battery, 0);
    wire(cell_battery, 1, ammeter, 0);
    wire(ammeter, 1, coulomb, 0);
    wire(coulomb, 1, *anode, 0);
    wire(*cathode, 0, cell_battery, 0);
    ticks(40);
    ASSERT_STREQ(Bulb::state_name(bulb.bulb_state), "lit");
    platform::ArchiveWriter saved;
    session->store(saved);

    // The same second, run on from here and from the saved scene: the
    // ammeter's reading after the first tick and the coulometer's count at
    // the second's end.
    struct Second {
        std::string first_reading;
        double charge = 0.0;
    };
    const auto run_a_second = [this] {
        Second run;
        Coulomb* meter = nullptr;
        Bulb* lamp = nullptr;
        Meter* current = nullptr;
        for (int id = 0; id < 16; ++id) {
            kernel::RigidBody* body = session->body(id);
            meter = meter ? meter : dynamic_cast<Coulomb*>(body);
            lamp = lamp ? lamp : dynamic_cast<Bulb*>(body);
            if (auto* dial = dynamic_cast<Meter*>(body); dial && dial->is_ammeter)
                current = dial;
        }
        EXPECT_NE(meter, nullptr);
        EXPECT_NE(lamp, nullptr);
        EXPECT_NE(current, nullptr);
        if (!meter || !lamp || !current)
            return run;
        for (int i = 0; i < 20; ++i) {
            session->tick(50);
            EXPECT_STREQ(Bulb::state_name(lamp->bulb_state), "lit") << "tick " << i;
            if (i == 0)
                run.first_reading = current->reading();
        }
        run.charge = meter->charge;
        return run;
    };
    const double at_the_save = coulomb.charge;
    const Second straight_on = run_a_second();
    session->load(saved.bytes());
    const Second after_a_save = run_a_second();
    EXPECT_GT(straight_on.charge - at_the_save, 0.4);
    EXPECT_EQ(straight_on.first_reading, " 0.50A");
    EXPECT_EQ(after_a_save.first_reading, straight_on.first_reading);
    // The cell's resistance follows the rods' wetted surfaces. Run straight
    // on, the first tick solves on the values the last chemistry pass before
    // the save found ahead of its reactions; read back, on the values of the
    // mixture as saved, a few parts in a million apart for one tick.
    EXPECT_NEAR(after_a_save.charge, straight_on.charge, 1e-6);
}

TEST_F(MeterTest, AMeterKeywordIsReadWithoutRegardToCase)
{
    const char* block = "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 9 9 9\n=Pnl 0 9 0 9\n"
                        "=Pat NULL\n=Col grey\n=Mass 1\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 5\n=Slider 0\n"
                        "=DialPos 1 1\n=ammeter\nNStubs 2\n=Stub 1 9 90 Wire\n=Stub 8 9 90 Wire\nEFile\n";
    chemistry::DataFile in(chemistry::DataSource::in_memory("test", block), chemistry::DataFile::Mode::strict);
    Meter meter(in);
    EXPECT_EQ(meter.is_ammeter, 1);
    EXPECT_EQ(meter.is_voltmeter, 0);
}

}  // namespace apparatus::test

namespace apparatus::test {

// A loop of battery, bulb, ammeter and coulometer and a voltmeter beside it,
// saved and read back (which it survives), then saved with one value changed:
// that document is refused and the bench kept.
TEST_F(MeterTest, InstrumentValuesOutsideTheirOwnAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        std::function<void(Battery&, Bulb&, Meter&, Meter&, Coulomb&)> damage;
    } cases[] = {
        {"a voltmeter of no resistance", [](Battery&, Bulb&, Meter&, Meter& v, Coulomb&) { v.cell->resistance_forward = 0; }},
        {"a voltmeter of negative resistance",
         [](Battery&, Bulb&, Meter&, Meter& v, Coulomb&) { v.cell->resistance_reverse = -1.2; }},
        {"an ammeter of NaN ohms", [nan](Battery&, Bulb&, Meter& a, Meter&, Coulomb&) { a.cell->resistance_forward = nan; }},
        {"an ammeter with an EMF", [](Battery&, Bulb&, Meter& a, Meter&, Coulomb&) { a.cell->emf_forward = 2.0; }},
        {"a bulb of NaN ohms", [nan](Battery&, Bulb& b, Meter&, Meter&, Coulomb&) { b.cell->resistance_forward = nan; }},
        {"a live bulb of a dead one's ohms",
         [](Battery&, Bulb& b, Meter&, Meter&, Coulomb&) { b.cell->resistance_forward = Bulb::dead_resistance; }},
        {"a battery at 250 V", [](Battery& b, Bulb&, Meter&, Meter&, Coulomb&) { b.slider_value = 250.0; }},
        {"a battery of infinite EMF",
         [](Battery& b, Bulb&, Meter&, Meter&, Coulomb&) { b.cell->emf_forward = std::numeric_limits<double>::infinity(); }},
        {"a coulometer's charge of NaN", [nan](Battery&, Bulb&, Meter&, Meter&, Coulomb& c) { c.charge = nan; }},
        {"a coulometer's charge of 1e300", [](Battery&, Bulb&, Meter&, Meter&, Coulomb& c) { c.charge = 1.0e300; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session = std::make_unique<qvlab::SceneSession>();
        auto& battery = put<Battery>("battery", 100);
        auto& bulb = put<Bulb>("bulb", 250);
        auto& ammeter = put<Meter>("ammeter", 400);
        auto& coulometer = put<Coulomb>("coulomb", 550);
        put<Meter>("voltmeter", 700);
        session->set_slider(battery, 1.5);
        wire(battery, 1, bulb, 0);
        wire(bulb, 1, ammeter, 0);
        wire(ammeter, 1, coulometer, 0);
        wire(coulometer, 1, battery, 0);
        ticks(4);
        {
            platform::ArchiveWriter out;
            session->store(out);
            session->load(out.bytes());
        }
        auto& b = *dynamic_cast<Battery*>(session->body(1));
        auto& l = *dynamic_cast<Bulb*>(session->body(2));
        auto& a = *dynamic_cast<Meter*>(session->body(3));
        auto& q = *dynamic_cast<Coulomb*>(session->body(4));
        auto& v = *dynamic_cast<Meter*>(session->body(5));
        c.damage(b, l, a, v, q);
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        EXPECT_EQ(session->body(5), &v);
    }
}

}  // namespace apparatus::test
