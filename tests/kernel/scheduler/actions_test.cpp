#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string_view>

#include "kernel/scheduler/body_actions.h"
#include "kernel/scheduler/process_all_stuff.h"
#include "kernel/scheduler/transfer_actions.h"
#include "tick_fixture.h"

namespace kernel::test {
namespace {

class FakeDrop : public DropHost {
public:
    explicit FakeDrop(double volume) : volume(volume) {}
    double give_volume() const override { return volume; }
    BoundingBox give_box() const override { return {10, 10, 14, 14}; }
    void grow(double more) override { volume += more; }
    double volume;
};

// One dropper nozzle: at most one hanging drop, and the streams it starts.
class DropServices : public ApparatusServices {
public:
    void release_drops(RigidBody&) override { ++releases; }
    DropHost* find_drop(RigidBody&, int, int) override { return drop.get(); }
    void add_drop(RigidBody&, int, int, Point2D, double volume, const chemistry::Stuff&) override
    {
        drop = std::make_unique<FakeDrop>(volume);
    }
    void delete_drop(RigidBody&, int, int) override { drop.reset(); }
    void start_stream(VariableThings&, const StreamRequest& request) override { streams.push_back(request); }

    std::unique_ptr<FakeDrop> drop;
    int releases = 0;
    std::vector<StreamRequest> streams;
};

class ActionTest : public TickTest {
protected:
    ActionTest() { previous = set_apparatus_services(&services); }
    ~ActionTest() override { set_apparatus_services(previous); }

    DropServices services;
    ApparatusServices* previous = nullptr;
};

TEST_F(ActionTest, DropperDropGrowsEachTickAndFallsOnTheSixth)
{
    FakeVessel& dropper = add_vessel();
    dropper.fill(3.0);
    scheduler.schedule_now(std::make_unique<Dropper_Drop>(&dropper, 0, 1, 1, Point2D{40, 60}));

    std::vector<double> hanging;
    for (int i = 0; i < 5; ++i) {
        scheduler.tick(50);
        ASSERT_TRUE(services.drop) << "tick " << i + 1;
        hanging.push_back(services.drop->volume);
    }
    for (std::size_t i = 0; i < hanging.size(); ++i)
        EXPECT_NEAR(hanging[i], 0.002 * static_cast<double>(i + 1), 1e-12);
    EXPECT_TRUE(services.streams.empty());

    scheduler.tick(50);
    EXPECT_FALSE(services.drop);
    ASSERT_EQ(services.streams.size(), 1u);
    EXPECT_NEAR(services.streams[0].amount, 0.012, 1e-12);
    EXPECT_FALSE(services.streams[0].visible);
    EXPECT_EQ(services.streams[0].left, (Point2D{40, 60}));
    EXPECT_EQ(services.streams[0].right, (Point2D{41, 60}));
    EXPECT_EQ(services.streams[0].name, "Dropper");
    EXPECT_EQ(services.releases, 1) << "only the squeeze's first tick lets resting drops fall";
    // What fell is what the dropper lost: every growth, the last one included.
    EXPECT_EQ(dropper.incomp->removed, std::vector<double>(6, 0.002));

    // The chain goes on while a drop hangs and stops once none is left.
    ASSERT_EQ(scheduler.current().size(), 1u);
    scheduler.tick(50);
    EXPECT_TRUE(scheduler.current().empty());
}

TEST_F(ActionTest, DropperChainStopsWithoutContents)
{
    FakeVessel& dropper = add_vessel();
    scheduler.schedule_now(std::make_unique<Dropper_Drop>(&dropper, 0, 1, 1, Point2D{40, 60}));
    scheduler.tick(50);
    EXPECT_FALSE(services.drop);
    EXPECT_TRUE(scheduler.current().empty());
}

TEST_F(ActionTest, TransferMovesTheAmountAndForcesATick)
{
    FakeVessel& source = add_vessel();
    FakeVessel& destination = add_vessel();
    source.fill(10.0);
    scheduler.running = 0;
    scheduler.schedule_now(std::make_unique<Transfer_Incomp>(&source, &destination, 0.0));
    scheduler.tick(50);
    EXPECT_EQ(document.flags().force_advance, 0) << "an empty transfer does nothing at all";

    scheduler.schedule_now(std::make_unique<Transfer_Incomp>(&source, &destination, 2.0));
    scheduler.tick(50);
    EXPECT_EQ(destination.added, (std::vector<double>{2.0}));
    EXPECT_EQ(source.incomp->removed, (std::vector<double>{2.0}));
    EXPECT_EQ(document.flags().force_advance, 1);
    EXPECT_EQ(bodies.redraws, (std::vector<RigidBody*>{&destination}));

    // More than the source holds moves what it holds.
    scheduler.schedule_now(std::make_unique<Transfer_Incomp>(&source, &destination, 25.0));
    scheduler.tick(50);
    EXPECT_EQ(destination.added, (std::vector<double>{2.0, 10.0}));
    EXPECT_EQ(source.incomp->removed, (std::vector<double>{2.0, 10.0}));

    // A source emptied meanwhile has nothing to give.
    source.incomp.reset();
    scheduler.schedule_now(std::make_unique<Transfer_Incomp>(&source, &destination, 2.0));
    scheduler.tick(50);
    EXPECT_EQ(destination.added.size(), 2u);
}

TEST_F(ActionTest, HeatedAreaOnlyHeatsAndSlowsAboveTheNextChange)
{
    struct Case {
        double vessel_temperature;
        double liquid_temperature;
        double expected_heat;
        int heated;
    };
    // Overlap 10 × 10 pixels, coefficient 1, area at 748 K: dT = 450 / 4500.
    for (const Case& c : {Case{298.0, 298.0, 100 * 0.1, 1}, Case{298.0, 380.0, 100 * 0.1 * 0.2, 1},
                          Case{800.0, 298.0, 0.0, 0}}) {
        FakeVessel vessel;
        vessel.bounds = {0, 0, 10, 10};
        vessel.heat = c.vessel_temperature * vessel.capacity;
        chemistry::Stuff& liquid = vessel.fill(5.0);
        liquid.own_temperature = c.liquid_temperature;
        liquid.change_up_temperature = 373.0;
        bodies.placed.add(&vessel);
        Heated_Area action({-5, -5, 10, 10}, 1.0, 748.0);
        action.scene = &scene;
        action.perform();
        bodies.placed.remove_at(bodies.placed.index_of(&vessel), false);
        EXPECT_NEAR(vessel.heat - c.vessel_temperature * vessel.capacity, c.expected_heat, 1e-9);
        EXPECT_EQ(vessel.heated, c.heated);
    }
}

TEST_F(ActionTest, HeatedAreaHeatsNothingForANaNRiseAndRefusesDamagedNumbers)
{
    // No heat capacity: the temperature, and so the rise, is NaN.
    FakeVessel vessel;
    vessel.bounds = {0, 0, 10, 10};
    vessel.heat = 0.0;
    vessel.capacity = 0.0;
    vessel.fill(5.0);
    bodies.placed.add(&vessel);
    Heated_Area action({-5, -5, 10, 10}, 1.0, 748.0);
    action.scene = &scene;
    action.perform();
    bodies.placed.remove_at(bodies.placed.index_of(&vessel), false);
    EXPECT_EQ(vessel.heat, 0.0);
    EXPECT_EQ(vessel.heated, 0);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        BoundingBox area;
        double coefficient;
        double temperature;
        const char* message;
    } damaged[] = {
        {{-5, -5, 10, 10}, 1.0, nan, "Bad temperature of a heated area"},
        {{-5, -5, 10, 10}, 1.0, -1.0, "Bad temperature of a heated area"},
        {{-5, -5, 10, 10}, inf, 748.0, "Bad coefficient of a heated area"},
        {{-5, -5, 10, 10}, nan, 748.0, "Bad coefficient of a heated area"},
        {{-1'500'000'000, -5, 10, 10}, 1.0, 748.0, "Bad area of a heated area"},
    };
    for (const auto& d : damaged) {
        platform::ArchiveWriter out;
        Heated_Area(d.area, d.coefficient, d.temperature).store(out);
        platform::ArchiveReader in(out.bytes());
        Heated_Area read;
        try {
            read.load(in);
            ADD_FAILURE() << d.message;
        } catch (const platform::ArchiveError& e) {
            EXPECT_EQ(std::string_view(e.what()).substr(0, std::strlen(d.message)), d.message);
        }
    }
}

class ChemistryPassTest : public ActionTest {
protected:
    FakeVessel& framed_vessel(double temperature)
    {
        FakeVessel& vessel = add_vessel();
        chemistry::Stuff& liquid = vessel.fill(20.0);
        liquid.owner = vessel.incomp.get();
        liquid.own_temperature = temperature;
        scene.add_stuff(&liquid);
        scene.framed_body = &vessel;
        return vessel;
    }
};

TEST_F(ChemistryPassTest, HotOnlyAbove400Kelvin)
{
    for (const auto& [temperature, hot] : {std::pair{400.0, false}, std::pair{400.5, true}}) {
        chemistry.derivations.clear();
        framed_vessel(temperature);
        scheduler.tick(50);
        ASSERT_EQ(chemistry.derivations.size(), 2u);
        EXPECT_EQ(chemistry.derivations[0].hot, hot) << temperature;
        EXPECT_FALSE(chemistry.derivations[0].ionic);
        EXPECT_TRUE(chemistry.derivations[1].ionic);
        EXPECT_TRUE(chemistry.derivations[1].aqueous);
    }
}

TEST_F(ChemistryPassTest, InformationBarRules)
{
    struct Case {
        const char* name;
        EquationView view;
        int molecular_changed;
        int ionic_changed;
        int request;
        int pause_mask;
        std::vector<std::string> shown;
    };
    const std::vector<Case> cases{
        {"first pass shows the contents", EquationView::ionic, 0, 0, 0, 0, {"contents"}},
        {"ionic change in ionic view", EquationView::ionic, 1, 1, 0, 0, {"ionic"}},
        {"molecular change in symbolic view", EquationView::symbolic, 1, 1, 0, 0, {"molecular"}},
        {"only the ionic equations changed", EquationView::verbose, 0, 1, 0, 0,
         {std::string(complex_reaction_text)}},
        {"pending request", EquationView::symbolic, 0, 0, 1, 0, {"molecular"}},
        {"paused: nothing replaces the equations", EquationView::symbolic, 0, 0, 0, pause_user, {}},
        {"paused in ionic view", EquationView::ionic, 0, 0, 0, pause_user, {}},
    };
    for (const Case& c : cases) {
        FakeVessel& vessel = framed_vessel(298.0);
        vessel.changed = {c.molecular_changed, c.ionic_changed};
        vessel.contents_changed = 1;
        DocumentFlags& flags = document.flags();
        flags.equation_view = c.view;
        flags.show_equations_request = c.request;
        flags.pause_mask = c.pause_mask;
        flags.force_advance = 1;
        scheduler.tick(50);
        EXPECT_EQ(vessel.info_bar, c.shown) << c.name;
        EXPECT_EQ(vessel.contents_changed, 0) << c.name;
        EXPECT_EQ(flags.show_equations_request, 0) << c.name;
        scene.remove_stuff_at(0);
    }
}

TEST_F(ChemistryPassTest, MixturesCreatedByAStepAreSteppedInTheSamePass)
{
    FakeVessel& vessel = framed_vessel(298.0);
    chemistry::Stuff created;
    chemistry.on_step = [&](chemistry::Stuff& stuff) {
        if (&stuff != &created)
            scene.add_stuff(&created);
    };
    scheduler.tick(50);
    EXPECT_EQ(chemistry.stepped, (std::vector<chemistry::Stuff*>{vessel.incomp->stuff.get(), &created}));
}

TEST_F(ChemistryPassTest, RetiredMixtureEndsTheDescriptionQuietly)
{
    FakeVessel& vessel = framed_vessel(298.0);
    vessel.splint_in_liquid = 1;
    chemistry.on_step = [&](chemistry::Stuff&) {
        scene.remove_stuff_at(0);
        vessel.incomp.reset();
    };
    scheduler.tick(50);
    EXPECT_TRUE(chemistry.derivations.empty());
    EXPECT_TRUE(vessel.info_bar.empty());
    EXPECT_EQ(vessel.splint_in_liquid, 0) << "the per-body resets still run";
}

TEST_F(ChemistryPassTest, WithoutADescribedVesselEveryMixtureIsSteppedAndTheBarErased)
{
    chemistry::Stuff first;
    chemistry::Stuff second;
    scene.add_stuff(&first);
    scene.add_stuff(&second);
    scheduler.tick(50);
    EXPECT_EQ(chemistry.stepped, (std::vector<chemistry::Stuff*>{&first, &second}));
    EXPECT_EQ(document.log.front(), "clear info");
}

}  // namespace
}  // namespace kernel::test
