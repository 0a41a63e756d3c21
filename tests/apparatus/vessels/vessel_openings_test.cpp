// Where glassware is open as it turns, the region its wall encloses, and what
// a glowing splint finds there.

#include "apparatus_fixture.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/geometry/transform.h"

namespace apparatus::test {

namespace {

// A gas space that only holds its mixture.
class HeldGas : public kernel::GasHost {
    QV_DECLARE_PERSISTENT()
public:
    Kind kind() const override { return Kind::gas_space; }
    chemistry::VesselHost* vessel() const override { return holder; }
    chemistry::Stuff* give_stuff() const override { return stuff.get(); }
    int remove(double) override { return 1; }
    void remove_all() override {}
    double surface_width() const override { return 0.0; }
    bool has_gas_collector() const override { return false; }
    bool vent_to_atmosphere() const override { return true; }
    void set_fizztype(int, bool, int) override {}
    void set_boiling(bool) override {}
    double give_desired_volume() const override { return 0.0; }
    void change_volume() override {}
    int do_volume_changes() override { return 1; }
    void recalc_volume() override {}
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}

    chemistry::VesselHost* holder = nullptr;
    std::unique_ptr<chemistry::Stuff> stuff;
};

QV_IMPLEMENT_PERSISTENT(HeldGas, kernel::GasHost, 1);

const char* next_gas = nullptr;

std::unique_ptr<kernel::GasHost> make_held_gas(Vessel& vessel)
{
    auto gas = std::make_unique<HeldGas>();
    gas->holder = &vessel;
    if (next_gas)
        gas->stuff = mixture(next_gas, 100.0);
    return gas;
}

}  // namespace

class VesselOpenings : public ApparatusLab {
protected:
    ~VesselOpenings() override { set_gas_maker(nullptr); }
};

TEST_F(VesselOpenings, ABeakerIsOpenAtEveryAngleAndAFlaskInThreeRanges)
{
    Vessel& beaker = place("beaker_250");
    Vessel& flask = place("conical_flask", 600);
    const struct {
        Vessel* vessel;
        int angle;
        int opening;
    } cases[] = {
        {&beaker, 0, 0},    {&beaker, 1440, 0}, {&beaker, 2879, 0},    {&beaker, 2880, 1},
        {&beaker, 5744, 1}, {&beaker, 5760, 0}, {&beaker, -16, 1},     {&flask, 0, 0},
        {&flask, 1439, 0},  {&flask, 1440, 1},  {&flask, 4319, 1},     {&flask, 4320, 2},
        {&flask, 5744, 2},  {&flask, 5760, 0},
    };
    for (const auto& c : cases) {
        c.vessel->set_position(400, 300, kernel::Angle(c.angle));
        EXPECT_EQ(c.vessel->opening_in_force(), c.opening) << c.vessel->name << " at " << c.angle;
    }
    // 180 to 360 degrees holds 359 degrees but not 360.
    EXPECT_EQ(beaker.openings[1].angle_from, 2880);
    EXPECT_EQ(beaker.openings[1].angle_to, 5760);
}

TEST_F(VesselOpenings, RimPointsLieOnTheDrawnLipAndFollowTheTransform)
{
    Vessel& beaker = place("beaker_250", 400, 120);
    const std::optional<RimPoints> upright = beaker.give_rim_points();
    ASSERT_TRUE(upright);
    // The inner glass edge at the top of the left and right walls.
    EXPECT_EQ(upright->first, (kernel::Point2D{403, 183}));
    EXPECT_EQ(upright->second, (kernel::Point2D{444, 183}));
    EXPECT_EQ(beaker.give_opening_width(), 41);

    beaker.set_position(400, 300, kernel::Angle(1440));
    const std::optional<RimPoints> turned = beaker.give_rim_points();
    ASSERT_TRUE(turned);
    EXPECT_EQ(turned->first, beaker.transform.apply({3, 63}));
    EXPECT_EQ(turned->second, beaker.transform.apply({44, 63}));
    EXPECT_EQ(turned->first, (kernel::Point2D{337, 303}));
}

TEST_F(VesselOpenings, TheWallAndTheChordEncloseTheInterior)
{
    Vessel& beaker = place("beaker_250", 400, 120);
    EXPECT_TRUE(beaker.contains_point({424, 150}));
    EXPECT_TRUE(beaker.contains_point({404, 122}));
    EXPECT_FALSE(beaker.contains_point({424, 190}));
    EXPECT_FALSE(beaker.contains_point({398, 150}));
    EXPECT_FALSE(beaker.contains_point({424, 119}));
    // The lips rise from the rim points when the beaker stands upright.
    const std::optional<LipLine> left = beaker.give_lip_line(1);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->from, (kernel::Point2D{403, 183}));
    EXPECT_EQ(left->to.x, 403);
    EXPECT_EQ(left->to.y, beaker.bounds.max_y - 1);
}

TEST_F(VesselOpenings, AVesselTurnedOutOfEveryRangeIsClosed)
{
    Vessel& flask = place("conical_flask", 400, 120);
    flask.opening_count = 1;
    flask.set_position(400, 300, kernel::Angle(2880));
    fill(flask, *water(20));
    const kernel::Point2D inside = flask.transform.apply({32, 20});
    EXPECT_FALSE(flask.opening_in_force());
    EXPECT_FALSE(flask.give_rim_points());
    EXPECT_FALSE(flask.contains_point(inside));
    EXPECT_EQ(flask.give_opening_width(), 0);
    EXPECT_FALSE(flask.give_lip_line(0));
    EXPECT_FALSE(flask.give_lip_line(1));
    EXPECT_EQ(flask.test_contents_point(inside), 0);
    EXPECT_EQ(flask.splint_in_liquid, 0);
}

TEST_F(VesselOpenings, ASplintFindsTheLiquidItsSurfaceOrTheGas)
{
    Vessel& beaker = place("beaker_250", 400, 120);
    fill(beaker, *water(100));
    Incomp& liquid = *beaker.incomp_contents();
    liquid.surface_left = {4, 40};
    liquid.surface_right = {43, 40};
    const int surface_y = beaker.bounds.min_y + 40;
    const struct {
        kernel::Point2D point;
        int hit;
    } cases[] = {
        {{424, surface_y + 2}, 1},  // the surface band
        {{424, surface_y - 2}, 1},
        {{424, surface_y - 20}, 1},  // in the liquid
        {{424, surface_y + 10}, 0},  // above it
    };
    for (const auto& c : cases) {
        beaker.splint_in_liquid = 0;
        EXPECT_EQ(beaker.test_contents_point(c.point), 0) << c.point.y;
        EXPECT_EQ(beaker.splint_in_liquid, c.hit) << c.point.y;
    }

    set_gas_maker(make_held_gas);
    next_gas = "SChem\n=Spec O2[g] 1.0\nEChem\n";
    beaker.create_gas();
    EXPECT_EQ(beaker.test_contents_point({424, surface_y + 10}), 2);
    EXPECT_TRUE(beaker.splint_in_gas());
    next_gas = "SChem\n=Spec N2[g] 1.0\nEChem\n";
    beaker.create_gas();
    EXPECT_EQ(beaker.test_contents_point({424, surface_y + 10}), 0);

    // Sealed glass answers no splint, wherever it is held.
    beaker.set_sealed(true);
    beaker.splint_in_liquid = 0;
    EXPECT_EQ(beaker.test_contents_point({424, surface_y - 20}), 0);
    EXPECT_EQ(beaker.splint_in_liquid, 0);
    next_gas = nullptr;
}

}  // namespace apparatus::test
