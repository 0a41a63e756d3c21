// The burette's tap: its flows by setting, drops and streams, the shared
// checkpoint count, the magnified scale and its document form.

#include <cmath>
#include <limits>
#include <string>

#include "apparatus/drops/drop.h"
#include "apparatus/measuring/burette.h"
#include "apparatus/overlays/scale_views.h"
#include "apparatus_fixture.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"
#include "support/fatal_message.h"

namespace apparatus::test {
namespace {

// Runs a clamped, filled burette through ticks and compares the volume it still holds with the
// drop hanging at its outlet. The slider takes effect when the burette steps, where it becomes a
// tap setting that decides how much flows. Small flows gather in a drop that falls once large
// enough, and wide ones leave as a stream that blocks the outlet while in flight. Other tests
// follow the magnified view through refills, drags and loads, and check that bad scales and
// volumes are refused.
class BuretteTest : public ApparatusLab {
protected:
    BuretteTest()
    {
        // The count of flowing ticks is shared by all burettes and outlives a test, so it is reset
        // here; otherwise the checkpoint test would depend on which tests ran earlier.
        reset_burette_flowing_ticks();
        burette = dynamic_cast<Burette*>(session->place("burette", 600, 300, 0));
        EXPECT_NE(burette, nullptr);
        burette->clamp(kernel::silent_clamp);
        session->tick(50);
        fill(*burette, *mixture("SChem\n=Temp 25\n=Spec H2O[l] 40\n=Spec Na+[aq] 0.1\n=Spec OH-[aq] 0.1\nEChem\n"));
        session->tick(50);
    }

    double held() const { return burette->incomp_contents()->give_stuff()->volume; }
    const Drop* hanging() const
    {
        // The drop is looked up by the part and edge of the bottom opening. The result is null
        // when none hangs there.
        return dynamic_cast<const Drop*>(burette->find_drop(burette->bottom_opening_part, burette->bottom_opening_edge));
    }
    // Changing the slider alone moves no liquid. The tick that follows applies it, so one call
    // with an open tap already counts as one tick of flow.
    void set_tap(double slider)
    {
        burette->slider_value = slider;
        session->tick(50);
    }

    Burette* burette = nullptr;
};

TEST_F(BuretteTest, TheSliderPicksTheSettingHeldWithinTheTable)
{
    // The setting does not simply follow the slider times ten: 0.4 gives 4 but 0.5 gives 6, and
    // 0.99 already gives 12. Values beyond the ends are held at 0 and 12, and NaN closes the tap.
    const struct {
        double slider;
        int setting;
    } cases[] = {{0.0, 0}, {0.4, 4}, {0.5, 6}, {0.9, 10}, {0.99, 12}, {1.0, 12},
                 {7.5, 12}, {-3.0, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(tap_setting_for(c.slider), c.setting) << c.slider;
}

TEST_F(BuretteTest, AWideTapRunsAVisibleStreamOf02AndLetsNothingOutWhileItIsInFlight)
{
    set_tap(0.9);
    EXPECT_EQ(burette->tap_setting, 10);
    const double before = held();
    // The stream of one tick occupies the outlet until it lands the next.
    EXPECT_TRUE(burette->incomp_contents()->is_connected_to_stl(2));
    // The direct step finds the outlet taken by the stream and lets nothing out. Of this step and
    // the tick after it only one flows, so 0.2 leaves and not 0.4.
    burette->process();
    session->tick(50);
    EXPECT_NEAR(before - held(), 0.2, 1e-6);
    EXPECT_EQ(hanging(), nullptr);
}

TEST_F(BuretteTest, ASmallFlowGrowsADropThatFallsOnTheSixthTick)
{
    const double before = held();
    burette->slider_value = 0.4;
    // Setting 4 lets out 0.002 a tick, so the drop holds 0.010 after five ticks and still hangs;
    // the sixth brings it to 0.012 and it falls. The burette's own volume gets a wider tolerance
    // than the drop's because its liquid also evaporates.
    for (int tick = 1; tick <= 5; ++tick) {
        session->tick(50);
        ASSERT_NE(hanging(), nullptr) << tick;
        EXPECT_NEAR(hanging()->give_volume(), 0.002 * tick, 1e-12);
        EXPECT_NEAR(before - held(), 0.002 * tick, 1e-5);
    }
    // The result is dropped on purpose: reports from earlier ticks are taken away here, so the
    // drip found below belongs to the sixth tick.
    session->sound_reports();
    session->tick(50);
    EXPECT_EQ(hanging(), nullptr);
    EXPECT_NEAR(before - held(), 0.012, 1e-5);
    const std::vector<std::string> sounds = session->sound_reports();
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "{\"sound\":\"drip\",\"loop\":false}"), sounds.end());
}

TEST_F(BuretteTest, AtTheThresholdADropOf001HangsThen002FallsAndClosingLetsItFall)
{
    set_tap(0.5);
    ASSERT_NE(hanging(), nullptr);
    EXPECT_NEAR(hanging()->give_volume(), 0.01, 1e-12);
    // Setting 6 adds 0.01 a tick. The second tick brings the drop to 0.02, past the size at which
    // it falls.
    session->tick(50);
    EXPECT_EQ(hanging(), nullptr);
    set_tap(0.5);
    ASSERT_NE(hanging(), nullptr);
    // The new drop holds only 0.01, which would go on hanging under an open tap; closing the tap
    // releases it all the same.
    set_tap(0.0);
    EXPECT_EQ(hanging(), nullptr);
    EXPECT_EQ(burette->tap_setting, 0);
}

TEST_F(BuretteTest, ASolidNeverFlows)
{
    Burette& solid = *dynamic_cast<Burette*>(session->place("burette", 800, 300, 0));
    solid.clamp(kernel::silent_clamp);
    fill(solid, *mixture("SChem\n=Spec Mg[s] 5 0.001\nEChem\n"));
    solid.slider_value = 1.0;
    const double before = solid.incomp_contents()->give_stuff()->volume;
    for (int i = 0; i < 4; ++i)
        session->tick(50);
    // The slider is fully open, yet the setting stays 0. The volume is compared exactly, since not
    // even a trace may leave.
    EXPECT_EQ(solid.tap_setting, 0);
    EXPECT_EQ(solid.incomp_contents()->give_stuff()->volume, before);
}

TEST_F(BuretteTest, EverySixtyFourthFlowingTickOfAllBurettesAsksForACheckpoint)
{
    kernel::DocumentFlags& flags = session->scene().hooks().flags();
    burette->slider_value = 0.2;
    for (int i = 0; i < 63; ++i) {
        // The flag is cleared before every step, so a request made too early is reported at the
        // step that made it.
        flags.checkpoint_pending = 0;
        burette->process();
        EXPECT_EQ(flags.checkpoint_pending, 0) << i;
    }
    // A step with the tap closed comes between the 63rd and the 64th flowing step. If it were
    // counted, the request would come here already.
    burette->slider_value = 0.0;
    burette->process();
    EXPECT_EQ(flags.checkpoint_pending, 0) << "a closed tap counts no tick";
    burette->slider_value = 0.2;
    burette->process();
    EXPECT_EQ(flags.checkpoint_pending, 1);
}

TEST_F(BuretteTest, ARefillRebuildsTheViewDrainingDoesNotAndNeitherChangesTheHeatCapacity)
{
    const BuretteView* view = burette->give_view();
    ASSERT_NE(view, nullptr);
    burette->follow_heat_capacity();
    const double capacity = burette->heat_capacity();
    // The burette adds no heat capacity of its own, so the total equals that of its contents, both
    // now and after the refill.
    EXPECT_EQ(burette->own_heat_capacity(), 0.0);
    EXPECT_NEAR(capacity, burette->incomp_contents()->give_stuff()->heat_capacity, 1e-9);
    set_tap(0.9);
    set_tap(0.0);
    session->tick(50);
    EXPECT_EQ(burette->give_view(), view) << "draining keeps the view";
    fill(*burette, *water(5.0));
    session->tick(50);
    // Only the presence of a view is checked after the refill, as a rebuilt view may well get the
    // address of the old one and comparing pointers would prove nothing.
    EXPECT_NE(burette->give_view(), nullptr);
    EXPECT_NEAR(burette->level, held(), 0.05);
    burette->follow_heat_capacity();
    EXPECT_NEAR(burette->heat_capacity(), burette->incomp_contents()->give_stuff()->heat_capacity, 1e-9);
}

// A group drag takes the burette up and puts it back, its view gone with it.
TEST_F(BuretteTest, TheScaleComesBackAfterAGroupDrag)
{
    ASSERT_NE(burette->give_view(), nullptr);
    kernel::VariableThings& lab = session->scene();
    kernel::RigidBodyList group;
    group.items = {burette};
    lab.begin_group_drag(*burette, nullptr, group, 0, 0, 0, 0);
    EXPECT_EQ(burette->give_view(), nullptr);
    // Puts the burette back by hand: it moves from the lifted bodies to the laboratory's, is
    // marked as placed and the drag group is emptied. The next tick then builds the view again.
    lab.lifted().move_to(burette, lab.bodies());
    burette->set_placed(true);
    lab.drag_group.clear();
    session->tick(50);
    ASSERT_NE(burette->give_view(), nullptr);
    EXPECT_NEAR(burette->give_view()->level, held(), 0.05);
}

// The burette runs dry: its last drop carries all that was left, and the
// beaker below gets every mole the burette held.
TEST_F(BuretteTest, TheLastDropCarriesItsWholeVolume)
{
    // Replacing the session destroys the fixture's burette with it, so the member must be pointed
    // at the new one before it is used again.
    session = std::make_unique<qvlab::SceneSession>();
    Vessel& beaker = place("beaker_100", 616, 119);
    fill(beaker, *water(50));
    burette = dynamic_cast<Burette*>(session->place("burette", 608, 240, 0));
    ASSERT_NE(burette, nullptr);
    burette->clamp(kernel::silent_clamp);
    // At 1.0 mol/l, 0.055 cm³ holds 5.5e-5 mol of sodium. The volume is no whole number of 0.02
    // drops, so the last drop is smaller than the others.
    fill(*burette, *mixture("SChem\n=Temp 25\n=Spec H2O[l] 0.055\n=Spec Na+[aq] 1.0\n=Spec Cl-[aq] 1.0\nEChem\n"));
    session->tick(50);
    session->tick(50);
    burette->slider_value = 0.5;
    // At 0.01 a tick the burette is dry after about six ticks, well within these thirty. The ten
    // with the tap closed give the last drop time to land.
    for (int i = 0; i < 30; ++i)
        session->tick(50);
    burette->slider_value = 0.0;
    for (int i = 0; i < 10; ++i)
        session->tick(50);
    EXPECT_EQ(burette->incomp_contents(), nullptr);
    double sodium = 0.0;
    for (const chemistry::StuffComponent& entry : beaker.incomp_contents()->give_stuff()->entries)
        if (entry.species->formula == "Na+")
            sodium = entry.mass / entry.species->molar_mass;
    // Each drop carries the liquid as it was when the drop formed; what the
    // burette loses to evaporation meanwhile leaves a few parts per million.
    EXPECT_NEAR(sodium, 5.5e-5, 5.5e-5 * 1e-4);
}

TEST_F(BuretteTest, ADocumentRoundTripKeepsEveryFieldAndTheViewsLevel)
{
    set_tap(0.5);
    // Set after the tick, so the document stores a slider value beyond the range as it stands, and
    // only the first step after the load has to cope with it.
    burette->slider_value = 7.5;
    const kernel::Point2D viewer = burette->viewer_offset;
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    auto* back = dynamic_cast<Burette*>(session->body(1));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->viewer_offset, viewer);
    EXPECT_EQ(back->real_volume, 50.0);
    EXPECT_EQ(back->pixel_volume, 1200);
    EXPECT_EQ(back->pixels_per_volume, 24.0);
    EXPECT_EQ(back->shown_level, 0.0);
    // The view exists right after the load, before any tick has run.
    ASSERT_NE(back->give_view(), nullptr);
    EXPECT_NEAR(back->give_view()->level, back->level, 0.05);
    // A slider value beyond the range reads the top of the table.
    session->tick(50);
    EXPECT_EQ(back->tap_setting, 12);
}

TEST_F(BuretteTest, AStoredScaleThatIsNotItsPixelsOverItsVolumeIsRefused)
{
    // A scale the laboratory never draws: its liquid's pixels would leave
    // the integers as the burette draws them.
    for (const double scale : {1e300, 48.0, 1e-3}) {
        SCOPED_TRACE(scale);
        // The only scale accepted here is 1200 pixels over a volume of 50, which is 24. Even 48.0,
        // an ordinary number, is refused because it disagrees with the other two fields.
        burette->pixels_per_volume = scale;
        platform::ArchiveWriter out;
        session->store(out);
        EXPECT_THROW(session->load(out.bytes()), platform::ArchiveError);
        EXPECT_EQ(session->body(1), burette);
    }
}

TEST_F(BuretteTest, VolumesMustBePositive)
{
    const auto definition = [](const std::string& volumes) {
        return "Nprt 1\nNPcv 4\n=Pnl 0 0 0 0\n=Pnl 9 0 9 0\n=Pnl 9 99 9 99\n=Pnl 0 99 0 99\n=Pat NULL\n=Col black\n"
               "=Mass 10\n=Autoclamp 0\n=Clamps 0 0 0 0\n=Cog 5 5\n=Slider 0\n=HCL 0.01\n=Cap 50\n=Backscale 0\n"
               "NOpn 0\n=BottomOpening 0 1 4 0\n=Volumes " +
               volumes + "\n=Viewer -40 0\nEFile\n";
    };
    // Each pair makes one of the two numbers zero and keeps the other valid, so the message shows
    // which of them was refused.
    for (const auto& [volumes, message] : {std::pair{"0 1200", "Real volume must be greater than 0"},
                                           std::pair{"50 0", "Pixel volume must be greater than 0"}}) {
        const std::string got = test_support::fatal_message([&] {
            chemistry::DataFile in(chemistry::DataSource::in_memory("b", definition(volumes)),
                                   chemistry::DataFile::Mode::strict);
            Burette b(in);
        });
        EXPECT_NE(got.find(message), std::string::npos) << got;
    }
}

}  // namespace
}  // namespace apparatus::test
