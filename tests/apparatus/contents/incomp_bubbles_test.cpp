// The liquid's bubbles: births, rising and dying, the kinds' sounds, the
// self-queuing step, and the patterns drawn over the liquid.

#include <algorithm>

#include "apparatus/services/program_random.h"
#include "apparatus_fixture.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/body_actions.h"

namespace apparatus::test {

class BubblesTest : public ApparatusLab {
protected:
    void SetUp() override { prepare(); }

    void prepare()
    {
        reset_program_rand();
        session = std::make_unique<qvlab::SceneSession>();
        beaker = &place("beaker_250", 300, 120);
        fill(*beaker, *water(100));
        session->tick(100);
        liquid = beaker->incomp_contents();
        ASSERT_NE(liquid, nullptr);
        ASSERT_NE(beaker->image, nullptr);
    }

    int living() const
    {
        return static_cast<int>(std::count_if(liquid->bubbles.begin(), liquid->bubbles.begin() + liquid->bubble_count,
                                              [](const Bubble& b) { return b.y != -9999; }));
    }

    bool loops(const kernel::SoundEffect& sound) const
    {
        const auto queued = session->scene().give_sound_player()->requests();
        return std::any_of(queued.begin(), queued.end(),
                           [&](const auto& r) { return r.sound == &sound && r.owner == beaker; });
    }

    Vessel* beaker = nullptr;
    Incomp* liquid = nullptr;
};

TEST_F(BubblesTest, EachKindBornAtMostTwoOrOneAStepAndLoopsItsSound)
{
    const struct {
        int kind;
        int births;
        const kernel::SoundEffect* sound;
    } cases[] = {{4, 2, &kernel::snd_fizz}, {8, 1, &kernel::snd_fizz}, {16, 1, &kernel::snd_fizz},
                 {32, 1, &kernel::snd_boil}, {1, 2, &kernel::snd_bubble}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        prepare();
        liquid->set_fizz_line({beaker->bounds.min_x + 10, beaker->bounds.min_y + 8},
                              {beaker->bounds.min_x + 40, beaker->bounds.min_y + 8});
        if (c.kind == 1)
            liquid->set_bubbling({beaker->bounds.give_centre().x, beaker->bounds.min_y + 8});
        else
            liquid->set_bubbling_up(c.kind, Incomp::most_bubbles);
        EXPECT_TRUE(loops(*c.sound));
        int before = living();
        EXPECT_LE(before, c.births);
        EXPECT_GE(before, 1);
        for (int step = 0; step < 5; ++step) {
            liquid->fizz_kinds |= c.kind;
            liquid->bubbling_countdown = 2;
            liquid->advance_bubbles();
            EXPECT_LE(living() - before, c.births);
            before = living();
            for (int i = 0; i < liquid->bubble_count; ++i) {
                const Bubble& b = liquid->bubbles[static_cast<std::size_t>(i)];
                if (b.y != -9999) {
                    EXPECT_LE(b.y, liquid->surface_left.y);
                }
            }
        }
    }
}

TEST_F(BubblesTest, KindOneIsBornSixPixelsBesideItsSourceAndStopsTwoStepsAfterTheLastCall)
{
    const kernel::Point2D source{beaker->bounds.give_centre().x, beaker->bounds.min_y + 8};
    liquid->set_bubbling(source);
    const int sx = source.x - beaker->bounds.min_x - 3;
    for (int i = 0; i < liquid->bubble_count; ++i) {
        const Bubble& b = liquid->bubbles[static_cast<std::size_t>(i)];
        if (b.y != -9999) {
            EXPECT_EQ(std::abs(b.x - sx), 6);
            EXPECT_EQ(b.kind, 1);
        }
    }
    EXPECT_TRUE(liquid->fizz_kinds & 1);
    liquid->advance_bubbles();
    EXPECT_EQ(liquid->fizz_kinds & 3, 0);
}

TEST_F(BubblesTest, BoilingBubblesRiseThreeAndThoseAboveTheSurfaceDie)
{
    liquid->bubble_count = 2;
    liquid->bubbles[0] = {20, 10, 20, 10, 32};
    liquid->bubbles[1] = {20, liquid->surface_left.y + 1, 20, 10, 8};
    liquid->advance_bubbles();
    EXPECT_EQ(liquid->bubbles[0].y, 13);
    EXPECT_EQ(liquid->bubbles[1].y, -9999);
    EXPECT_NE(liquid->bubbling_action, nullptr);
}

TEST_F(BubblesTest, TheChainStopsWhenNoneLives)
{
    liquid->set_bubbling_up(8, 10);
    ASSERT_NE(liquid->bubbling_action, nullptr);
    liquid->set_fizztype(8, false, 10);
    for (int tick = 0; tick < 200 && liquid->bubbling_action; ++tick)
        session->tick(100);
    EXPECT_EQ(liquid->bubbling_action, nullptr);
    EXPECT_EQ(living(), 0);
}

// The exchange stops every kind at the start of a tick and again when little
// gas came out; the chemistry then switches the fizz back on. A steady fizz
// keeps giving births through both, so the liquid fills with rising bubbles.
TEST_F(BubblesTest, MagnesiumInAcidKeepsManyBubblesRising)
{
    session = std::make_unique<qvlab::SceneSession>();
    // As the toolbox gives it: with its gas space of room air.
    beaker = &place("beaker_100", 400, 120);
    session->add_gas_space(*beaker);
    session->tick(50);
    session->fill(*beaker, mixture("SChem\n=Temp 25\n=Spec H2O[l] 50\n=Spec H+[aq] 1.0\n=Spec Cl-[aq] 1.0\n"
                                   "=Spec Mg[s] 0.1 0.0001\nEChem\n"));
    while (session->scheduler().time < 2000)
        session->tick(50);
    liquid = beaker->incomp_contents();
    ASSERT_NE(liquid, nullptr);
    EXPECT_TRUE(liquid->fizz_kinds & 8);
    EXPECT_GE(living(), 10);
    for (int i = 0; i < liquid->bubble_count; ++i)
        if (const Bubble& b = liquid->bubbles[static_cast<std::size_t>(i)]; b.y != -9999) {
            EXPECT_LE(b.y, liquid->surface_left.y);
        }
}

TEST_F(BubblesTest, CountsAreHeldToNoneAndFifty)
{
    for (const auto& [given, kept] : {std::pair{80, 50}, std::pair{-3, 0}, std::pair{12, 12}}) {
        liquid->set_fizztype(16, given > 20, given);
        EXPECT_EQ(liquid->bubble_count, kept) << given;
    }
}

TEST_F(BubblesTest, DrawingWritesOnlyOverLiquidColoursInsideThePicture)
{
    kernel::IndexedImage picture(20, 20, 5, false);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            picture.put_pixel(x, y, 100);
    liquid->bubble_count = 4;
    liquid->bubbles[0] = {2, 5, 0, 0, 32};
    liquid->bubbles[1] = {13, 3, 0, 0, 16};
    liquid->bubbles[2] = {15, 15, 0, 0, 8};
    liquid->bubbles[3] = {-1, 2, 0, 0, 8};
    liquid->draw_bubbles(picture);
    int drawn = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const std::uint8_t p = picture.get_pixel(x, y);
            if (y >= 10) {
                EXPECT_EQ(p, 5) << x << "," << y;
            } else if (p == 219 || p == 220) {
                ++drawn;
            }
        }
    EXPECT_GT(drawn, 0);
    EXPECT_EQ(picture.get_pixel(5, 5), 220);
    EXPECT_EQ(liquid->bubbles[2].y, -9999);
    EXPECT_EQ(liquid->bubbles[3].y, -9999);
    EXPECT_EQ(liquid->bubbles[0].prev_y, 5);
}

TEST_F(BubblesTest, PourSharesFollowTheLipHeights)
{
    const struct {
        int k;
        std::optional<int> left;
        std::optional<int> right;
        PourShares shares;
    } cases[] = {
        {4, 10, std::nullopt, {4, 0}}, {4, std::nullopt, 10, {0, 4}}, {4, 10, 20, {4, 0}},
        {4, 20, 10, {0, 4}},           {5, 10, 10, {2, 3}},           {4, 10, 12, {3, 1}},
        {4, 12, 10, {1, 3}},
    };
    for (const auto& c : cases) {
        const PourShares s = split_pour(c.k, c.left, c.right);
        EXPECT_EQ(s.left, c.shares.left);
        EXPECT_EQ(s.right, c.shares.right);
    }
}

TEST_F(BubblesTest, PouringOutStartsNoStreamWhenItCannot)
{
    auto streams = [&] {
        const auto& shown = session->scene().foreground_objects();
        return std::count_if(shown.begin(), shown.end(), [](const auto* o) { return o->give_kind() == 11; });
    };
    const struct {
        const char* label;
        std::function<void()> spoil;
        std::function<void()> mend;
    } cases[] = {
        {"a gas collector", [&] { beaker->flags |= kernel::body_gas_collector; },
         [&] { beaker->flags &= ~kernel::body_gas_collector; }},
        {"a busy outlet", [&] { liquid->stl[1] = reinterpret_cast<kernel::Stream_Transfer_Incomp*>(liquid); },
         [&] { liquid->stl[1] = nullptr; }},
        {"unplaced", [&] { beaker->flags &= ~kernel::body_placed; }, [&] { beaker->flags |= kernel::body_placed; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        c.spoil();
        liquid->pour_out(5.0);
        EXPECT_EQ(streams(), 0);
        c.mend();
    }
    ASSERT_GT(beaker->give_opening_width(), 0);
    liquid->pour_out(5.0);
    EXPECT_GE(streams(), 1);
    // No opening in force: nothing to pour over, and no division by its width.
    prepare();
    beaker->opening_count = 0;
    ASSERT_EQ(beaker->give_opening_width(), 0);
    liquid->pour_out(5.0);
    EXPECT_EQ(streams(), 0);
}

}  // namespace apparatus::test
