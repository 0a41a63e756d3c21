// The stopper with its tubes: snapping into a neck, what it takes out of the
// vessel and gives back, being pulled out, and which tube the contents reach.

#include "apparatus/plumbing/spigot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/neck_vessel.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "platform/archive.h"

namespace apparatus::test {
namespace {

class Spigots : public ApparatusLab {
protected:
    // With its gas space of room air over the water.
    NeckVessel& flask(int x = 400, double water_cm3 = 0.0)
    {
        auto* neck = dynamic_cast<NeckVessel*>(&place("conical_flask", x, 120));
        if (water_cm3 > 0.0)
            fill(*neck, *water(water_cm3));
        session->add_gas_space(*neck);
        return *neck;
    }
    // A spigot turned by angle with its plug point moved to (x, y).
    Spigot& spigot(const char* name, kernel::Point2D at, int angle = 0)
    {
        auto* s = dynamic_cast<Spigot*>(session->place(name, 200, 500, angle));
        s->move_by(at.x - s->plug_point.x, at.y - s->plug_point.y);
        return *s;
    }
    bool plug(Spigot& s)
    {
        kernel::BoundingBox area = s.bounds;
        return s.try_plug(false, false, area);
    }
};

TEST_F(Spigots, SnapsIntoANeckWithinReachAndTilt)
{
    struct Case {
        int dx, dy, angle;
        bool plugs;
    };
    const Case cases[] = {
        {74, 0, 0, true}, {40, -34, 0, true}, {75, 0, 0, false}, {-40, 35, 0, false},
        {0, 0, 640, true}, {0, 0, -640, true}, {0, 0, 720, false}, {0, 0, -720, false},
    };
    for (const Case& c : cases) {
        session = std::make_unique<qvlab::SceneSession>();
        NeckVessel& f = flask();
        const kernel::Point2D n = f.give_neck();
        Spigot& s = spigot("spigot$L", {n.x + c.dx, n.y + c.dy}, c.angle);
        EXPECT_EQ(plug(s), c.plugs) << c.dx << "," << c.dy << " at " << c.angle;
        if (!c.plugs)
            continue;
        EXPECT_EQ(s.plugged(), &f);
        EXPECT_EQ(f.neck_plug, &s);
        EXPECT_TRUE(f.is_sealed());
        EXPECT_EQ(s.angle, f.angle);
        EXPECT_EQ(s.plug_point, n);
        EXPECT_EQ(s.parent, &f);
    }
}

TEST_F(Spigots, TakesItsVolumeOutOfTheVesselAndGivesItBack)
{
    NeckVessel& f = flask();
    const double gas_before = f.give_gas_space()->give_stuff()->volume;
    Spigot& s = spigot("spigot$L", f.give_neck());
    ASSERT_TRUE(plug(s));
    // The cork's 120 pixels below the neck and 70 rows of a 2-pixel tube, at
    // the vessel's 10 pixels a cm³.
    EXPECT_NEAR(f.capacity, 250.0 - 26.0, 1e-9);
    EXPECT_NEAR(f.give_gas_space()->give_stuff()->volume, gas_before - 26.0, 1e-6);
    EXPECT_NEAR(f.give_gas_space()->volume, 250.0 - 26.0, 1e-9);

    s.blow_out();
    EXPECT_EQ(s.plugged(), nullptr);
    EXPECT_EQ(f.neck_plug, nullptr);
    EXPECT_FALSE(f.is_sealed());
    EXPECT_NEAR(f.capacity, 250.0, 1e-9);
    // Just pulled out by the pressure, it does not snap in again at once.
    EXPECT_FALSE(plug(s));
}

TEST_F(Spigots, DeletingAPluggedSpigotUnsealsTheVesselAndGivesItsVolumeBack)
{
    NeckVessel& f = flask();
    Spigot& s = spigot("spigot$S", f.give_neck());
    ASSERT_TRUE(plug(s));
    s.remove_from_lab();
    EXPECT_EQ(f.neck_plug, nullptr);
    EXPECT_EQ(f.syringe, nullptr);
    EXPECT_FALSE(f.is_sealed());
    EXPECT_NEAR(f.capacity, 250.0, 1e-9);
}

// The stopper and the funnel on it name the flask among what rests on them,
// as the flask names them: the Delete command and the pull still take only
// the stopper and what hangs from it.
TEST_F(Spigots, TheDeleteCommandAndThePullLeaveTheFlaskStandingWithItsWater)
{
    enum class Act { delete_stopper, delete_funnel, pull, blow_out };
    for (Act act : {Act::delete_stopper, Act::delete_funnel, Act::pull, Act::blow_out}) {
        session = std::make_unique<qvlab::SceneSession>();
        NeckVessel& f = flask(400, 50);
        for (int i = 0; i < 3; ++i)
            session->tick(50);
        auto* s = dynamic_cast<Spigot*>(session->place("spigot$SS", 396, 128, 0));
        ASSERT_EQ(session->pick(*s, std::nullopt), "");
        ASSERT_EQ(session->pick(*s, std::nullopt), "");
        ASSERT_EQ(s->plugged(), &f);
        const kernel::Point2D stub = s->give_stub(0).position;
        auto* funnel = dynamic_cast<Vessel*>(session->place("thistle", stub.x - 22, stub.y, 0));
        ASSERT_EQ(session->pick(*funnel, std::nullopt), "");
        ASSERT_EQ(session->pick(*funnel, std::nullopt), "");
        ASSERT_EQ(funnel->parent, s);
        for (int i = 0; i < 2; ++i)
            session->tick(50);
        const kernel::Point2D standing = f.bounds.give_min();
        switch (act) {
        case Act::delete_stopper:
            session->remove(*s);
            EXPECT_EQ(session->id_of(funnel), -1) << "what hangs from the stopper goes with it";
            break;
        case Act::delete_funnel:
            session->remove(*funnel);
            EXPECT_EQ(s->plugged(), &f);
            break;
        case Act::pull:
            ASSERT_EQ(session->pick(*s, std::nullopt), "");
            EXPECT_EQ(s->plugged(), nullptr);
            break;
        case Act::blow_out:
            s->blow_out();
            EXPECT_EQ(s->plugged(), nullptr);
            break;
        }
        ASSERT_GE(session->id_of(&f), 0) << static_cast<int>(act);
        EXPECT_EQ(f.bounds.give_min(), standing) << static_cast<int>(act);
        ASSERT_NE(f.incomp_contents(), nullptr);
        EXPECT_NEAR(f.incomp_contents()->give_stuff()->volume, 50.0, 0.01);
    }
}

// A tap runs into a flask through the long tube of a two-tube stopper; the
// short tube leads on into an open beaker.
TEST_F(Spigots, ATapIntoAStopperedFlaskFillsItToItsCapacityAndTheRestLeavesByTheOutlet)
{
    kernel::RigidBody* tap = session->place("tap2", 200, 120, 0);
    NeckVessel& f = flask();
    for (int i = 0; i < 3; ++i)
        session->tick(50);
    auto* s = dynamic_cast<Spigot*>(session->place("spigot$LS", 396, 128, 0));
    ASSERT_EQ(session->pick(*s, std::nullopt), "");
    ASSERT_EQ(session->pick(*s, std::nullopt), "");
    ASSERT_EQ(s->plugged(), &f);
    Vessel& beaker = place("beaker_250", 560, 120);
    session->add_gas_space(beaker);
    kernel::RigidBody* tube = session->place("glass_tube", 579, 126, 0);
    tube->clamp(kernel::silent_clamp);
    ASSERT_EQ(session->connect(kernel::pipe_stub, session->id_of(tap), 0, session->id_of(s), 0), "");
    ASSERT_EQ(session->connect(kernel::pipe_stub, session->id_of(s), 1, session->id_of(tube), 0), "");
    for (int i = 0; i < 3; ++i)
        session->tick(50);
    ASSERT_EQ(session->set_slider(*tap, 0.5), "");

    const auto moles = [](const Contents* c) {
        double n = 0.0;
        if (const chemistry::Stuff* stuff = c ? c->give_stuff() : nullptr)
            for (const chemistry::StuffComponent& entry : stuff->entries)
                if (entry.species->phase == chemistry::Phase::gas)
                    n += entry.mass / entry.species->molar_mass;
        return n;
    };
    const double flask_air = moles(f.gas_space());
    const double beaker_air = moles(beaker.gas_space());
    double delivered_liquid = 0.0;
    for (int i = 0; i < 200; ++i) {
        session->tick(50);
        if (const Incomp* water = f.incomp_contents()) {
            ASSERT_LE(water->volume, f.capacity + 1e-9) << "tick " << i;
        }
        // The beaker's gas gains at most what the flask's gas has lost: none
        // is made on the way, before the flask's gas space is gone or after.
        const double lost = flask_air - moles(f.gas_space());
        const double gained = moles(beaker.gas_space()) - beaker_air;
        ASSERT_LE(gained, lost + 1e-9) << "tick " << i;
        if (const Incomp* received = beaker.incomp_contents())
            delivered_liquid = received->give_stuff()->volume;
    }
    EXPECT_GT(delivered_liquid, 100.0);
    // Full to the short tube's end, with at most the tick's 2 cm³ from the
    // tap not yet passed on.
    const double filled = f.incomp_contents()->give_stuff()->volume;
    EXPECT_GT(filled, f.capacity - 10.0);
    EXPECT_LE(filled, f.capacity + 2.0);
}

TEST_F(Spigots, DeletingThePluggedVesselFreesTheSpigot)
{
    NeckVessel& f = flask();
    Spigot& s = spigot("spigot$S", f.give_neck());
    ASSERT_TRUE(plug(s));
    f.remove_from_lab();
    EXPECT_EQ(s.plugged(), nullptr);
}

TEST_F(Spigots, RefusesAFullVesselAPluggedOneAndACondenser)
{
    NeckVessel& full = flask(300, 225);
    EXPECT_FALSE(plug(spigot("spigot$L", full.give_neck())));

    NeckVessel& f = flask(600);
    ASSERT_TRUE(plug(spigot("spigot$L", f.give_neck())));
    EXPECT_FALSE(plug(spigot("spigot$S", f.give_neck())));

    auto& condenser = dynamic_cast<NeckVessel&>(place("condenser", 900, 120));
    session->add_gas_space(condenser);
    EXPECT_FALSE(plug(spigot("spigot$S", condenser.give_neck())));
}

TEST_F(Spigots, TheShortTubedStoppersFitTheTubesWhichALongTubeWouldStandOutOf)
{
    const struct {
        const char* vessel;
        double water;
        const char* stopper;
        bool plugs;
    } cases[] = {
        {"boiling_tube", 5.0, "spigot$S", true},   {"boiling_tube", 5.0, "spigot$SS", true},
        {"boiling_tube", 5.0, "spigot$L", false},  {"test_tube", 0.0, "spigot$S", true},
        {"test_tube", 0.0, "spigot$LS", false},    {"conical_flask", 50.0, "spigot$L", true},
        {"test_tube", 15.0, "spigot$T", true},     {"test_tube", 15.0, "spigot$S", false},
        {"boiling_tube", 40.0, "spigot$T", true},
    };
    for (const auto& c : cases) {
        session = std::make_unique<qvlab::SceneSession>();
        auto* tube = dynamic_cast<NeckVessel*>(&place(c.vessel, 400, 120));
        ASSERT_NE(tube, nullptr);
        if (c.water > 0.0)
            fill(*tube, *water(c.water));
        session->add_gas_space(*tube);
        Spigot& s = spigot(c.stopper, tube->give_neck());
        EXPECT_EQ(plug(s), c.plugs) << c.stopper << " in " << c.vessel;
    }
}

// What a stopper takes of the vessel is what its cork and tubes cover below
// the plug point, which sits on the neck, at the vessel's 10 pixels a cm³.
TEST_F(Spigots, EachStopperDisplacesWhatItsPictureCoversBelowTheNeck)
{
    for (const char* name : {"spigot$L", "spigot$LS", "spigot$S", "spigot$SS", "spigot$T"}) {
        auto* s = dynamic_cast<Spigot*>(session->place(name, 200, 500, 0));
        ASSERT_NE(s, nullptr) << name;
        const double neck = s->plug_point_local.y;
        // Row by row below the neck, the length the parts cover together (a
        // tube passing through the cork counts once), summed in eighths of a
        // row, across whose middles the outlines' sides run straight.
        double covered = 0.0;
        constexpr double slice = 0.125;
        for (double y = neck - slice / 2; y > 0.0; y -= slice) {
            std::vector<std::pair<double, double>> spans;
            for (const auto& part : s->parts) {
                if (!part)
                    continue;
                std::vector<double> crossings;
                const int n = part->edge_count();
                for (int i = 0; i < n; ++i) {
                    const kernel::Point2D a = part->edge(i).vertex;
                    const kernel::Point2D b = part->edge((i + 1) % n).vertex;
                    if ((a.y < y) != (b.y < y))
                        crossings.push_back(a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y));
                }
                std::sort(crossings.begin(), crossings.end());
                for (std::size_t i = 0; i + 1 < crossings.size(); i += 2)
                    spans.emplace_back(crossings[i], crossings[i + 1]);
            }
            std::sort(spans.begin(), spans.end());
            double reached = -1e9;
            for (const auto& [from, to] : spans) {
                covered += std::max(0.0, to - std::max(from, reached)) * slice;
                reached = std::max(reached, to);
            }
        }
        EXPECT_NEAR(s->displaced_volume, covered / Vessel::pixels_per_volume, 1e-9) << name;
    }
}

// A student stoppers a test tube of water: the small stopper carried over the
// tube and put down snaps into its neck. A tap run through its one tube fills
// the sealed tube no further than its capacity: the trapped air's pressure
// pushes the stopper out first.
TEST_F(Spigots, ATestTubeOfWaterTakesItsStopperAndNeverHoldsMoreThanItsCapacity)
{
    kernel::RigidBody* tap = session->place("tap2", 200, 120, 0);
    // Held in a clamp: a round-bottomed tube does not stand on the bench.
    auto& tube = dynamic_cast<NeckVessel&>(place("test_tube", 400, 150));
    tube.clamp(kernel::silent_clamp);
    fill(tube, *water(15.0));
    session->add_gas_space(tube);
    for (int i = 0; i < 3; ++i)
        session->tick(50);
    const kernel::Point2D neck = tube.give_neck();
    auto* s = dynamic_cast<Spigot*>(session->place("spigot$T", neck.x - 35 + 4, neck.y - 80 + 10, 0));
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(session->pick(*s, std::nullopt), "");
    ASSERT_EQ(session->pick(*s, std::nullopt), "");
    ASSERT_EQ(s->plugged(), &tube);
    EXPECT_EQ(s->plug_point, neck);
    EXPECT_NEAR(tube.capacity, 20.0 - 3.0, 1e-9);
    ASSERT_NE(tube.give_gas_space(), nullptr);
    EXPECT_NEAR(tube.give_gas_space()->give_stuff()->volume, 20.0 - 15.0 - 3.0, 0.01);

    ASSERT_EQ(session->connect(kernel::pipe_stub, session->id_of(tap), 0, session->id_of(s), 0), "");
    ASSERT_EQ(session->set_slider(*tap, 0.25), "");
    bool pushed_out = false;
    for (int i = 0; i < 40 && !pushed_out; ++i) {
        session->tick(50);
        const Incomp* held = tube.incomp_contents();
        ASSERT_NE(held, nullptr);
        pushed_out = s->plugged() == nullptr;
        if (!pushed_out) {
            ASSERT_TRUE(tube.is_sealed());
            ASSERT_LE(held->give_stuff()->volume, tube.capacity + 1e-9) << "tick " << i;
        }
    }
    EXPECT_TRUE(pushed_out);
    EXPECT_FALSE(tube.is_sealed());
    EXPECT_NEAR(tube.capacity, 20.0, 1e-9);
}

TEST_F(Spigots, IsPulledOutAlongItsTubes)
{
    NeckVessel& f = flask();
    Spigot& s = spigot("spigot$L", f.give_neck());
    ASSERT_TRUE(plug(s));
    const kernel::Point2D in_neck = s.plug_point;
    s.blow_out();
    EXPECT_EQ(s.plug_point, (kernel::Point2D{in_neck.x + 3, in_neck.y + 25}));

    session = std::make_unique<qvlab::SceneSession>();
    NeckVessel& g = flask();
    Spigot& t = spigot("spigot$L", g.give_neck());
    ASSERT_TRUE(plug(t));
    t.pick(0, 500, 300, 0);
    EXPECT_EQ(t.plug_point, (kernel::Point2D{in_neck.x, in_neck.y + 25}));
    EXPECT_EQ(session->pointer(), (kernel::Point2D{500, 325}));
    EXPECT_EQ(t.plugged(), nullptr);
    EXPECT_FALSE(g.is_sealed());
}

TEST_F(Spigots, APullBlockedFromAboveLeavesItIn)
{
    NeckVessel& f = flask();
    Spigot& s = spigot("spigot$L", f.give_neck());
    ASSERT_TRUE(plug(s));
    kernel::RigidBody* block = session->place("block", s.bounds.min_x - 20, s.bounds.max_y + 2, 0);
    ASSERT_NE(block, nullptr);
    const kernel::Point2D in_neck = s.plug_point;
    s.blow_out();
    EXPECT_EQ(s.plugged(), &f);
    EXPECT_EQ(s.plug_point, in_neck);
    EXPECT_TRUE(f.is_sealed());
}

// Business ends of the two-tube spigot$LS: end 0 low (y 2), end 1 high (y 60)
// in the spigot's own coordinates.
TEST_F(Spigots, TheContentsReachTheTubeWhoseEndTheyCover)
{
    NeckVessel& f = flask(400, 40);
    Spigot& s = spigot("spigot$LS", f.give_neck());
    ASSERT_TRUE(plug(s));
    const int low = s.business_end(0).y;
    const int high = s.business_end(1).y;
    Contents* gas = f.gas_space();

    struct Case {
        int mode, liquid_top;
        int gas_end, liquid_end;
    };
    const Case cases[] = {
        {1, low - 1, 0, -1},  {1, low, -1, 0},     {2, high - 1, 1, -1}, {2, high, -1, 1},
        {3, low - 1, 0, -1},  {3, low, 1, 0},      {3, high, -1, 0},     {0, low, -1, -1},
    };
    Contents* liquid = f.incomp_contents();
    ASSERT_NE(liquid, nullptr);
    for (const Case& c : cases) {
        s.flow_mode = c.mode;
        liquid->contents_box.max_y = c.liquid_top;
        EXPECT_EQ(s.stub_for(*gas), c.gas_end) << c.mode << " top " << c.liquid_top;
        EXPECT_EQ(s.stub_for(*liquid), c.liquid_end) << c.mode << " top " << c.liquid_top;
    }
}

TEST_F(Spigots, WithoutLiquidTheGasTakesTheFlowingEnd)
{
    NeckVessel& f = flask();
    Spigot& s = spigot("spigot$LS", f.give_neck());
    ASSERT_TRUE(plug(s));
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {3, 0}, {0, -1}};
    for (auto [mode, end] : cases) {
        s.flow_mode = mode;
        EXPECT_EQ(s.stub_for(*f.gas_space()), end) << mode;
    }
}

TEST_F(Spigots, TheChainEndsInTheVesselOrOpen)
{
    NeckVessel& f = flask();
    Spigot& one = spigot("spigot$L", {200, 600});
    Spigot& two = spigot("spigot$SS", f.give_neck());
    EXPECT_EQ(one.give_next_link(0).finish, 0);
    ASSERT_TRUE(plug(two));
    EXPECT_TRUE(two.give_next_link(0).is_none());
    EXPECT_EQ(one.flow_mode, 1);
    EXPECT_EQ(two.flow_mode, 3);
    // Two stubs pass the walk on to the other end's link.
    two.link(1) = kernel::SFD(kernel::sfd_spigot_end_0, &one);
    EXPECT_TRUE(two.give_next_link(0).equals(kernel::SFD(kernel::sfd_spigot_end_0, &one)));
}

TEST_F(Spigots, ARoundTripKeepsThePlugAndItsEnds)
{
    NeckVessel& f = flask();
    Spigot& s = spigot("spigot$LS", f.give_neck());
    ASSERT_TRUE(plug(s));
    s.end_sounds[1] = {3, 17};
    s.flow_mode = 2;
    const kernel::Point2D at = s.plug_point;
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    Spigot* read = nullptr;
    for (int id = 0; id < 40 && !read; ++id)
        read = dynamic_cast<Spigot*>(session->body(id));
    ASSERT_NE(read, nullptr);
    ASSERT_NE(read->plugged(), nullptr);
    EXPECT_EQ(read->plugged()->neck_plug, read);
    EXPECT_NEAR(read->plugged()->capacity, 250.0 - 28.4, 1e-9);
    EXPECT_EQ(read->end_sounds[1].state, 3);
    EXPECT_EQ(read->end_sounds[1].value, 17);
    EXPECT_EQ(read->flow_mode, 2);
    EXPECT_DOUBLE_EQ(read->displaced_volume, 28.4);
    EXPECT_EQ(read->plug_point, at);
}

TEST_F(Spigots, CondenserPipesAreASpigotOfTheirOwnName)
{
    const auto* pipes = dynamic_cast<const Condenserpipes*>(qvlab::SceneSession::prototype("cpipes"));
    ASSERT_NE(pipes, nullptr);
    EXPECT_EQ(pipes->give_stub_count(), 2);
    EXPECT_EQ(pipes->flow_mode, 3);
    EXPECT_TRUE(pipes->flags & kernel::body_without_parts);
    EXPECT_TRUE(pipes->flags & kernel::body_pipe_ends);
}

}  // namespace
TEST_F(Spigots, ADisplacedVolumeOutOfRangeIsRefused)
{
    for (const double volume : {std::numeric_limits<double>::quiet_NaN(), -1.0e9, 1.0e300}) {
        SCOPED_TRACE(volume);
        session = std::make_unique<qvlab::SceneSession>();
        NeckVessel& f = flask();
        Spigot& s = spigot("spigot$LS", f.give_neck());
        ASSERT_TRUE(plug(s));
        s.displaced_volume = volume;
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        EXPECT_EQ(session->body(1), &f);
    }
}

}  // namespace apparatus::test
