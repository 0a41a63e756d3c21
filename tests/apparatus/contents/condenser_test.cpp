// Gas leaving into open air at a condenser: the condensate drips, the rest
// goes to the room.

#include <optional>
#include <vector>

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

}  // namespace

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
