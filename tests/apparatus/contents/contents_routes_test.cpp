// The routes into apparatus of their own: a sealed vessel's plug, a syringe,
// and a condenser where gas leaves into open air.

#include <optional>
#include <vector>

#include "apparatus/contents/routes.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/species/species.h"
#include "kernel/scene/variable_things.h"

namespace apparatus::test {

namespace {

// Drops and streams as the apparatus services are asked for them.
struct RecordingServices : LabApparatusServices {
    struct HeldDrop : kernel::DropHost {
        double volume = 0.0;
        double give_volume() const override { return volume; }
        kernel::BoundingBox give_box() const override { return {0, 0, 1, 1}; }
        void grow(double more) override { volume += more; }
    };
    kernel::DropHost* find_drop(kernel::RigidBody&, int, int) override { return drop ? &*drop : nullptr; }
    void add_drop(kernel::RigidBody&, int, int, kernel::Point2D, double volume, const chemistry::Stuff&) override
    {
        drop.emplace();
        drop->volume = volume;
    }
    void delete_drop(kernel::RigidBody&, int, int) override
    {
        drop.reset();
        ++deleted;
    }
    void start_stream(kernel::VariableThings&, const kernel::StreamRequest& request) override
    {
        streamed.push_back(request.amount);
    }

    std::optional<HeldDrop> drop;
    std::vector<double> streamed;
    int deleted = 0;
};

// A gas space holding its mixture, for the protocol's gas routes.
class TestGas : public kernel::GasHost, public Contents {
    QV_DECLARE_PERSISTENT()
public:
    TestGas() : Contents(nullptr, nullptr, true) {}
    TestGas(kernel::VariableThings* lab, Vessel* vessel, std::unique_ptr<chemistry::Stuff> held)
        : Contents(lab, vessel, true), stuff(std::move(held))
    {
    }
    bool alive() const override { return marker == live_tag; }
    chemistry::Stuff* give_stuff() const override { return stuff.get(); }
    double give_desired_volume() const override { return stuff->volume; }
    int remove(double amount) override { return stuff->remove(amount) == chemistry::RemoveResult::part ? 1 : 0; }
    void remove_all() override { stuff.reset(); }
    void add(double amount, const chemistry::Stuff& other) override { stuff->add(other, amount); }
    Kind kind() const override { return Kind::gas_space; }
    chemistry::VesselHost* vessel() const override { return owner; }
    void change_volume() override { Contents::change_volume(); }
    int do_volume_changes() override { return Contents::do_volume_changes(); }
    double surface_width() const override { return 0.0; }
    bool has_gas_collector() const override { return false; }
    bool vent_to_atmosphere() const override { return Contents::vent_to_atmosphere(); }
    void set_fizztype(int, bool, int) override {}
    void set_boiling(bool) override {}
    void recalc_volume() override {}
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}

    std::unique_ptr<chemistry::Stuff> stuff;
};

QV_IMPLEMENT_PERSISTENT(TestGas, kernel::GasHost, 1);

double grams_of(const chemistry::Stuff& stuff, const char* formula)
{
    double total = 0.0;
    for (const chemistry::StuffComponent& entry : stuff.entries)
        if (entry.species->formula == formula && entry.species->phase == chemistry::Phase::gas)
            total += entry.mass;
    return total;
}

// A plug whose stubs reach the contents the test names.
struct TestPlug : NeckPlug {
    int stub_for(const Contents& contents) const override
    {
        return &contents == reaching ? 0 : -1;
    }
    void route(Contents& contents, int stub, double change) override
    {
        routed = &contents;
        routed_stub = stub;
        routed_change = change;
    }
    int outlet_stub() const override { return outlet; }
    void blow_out() override { ++blown; }
    bool remove_first_stub_connection() override { return false; }
    const kernel::RigidBody* plug_body() const override { return nullptr; }
    void clear_plug() override {}

    const Contents* reaching = nullptr;
    int outlet = -1;
    const Contents* routed = nullptr;
    int routed_stub = -1;
    double routed_change = 0.0;
    int blown = 0;
};

struct TestSyringe : SyringeLink {
    void move_plunger(double change) override { moved.push_back(change); }
    std::vector<double> moved;
};

}  // namespace

class SealedRoutes : public ApparatusLab {
protected:
    SealedRoutes()
    {
        fill(flask, *water(100));
        flask.flags |= kernel::body_sealed;
        flask.neck_plug = &plug;
    }
    // The plug goes before the scene that holds the flask.
    ~SealedRoutes() override { flask.neck_plug = nullptr; }
    Incomp& liquid() { return *flask.incomp_contents(); }

    Vessel& flask = place("conical_flask");
    TestPlug plug;
    TestGas gas{&session->scene(), &flask, mixture("SChem\n=Spec N2[g] 1.0\nEChem\n", 100.0)};
};

TEST_F(SealedRoutes, TheLiquidGoesThroughItsStubOrGrows)
{
    liquid().volume = liquid().give_desired_volume() - 5.0;
    plug.reaching = &liquid();
    liquid().change_volume();
    EXPECT_EQ(plug.routed, &liquid());
    EXPECT_EQ(plug.routed_stub, 0);
    EXPECT_DOUBLE_EQ(plug.routed_change, 5.0);

    plug.reaching = nullptr;
    liquid().change_volume();
    EXPECT_DOUBLE_EQ(liquid().pending_growth, 5.0);
}

TEST_F(SealedRoutes, FullToItsCapacityTheLiquidLeavesByItsOutletOrForcesThePlug)
{
    // Whatever tube end the liquid reaches, what will not fit leaves by the
    // outlet.
    liquid().volume = flask.capacity - 2.0;
    liquid().give_stuff()->volume = flask.capacity + 3.0;
    plug.reaching = &liquid();
    plug.outlet = 1;
    liquid().change_volume();
    EXPECT_EQ(plug.routed, &liquid());
    EXPECT_EQ(plug.routed_stub, 1);
    EXPECT_DOUBLE_EQ(plug.routed_change, 3.0);
    EXPECT_DOUBLE_EQ(liquid().pending_growth, 2.0);
    EXPECT_EQ(plug.blown, 0);

    // With no tube leading on, the plug is forced out.
    liquid().pending_growth = 0.0;
    plug.routed = nullptr;
    plug.outlet = -1;
    liquid().change_volume();
    EXPECT_EQ(plug.routed, nullptr);
    EXPECT_EQ(plug.blown, 1);
}

TEST_F(SealedRoutes, TheGasPushesTheLiquidThroughItsStubOrBlowsThePlug)
{
    gas.stuff->recalculate();
    gas.volume = gas.give_desired_volume() - 9.0;
    plug.reaching = &liquid();
    gas.change_volume();
    EXPECT_DOUBLE_EQ(liquid().pending_growth, -7.0);

    // Neither reaches a stub: only a change over a tenth of the capacity blows.
    plug.reaching = nullptr;
    gas.change_volume();
    EXPECT_EQ(plug.blown, 0);
    gas.volume = gas.give_desired_volume() - 30.0;
    gas.change_volume();
    EXPECT_EQ(plug.blown, 1);
}

TEST_F(SealedRoutes, ASyringeTakesEveryChangeAndTheRoomTheSame)
{
    TestSyringe syringe;
    flask.syringe = &syringe;
    liquid().volume = liquid().give_desired_volume() - 0.5;
    liquid().change_volume();
    EXPECT_EQ(syringe.moved, (std::vector<double>{0.5}));
    EXPECT_EQ(liquid().out.kind, link_atmosphere);
    EXPECT_DOUBLE_EQ(liquid().out.amount, 0.5);
    flask.syringe = nullptr;
}

class Condenser : public ApparatusLab {
protected:
    Condenser() { kernel::set_apparatus_services(&services); }
    ~Condenser() override { kernel::set_apparatus_services(&lab_apparatus_services()); }

    RecordingServices services;
};

TEST_F(Condenser, AllTheCondensateDripsAndTheRestGoesToTheRoom)
{
    Vessel& condenser = place("beaker_100", 700);
    condenser.flags |= kernel::body_condenser;
    condenser.bottom_opening_part = 0;
    condenser.bottom_opening_edge = 1;
    condenser.bottom_opening_point = {716, 121};
    Vessel& flask = place("round_flask", 300);
    TestGas gas(&session->scene(), &flask, mixture("SChem\n=Spec H2O[g] 0.5\n=Spec N2[g] 0.5\nEChem\n", 60.0));
    gas.stuff->recalculate();
    chemistry::Atmosphere& air = *session->scene().room_air();
    const double nitrogen = grams_of(air, "N2") + grams_of(*gas.stuff, "N2") * 40.0 / gas.stuff->volume;

    gas.t_midair(40.0, {310, 200});
    EXPECT_EQ(gas.do_volume_changes(), 1);
    // Twenty cubic centimetres of steam hold far more than one drop.
    ASSERT_EQ(services.streamed.size(), 1u);
    EXPECT_GT(services.streamed[0], 0.01);
    EXPECT_EQ(services.deleted, 1);
    EXPECT_FALSE(services.drop);
    air.recalculate();
    EXPECT_NEAR(grams_of(air, "N2"), nitrogen, 1e-9 * nitrogen);

    // A little steam rests as a drop until the drop holds more than 0.01 cm³.
    gas.t_midair(0.5, {310, 200});
    EXPECT_EQ(gas.do_volume_changes(), 1);
    ASSERT_TRUE(services.drop);
    EXPECT_LT(services.drop->volume, 0.01);
    EXPECT_EQ(services.streamed.size(), 1u);
}

}  // namespace apparatus::test
