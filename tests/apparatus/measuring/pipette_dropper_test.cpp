// The pipette's name, prototype checks, source and document form, and the
// dropper's click and document form.

#include <string>

#include "apparatus/measuring/dropper.h"
#include "apparatus/measuring/pipette.h"
#include "apparatus_fixture.h"
#include "kernel/scene/variable_things.h"
#include "platform/archive.h"
#include "support/fatal_message.h"

namespace apparatus::test {
namespace {

class MeasuringTest : public ApparatusLab {
protected:
    std::unique_ptr<chemistry::Stuff> salt(double cm3)
    {
        return mixture("SChem\n=Temp 25\n=Spec H2O[l] " + std::to_string(cm3) +
                       "\n=Spec Na+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n");
    }
};

TEST_F(MeasuringTest, APipetteIsNamedByItsVolume)
{
    EXPECT_EQ(qvlab::SceneSession::prototype("20cc_pipette")->give_display_name(), "20 cm³ pipette");
    EXPECT_EQ(qvlab::SceneSession::prototype("5cc_pipette")->give_display_name(), "5 cm³ pipette");
    const auto& big = dynamic_cast<const Pipette&>(*qvlab::SceneSession::prototype("20cc_pipette"));
    EXPECT_EQ(big.pixels_per_volume, 18.0);
    EXPECT_FALSE(big.flags & kernel::body_rotatable);
}

TEST_F(MeasuringTest, PipetteVolumesMustBePositive)
{
    const auto definition = [](const std::string& volumes) {
        return "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 99 9 99\n=Pnl 0 99 0 99\n=Pat NULL\n=Col black\n"
               "=Mass 10\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 5\n=Slider 0\n=HCL 0.01\n=Cap 50\n=Backscale 0\n"
               "NOpn 0\n=LabelPos 5 50\n=BottomOpening 0 1 4 0\n=Volumes " +
               volumes + "\nEFile\n";
    };
    for (const auto& [volumes, message] : {std::pair{"-1 360", "Real volume must be greater than zero"},
                                           std::pair{"20 0", "Pixel volume must be greater than zero"}}) {
        const std::string got = test_support::fatal_message([&] {
            chemistry::DataFile in(chemistry::DataSource::in_memory("p", definition(volumes)),
                                   chemistry::DataFile::Mode::strict);
            Pipette p(in);
        });
        EXPECT_NE(got.find(message), std::string::npos) << got;
    }
}

TEST_F(MeasuringTest, APipetteNeverTakesItsOwnChargeAsItsSource)
{
    Vessel& beaker = place("beaker_100", 600, 119);
    fill(beaker, *salt(50.0));
    auto& pipette = dynamic_cast<Pipette&>(*session->place("20cc_pipette", 610, 122, 0));
    pipette.clamp(kernel::silent_clamp);
    session->tick(50);
    session->tick(50);
    EXPECT_EQ(pipette.state, Pipette::filled);
    // Lifted out of the beaker with its charge, its tip in its own liquid.
    pipette.move_by(0, 200);
    session->tick(50);
    EXPECT_EQ(pipette.find_source(), nullptr);
}

TEST_F(MeasuringTest, APipetteLeftStandingWhereItDeliveredKeepsNothingBackUntilLifted)
{
    Vessel& source = place("beaker_100", 600, 119);
    fill(source, *salt(50.0));
    Vessel& receiver = place("beaker_100", 700, 119);
    auto& pipette = dynamic_cast<Pipette&>(*session->place("20cc_pipette", 610, 122, 0));
    pipette.clamp(kernel::silent_clamp);
    for (int i = 0; i < 4; ++i)
        session->tick(50);
    ASSERT_EQ(pipette.state, Pipette::filled);
    pipette.move_by(0, 200);
    session->tick(50);
    ASSERT_EQ(pipette.state, Pipette::carried);
    // Lowered into the empty beaker and left there, not held.
    pipette.move_by(100, -200);
    for (int i = 0; i < 20; ++i)
        session->tick(50);
    EXPECT_EQ(pipette.state, Pipette::empty);
    const Incomp* delivered = receiver.incomp_contents();
    ASSERT_NE(delivered, nullptr);
    EXPECT_NEAR(delivered->give_stuff()->volume, 20.0, 0.2);
    const Incomp* left = pipette.incomp_contents();
    EXPECT_TRUE(left == nullptr || left->give_stuff() == nullptr || left->give_stuff()->volume < 0.2);
}

// The pipette delivers into a beaker of 10 cm³ and is left standing in it;
// the scene then goes through a document, as a save or an undo takes it.
TEST_F(MeasuringTest, APipetteThatDeliveredDrawsNothingBackAfterALoad)
{
    place("beaker_100", 600, 119);
    place("beaker_100", 700, 119);
    auto& pipette = dynamic_cast<Pipette&>(*session->place("20cc_pipette", 610, 122, 0));
    pipette.clamp(kernel::silent_clamp);
    session->fill(*session->body(1), salt(50.0));
    session->fill(*session->body(2), water(10));
    const auto run = [this](int ticks) {
        for (int i = 0; i < ticks; ++i)
            session->tick(50);
    };
    run(4);
    ASSERT_EQ(session->pick(pipette, std::nullopt), "");
    ASSERT_EQ(session->move(pipette, {616, 300}), "");
    run(4);
    ASSERT_EQ(session->move(pipette, {716, 300}), "");
    ASSERT_EQ(session->move(pipette, {716, 180}), "");
    run(20);
    const auto receiving = [this] {
        return dynamic_cast<const Vessel*>(session->body(2))->incomp_contents()->give_stuff()->volume;
    };
    ASSERT_NEAR(receiving(), 30.0, 0.05);
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    run(20);
    EXPECT_NEAR(receiving(), 30.0, 0.05);
    EXPECT_EQ(dynamic_cast<const Pipette*>(session->body(3))->state, Pipette::empty);
}

// Both step every 100 ms on the same ticks: each checks the liquid before
// either takes its charge.
TEST_F(MeasuringTest, TwoPipettesDippedTogetherNeverTakeMoreThanTheLiquidHolds)
{
    Vessel& beaker = place("beaker_250", 600, 119);
    auto& first = dynamic_cast<Pipette&>(*session->place("20cc_pipette", 612, 122, 0));
    first.clamp(kernel::silent_clamp);
    auto& second = dynamic_cast<Pipette&>(*session->place("20cc_pipette", 630, 122, 0));
    second.clamp(kernel::silent_clamp);
    session->fill(beaker, salt(30.0));
    for (int i = 0; i < 6; ++i)
        session->tick(50);
    const auto sodium = [](const Vessel& vessel) {
        const Incomp* contents = vessel.incomp_contents();
        if (!contents || !contents->give_stuff())
            return 0.0;
        for (const chemistry::StuffComponent& entry : contents->give_stuff()->entries)
            if (entry.species->formula == "Na+")
                return entry.mass / entry.species->molar_mass;
        return 0.0;
    };
    EXPECT_NEAR(sodium(beaker) + sodium(first) + sodium(second), 0.030, 1e-9);
    const int filled = (first.state == Pipette::filled) + (second.state == Pipette::filled);
    EXPECT_EQ(filled, 1);
    const Pipette& full = first.state == Pipette::filled ? first : second;
    EXPECT_NEAR(full.incomp_contents()->give_stuff()->volume, 20.0, 1e-6);
    EXPECT_NEAR(sodium(full), 0.020, 1e-9);
    EXPECT_NEAR(beaker.incomp_contents()->give_stuff()->volume, 10.0, 0.05);
}

TEST_F(MeasuringTest, APipettesStoredStateIsCheckedWhenRead)
{
    const struct {
        const char* label;
        std::int32_t state;
        bool delivered;
        bool charged;
    } cases[] = {{"a state beyond the three", 9, false, false},
                 {"carried without a charge", Pipette::carried, false, false},
                 {"filled without a charge", Pipette::filled, false, false},
                 {"delivered yet filled", Pipette::filled, true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        session = std::make_unique<qvlab::SceneSession>();
        auto& pipette = dynamic_cast<Pipette&>(*session->place("20cc_pipette", 610, 400, 0));
        pipette.clamp(kernel::silent_clamp);
        if (c.charged)
            fill(pipette, *salt(20.0));
        Vessel& kept = place("beaker_100", 800, 119);
        pipette.state = c.state;
        if (c.delivered) {
            pipette.state |= Pipette::delivered_bit;
        }
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        EXPECT_EQ(session->body(2), &kept);
    }
}

TEST_F(MeasuringTest, APipetteAndADropperComeBackFromADocument)
{
    Vessel& beaker = place("beaker_100", 600, 119);
    fill(beaker, *salt(50.0));
    auto& pipette = dynamic_cast<Pipette&>(*session->place("20cc_pipette", 610, 122, 0));
    pipette.clamp(kernel::silent_clamp);
    auto& dropper = dynamic_cast<Dropper&>(*session->place("dropper$bigger", 800, 300, 0));
    EXPECT_TRUE(dropper.flags & kernel::body_dropper);
    fill(dropper, *salt(2.0));
    session->tick(50);
    session->tick(50);
    ASSERT_EQ(pipette.state, Pipette::filled);
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    const auto* pipette_back = dynamic_cast<const Pipette*>(session->body(2));
    ASSERT_NE(pipette_back, nullptr);
    EXPECT_EQ(pipette_back->state, Pipette::filled);
    EXPECT_EQ(pipette_back->real_volume, 20.0);
    EXPECT_EQ(pipette_back->pixel_volume, 360);
    const auto* dropper_back = dynamic_cast<const Dropper*>(session->body(3));
    ASSERT_NE(dropper_back, nullptr);
    EXPECT_EQ(dropper_back->name, "dropper$bigger");
    EXPECT_NEAR(dropper_back->incomp_contents()->give_stuff()->volume, 2.0, 1e-3);
}

TEST_F(MeasuringTest, TheFirstClickTakesTheDropperUpAsFillSourceAndAnEmptyOneBeeps)
{
    auto& dropper = dynamic_cast<Dropper&>(*session->place("dropper", 800, 300, 0));
    dropper.clamp(kernel::silent_clamp);
    fill(dropper, *salt(0.005));
    session->sound_reports();
    dropper.click(0, 0, 0, 0);
    EXPECT_EQ(session->scene().transfer.held, &dropper);
    // 0.002, 0.002, then the last 0.001 go into one drop, which falls with
    // it: the dropper is empty.
    dropper.click(0, 0, 0, 0);
    for (int i = 0; i < 4; ++i)
        session->tick(50);
    EXPECT_EQ(dropper.incomp_contents(), nullptr);
    session->sound_reports();
    dropper.click(0, 0, 0, 0);
    EXPECT_EQ(session->sound_reports(), std::vector<std::string>{"{\"sound\":\"beep\",\"loop\":false}"});
}

}  // namespace
}  // namespace apparatus::test
