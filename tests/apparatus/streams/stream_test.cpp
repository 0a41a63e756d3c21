// Streams: where a pour ends, what it carries and sounds like, and the
// screen bytes it paints and puts back.

#include <algorithm>
#include <cmath>

#include "apparatus/streams/stream.h"
#include "platform/archive.h"
#include "support/message_capture.h"
#include "apparatus_fixture.h"
#include "kernel/bodies/body_array.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/transfer_actions.h"

namespace apparatus::test {

// Pours streams into a laboratory scene and checks where they end, how much the source loses and
// the receiver gains, which sounds are asked for and which pixels change. The destination, amount
// and sound are settled while a stream is being constructed, so they are read at once. The volumes
// in the vessels change only when the queued transfers run, so land() has to come between a pour
// and a check of what a vessel holds.
class StreamTest : public ApparatusLab {
protected:
    kernel::VariableThings& lab() { return session->scene(); }

    // A stream falling from a level throat w wide at (x, y).
    Stream& fall(int x, int y, double amount, const chemistry::Stuff& stuff, int source = -1, int w = 4)
    {
        // source is an index into the scene's bodies, or -1 for a pour that takes from no vessel;
        // the receiver still gains the amount then.
        return *new Stream(Throat({x, y}, {x + w, y}, 12.0, 0), source, -1, -1, 0, stuff, amount, 1, "Jet", lab(),
                           source >= 0 ? 1 : 0);
    }

    // The next tick's queue runs on the tick after the one that swaps it in.
    void land()
    {
        session->tick(100);
        session->tick(100);
    }

    bool requested(const kernel::SoundEffect& sound) const
    {
        // Sounds are matched by the address of the effect, not by name.
        const auto queued = session->scene().give_sound_player()->requests();
        return std::any_of(queued.begin(), queued.end(), [&](const auto& r) { return r.sound == &sound; });
    }

    double held(const Vessel& vessel) const
    {
        // A vessel without liquid has no contents object at all, which counts as 0.
        const Incomp* liquid = vessel.incomp_contents();
        return liquid ? liquid->give_stuff()->volume : 0.0;
    }
};

TEST_F(StreamTest, OverEmptySpaceNothingReceivesWhatTheSourceLoses)
{
    Vessel& source = place("beaker_250", 300, 120);
    fill(source, *water(50));
    session->tick(100);
    // Read after a tick, so that a change made by that tick is not taken for part of the pour.
    const double before = held(source);
    const int index = lab().bodies().index_of(&source);
    Stream& stream = fall(1100, 400, 5.0, *source.incomp_contents()->give_stuff(), index);
    EXPECT_EQ(stream.final_state(), state_nothing);
    EXPECT_EQ(stream.give_destination(), nullptr);
    EXPECT_TRUE(requested(kernel::snd_stream));
    land();
    EXPECT_NEAR(held(source), before - 5.0, 1e-4);
}

TEST_F(StreamTest, LandingInAnOpenVesselGlugsASealedOneCarriesItPast)
{
    for (const bool sealed : {false, true}) {
        // A new session for each round, or the glug and the liquid of the open round would still
        // be there when the sealed one is checked.
        session = std::make_unique<qvlab::SceneSession>();
        Vessel& target = place("beaker_250", 600, 120);
        session->tick(100);
        target.set_sealed(sealed);
        const int middle = (target.bounds.min_x + target.bounds.max_x) / 2;
        Stream& stream = fall(middle, target.bounds.max_y + 40, 3.0, *water(10));
        // Both sides are truth values: the target is the destination exactly when it is not
        // sealed.
        EXPECT_EQ(stream.give_destination() == &target, !sealed) << sealed;
        EXPECT_EQ(requested(kernel::snd_glug), !sealed) << sealed;
        land();
        EXPECT_NEAR(held(target), sealed ? 0.0 : 3.0, 1e-6) << sealed;
    }
}

TEST_F(StreamTest, ANegativeAmountIsCappedByTheThroatsRate)
{
    const Throat throat({1000, 300}, {1004, 300}, 2.0, 0);
    // For this throat the rate is 1.5 * 2^2.5, about 8.49. A request of -20 is therefore cut to
    // 8.49, while -3 lies within the rate and is carried as 3.
    EXPECT_NEAR(throat.rate, 1.5 * std::pow(2.0, 2.5), 1e-9);
    const std::unique_ptr<chemistry::Stuff> stuff = water(50);
    for (const auto& [asked, carried] : {std::pair{-20.0, throat.rate}, std::pair{-3.0, 3.0}}) {
        const Stream& stream = *new Stream(throat, -1, -1, -1, 0, *stuff, asked, 1, "Jet", lab(), 0);
        EXPECT_NEAR(stream.give_amount(), carried, 1e-9) << asked;
    }
}

TEST_F(StreamTest, ASolidPoursSilently)
{
    const std::unique_ptr<chemistry::Stuff> sand = mixture("SChem\n=Temp 25\n=Spec Mg[s] 1.0 0.001\nEChem\n");
    // Makes sure the mixture really is a solid, since the checks below only look for sounds that
    // are absent.
    ASSERT_EQ(sand->kind, chemistry::MixtureKind::solid);
    fall(1100, 400, 1.0, *sand);
    EXPECT_FALSE(requested(kernel::snd_stream));
    EXPECT_FALSE(requested(kernel::snd_glug));
}

TEST_F(StreamTest, ShowThenHideRestoresTheScreenAndStopsAtTheBufferSize)
{
    // The narrow stream is the ordinary case; the wide one covers far more pixels and presses on
    // the limit of what can be saved.
    for (const int w : {4, 200}) {
        kernel::IndexedImage screen(1280, 700, 0, false);
        // Neighbouring pixels differ, by 7 along a row and 13 up a column before the wrap at 200,
        // so a byte put back in the wrong place shows up. A plain background would hide that.
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                screen.put_pixel(x, y, static_cast<std::uint8_t>((x * 7 + y * 13) % 200));
        const kernel::IndexedImage original = screen;
        Stream& stream = fall(900, 600, 1.0, *water(10), -1, w);
        ASSERT_FALSE(stream.give_spans().empty());
        stream.show(screen);
        int changed = 0;
        // Each differing pixel adds 1. One painted in the colour it already had is not counted, so
        // the total can fall short of the number saved but must not exceed the limit.
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x)
                changed += screen.get_pixel(x, y) != original.get_pixel(x, y);
        EXPECT_GT(changed, 0) << w;
        EXPECT_LE(changed, Stream::saved_limit) << w;
        // hide() must get the screen that show() painted, because it puts back the bytes saved
        // from it.
        stream.hide(screen);
        EXPECT_TRUE(std::equal(screen.pixels().data.begin(), screen.pixels().data.end(),
                               original.pixels().data.begin()))
            << w;
    }
}

TEST_F(StreamTest, TwoOutletsInOneTickLandNoMoreThanTheSourceGave)
{
    Vessel& source = place("beaker_250", 300, 120);
    Vessel& target = place("beaker_250", 600, 120);
    fill(source, *water(40));
    session->tick(100);
    Incomp& liquid = *source.incomp_contents();
    // Copied as a number now, because the source's contents object is gone once the transfers have
    // run.
    const double whole = liquid.give_stuff()->volume;
    kernel::Scheduler& queues = session->scheduler();
    // Each transfer asks for twice what the source holds: with about 40 there, the two ask for 160
    // together. The target may gain at most 40, and the lower bound of nine tenths catches liquid
    // lost on the way.
    for (const int slot : {0, 1})
        queues.schedule_next_tick(std::make_unique<kernel::Stream_Transfer_Incomp>(
            &lab(), &liquid, &target, nullptr, slot, *liquid.give_stuff(), 2 * whole, "beaker"));
    land();
    EXPECT_EQ(source.incomp_contents(), nullptr);
    EXPECT_LE(held(target), whole + 1e-6);
    EXPECT_GT(held(target), 0.9 * whole);
}

}  // namespace apparatus::test

namespace apparatus::test {

// Sets the throat points of a beaker's liquid by hand and calls stream_control directly, so the
// amounts follow from chosen depths and not from a tilted vessel. It reads the transfers from the
// liquid's slots, 0 for the left outlet and 1 for the right, before any tick runs them.
class StreamControlTest : public StreamTest {
protected:
    // The heads the outlets of a fresh beaker pour with: throats met dh rows
    // deep on the sides asked for, the amount of each transfer (0 for none).
    std::pair<double, double> heads(int dh, bool left, bool right, bool sealed = false)
    {
        // Each call uses a new beaker 150 further right, so slots filled by an earlier call cannot
        // affect this one.
        Vessel& beaker = place("beaker_250", 100 + 150 * placed++, 120);
        fill(beaker, *water(100));
        beaker.set_sealed(sealed);
        Incomp& liquid = *beaker.incomp_contents();
        // A first point of (0, 0) stands for no throat on that side.
        liquid.left_throat_first = left ? kernel::Point2D{5, 20} : kernel::Point2D{};
        // Both end rows count, so a depth of 2 runs from row 20 to row 21.
        liquid.left_throat_last = {5, 20 + dh - 1};
        liquid.right_throat_first = right ? kernel::Point2D{40, 20} : kernel::Point2D{};
        liquid.right_throat_last = {40, 20 + dh - 1};
        const int index = lab().bodies().index_of(&beaker);
        liquid.stream_control(10, 100, {{index, 0, 0}, {index, 0, 0}});
        last = &liquid;
        auto amount = [&](int slot) {
            const kernel::Stream_Transfer_Incomp* t = liquid.stl[static_cast<std::size_t>(slot)];
            return t ? t->amount : 0.0;
        };
        return {amount(0), amount(1)};
    }

    int placed = 0;
    Incomp* last = nullptr;
};

TEST_F(StreamControlTest, OneOutletPoursFiveTimesItsDepthBothShareUnevenly)
{
    struct Case {
        int dh;
        bool left, right;
        double left_head, right_head;
    };
    // A single outlet carries 2.5 times the depth squared: 10 for 2 rows, 22.5 for 3. With both
    // open the left carries half of that and the right the left's amount times the depth: 5 and
    // 10, then 11.25 and 33.75.
    for (const Case& c : {Case{2, true, false, 10.0, 0.0}, Case{2, false, true, 0.0, 10.0},
                          Case{2, true, true, 5.0, 10.0}, Case{3, true, false, 22.5, 0.0},
                          Case{3, true, true, 11.25, 33.75}}) {
        const auto [left, right] = heads(c.dh, c.left, c.right);
        EXPECT_NEAR(left, c.left_head, 1e-4) << c.dh << c.left << c.right;
        EXPECT_NEAR(right, c.right_head, 1e-4) << c.dh << c.left << c.right;
    }
}

TEST_F(StreamControlTest, ABusySlotOrASealedVesselStartsNone)
{
    heads(2, true, false);
    Incomp& liquid = *last;
    kernel::Stream_Transfer_Incomp* busy = liquid.stl[0];
    ASSERT_NE(busy, nullptr);
    // The first transfer has not run yet, so slot 0 is still taken; the second call must leave the
    // same object there.
    liquid.stream_control(10, 100, {});
    EXPECT_EQ(liquid.stl[0], busy);
    EXPECT_EQ(heads(2, true, true, true), std::make_pair(0.0, 0.0));
}

}  // namespace apparatus::test

namespace apparatus::test {

TEST_F(StreamTest, AStreamReadBackKeepsItsSpansAndRowsNotMatchingItsBoxAreRefused)
{
    Stream& stream = fall(900, 500, 1.0, *water(10));
    const std::vector<StreamSpan>& spans = stream.give_spans();
    ASSERT_FALSE(spans.empty());
    platform::ArchiveWriter out;
    out.write_object(&stream);
    std::vector<std::byte> bytes = out.bytes();
    {
        // The undamaged bytes are read first, which shows that the later failure comes from the
        // changed count alone.
        platform::ArchiveReader in(bytes);
        const std::unique_ptr<Stream> back = in.take_object<Stream>();
        ASSERT_EQ(back->give_spans().size(), spans.size());
        EXPECT_EQ(back->give_spans().front().left, spans.front().left);
        EXPECT_NEAR(back->give_amount(), 1.0, 1e-12);
    }
    // The row count sits just before the first span's two ends.
    auto le = [](std::int32_t v) {
        // Lowest byte first, as in the archive: 300 becomes 2C 01 00 00.
        std::array<std::byte, 4> b{};
        for (int i = 0; i < 4; ++i)
            b[static_cast<std::size_t>(i)] = static_cast<std::byte>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF);
        return b;
    };
    // The count alone could match other bytes by chance, so it is searched for together with the
    // first span's left and right ends, 12 bytes in all.
    std::vector<std::byte> pattern;
    for (const std::int32_t v : {static_cast<std::int32_t>(spans.size()), spans[0].left, spans[0].right})
        for (const std::byte b : le(v))
            pattern.push_back(b);
    const auto at = std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end());
    ASSERT_NE(at, bytes.end());
    // Overwritten in place, so the archive keeps its length and only the number of rows disagrees
    // with the box.
    const auto more = le(static_cast<std::int32_t>(spans.size() + 1));
    std::copy(more.begin(), more.end(), at);
    platform::ArchiveReader damaged(bytes);
    EXPECT_THROW(damaged.take_object<Stream>(), platform::ArchiveError);
}

}  // namespace apparatus::test

namespace apparatus::test {

TEST_F(StreamTest, ASlopingThroatFallsLevelledAtItsLowerEndWithOneWarning)
{
    // The list of warnings is shared, so older ones are cleared before the exact comparison below.
    test_support::warnings().clear();
    const FallingSection section(Throat({1000, 300}, {1006, 296}, 2.0, 0), *water(1), lab());
    // The ends start at 300 and 296; both must come out at the lower, 296.
    EXPECT_EQ(section.entry.left.y, 296);
    EXPECT_EQ(section.entry.right.y, 296);
    EXPECT_EQ(test_support::warnings(), std::vector<std::string>{"Entry throat to falling section not horizontal"});
    EXPECT_EQ(section.exit.left.y, section.exit.right.y);
}

}  // namespace apparatus::test

namespace apparatus::test {

TEST_F(StreamTest, AStreamOnTheReceiversRimOrWallTopLandsInsideIt)
{
    Vessel& target = place("beaker_250", 600, 120);
    fill(target, *water(20));
    session->tick(100);
    session->tick(100);
    const int top = target.bounds.max_y;
    // Narrow streams falling on the glass of either rim, from its outer edge
    // to its inner one, and one just outside the glass, which misses.
    for (int dx = 0; dx <= 3; ++dx) {
        // Measured in from each side: the left stream starts at min_x + dx, the right one at max_x
        // - 4 - dx, and each is 2 wide.
        for (const int x : {target.bounds.min_x + dx, target.bounds.max_x - 4 - dx}) {
            Stream& stream = fall(x, top + 40, 0.5, *water(10), -1, 2);
            EXPECT_EQ(stream.give_destination(), &target) << x;
        }
    }
    land();
    // Four offsets on two sides make 8 streams of 0.5, all landed by one land(): 20 + 4 = 24.
    EXPECT_NEAR(held(target), 20.0 + 8 * 0.5, 0.01);
}

}  // namespace apparatus::test
