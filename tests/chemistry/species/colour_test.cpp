#include "chemistry/species/colour.h"

#include <gtest/gtest.h>

#include "platform/archive.h"

namespace {

using chemistry::Colour;
using chemistry::ColourPreset;

const Colour red{255, 0, 0};
const Colour yellow{255, 255, 0};
const Colour blue{0, 0, 255};
const Colour black{0, 0, 0};

TEST(Colour, PresetsPackingAndArchive)
{
    EXPECT_EQ(Colour(ColourPreset::black), black);
    EXPECT_EQ(Colour(ColourPreset::white), Colour(255, 255, 255));
    EXPECT_EQ(Colour(ColourPreset::starch_iodine), Colour(32, 0, 128));
    EXPECT_EQ(Colour::from_packed(0x7F302010u), Colour(0x10, 0x20, 0x30)) << "opacity bits are not a channel";
    EXPECT_EQ(Colour(0x10, 0x20, 0x30).packed(), 0x302010u);

    platform::ArchiveWriter out;
    Colour(1, 2, 3).store(out);
    ASSERT_EQ(out.bytes().size(), 3u);
    EXPECT_EQ(out.bytes()[0], std::byte{1});
    platform::ArchiveReader in(out.bytes());
    Colour loaded;
    loaded.load(in);
    EXPECT_EQ(loaded, Colour(1, 2, 3));
}

TEST(Colour, DiluteFadesTowardsWhiteInLogConcentration)
{
    const Colour lilac{120, 40, 200};
    EXPECT_EQ(lilac.dilute(0.01), lilac);
    EXPECT_EQ(lilac.dilute(0.001), lilac);
    EXPECT_EQ(lilac.dilute(1e-8), Colour(255, 255, 255));
    EXPECT_EQ(blue.dilute(1e-5), Colour(231, 231, 255));
}

TEST(Colour, BlendWeighsThePackedColourAgainstThisOne)
{
    EXPECT_EQ(black.blend(0xFFFFFF, 1.0), Colour(127, 127, 127));
    EXPECT_EQ(Colour(30, 60, 90).blend(Colour(0, 0, 255).packed(), 2.0), Colour(10, 20, 200));
    EXPECT_EQ(Colour(30, 60, 90).blend(0, 0.0), Colour(30, 60, 90));
}

TEST(Colour, MixHueOnTheColourWheel)
{
    struct Case {
        Colour a;
        Colour b;
        Colour mixed;
    };
    const Colour near_white{224, 230, 240};
    const Case cases[] = {
        {red, yellow, {127, 63, 0}},  // hues 1 and 2: hue 1.5 at half saturation
        {yellow, red, {127, 63, 0}},
        {red, blue, black},  // hues 1 and 5 stay four apart
        {red, red, red},
        {near_white, blue, blue},
        {blue, near_white, blue},
        {black, yellow, black},
        {yellow, black, black},
        {Colour(0, 255, 0), Colour(0, 255, 255), {0, 127, 63}},  // hues 3 and 4
    };
    for (const Case& c : cases) {
        Colour got = c.a.mix_hue(c.b);
        EXPECT_EQ(got, c.mixed) << int(c.a.red) << "," << int(c.a.green) << "," << int(c.a.blue) << " with "
                                << int(c.b.red) << "," << int(c.b.green) << "," << int(c.b.blue) << " gave "
                                << int(got.red) << "," << int(got.green) << "," << int(got.blue);
    }
}

TEST(Colour, MixWeightedMovesFromThisThroughTheHueMixToTheOther)
{
    EXPECT_EQ(red.mix_weighted(yellow, 0.0), red);
    EXPECT_EQ(red.mix_weighted(yellow, 0.5), Colour(191, 31, 0));
    EXPECT_EQ(red.mix_weighted(yellow, 1.0), Colour(127, 63, 0));
    EXPECT_EQ(red.mix_weighted(yellow, 2.0), Colour(191, 159, 0));
    // Truncation keeps even a huge weight one step short of the other colour.
    EXPECT_EQ(red.mix_weighted(yellow, 1e9), Colour(254, 254, 0));
}

TEST(Colour, NormaliseRemovesGreyAndStretches)
{
    Colour c{100, 150, 200};
    int grey = -1;
    int scale = -1;
    c.normalise(grey, scale);
    EXPECT_EQ(c, Colour(0, 100, 200));
    EXPECT_EQ(grey, 100);
    EXPECT_EQ(scale, 2);

    Colour pure_grey{80, 80, 80};
    scale = 7;
    pure_grey.normalise(grey, scale);
    EXPECT_EQ(pure_grey, black);
    EXPECT_EQ(grey, 80);
    EXPECT_EQ(scale, 7) << "nothing to stretch: the scale is left alone";
}

TEST(Colour, CombineMixesChromaAndAddsGreySaturating)
{
    EXPECT_EQ(red.combine(yellow, 1.0), Colour(127, 63, 0));
    // Chroma (220, 0, 0) at scale 4 each mixes to (255, 255, 0), scaled back to
    // (63, 63, 0); the grey 200 then carries red and green past 255.
    const Colour pale{255, 200, 200};
    EXPECT_EQ(pale.combine(pale, 1.0), Colour(255, 255, 200));
    // Two greys: no chroma, the weighted grey alone.
    EXPECT_EQ(Colour(100, 100, 100).combine(Colour(200, 200, 200), 1.0), Colour(150, 150, 150));
    const Colour before = pale;
    (void)pale.combine(red, 0.5);
    EXPECT_EQ(pale, before) << "combine leaves its operands alone";
}

TEST(Colour, HighlightLightensDarkColoursAndDarkensOthers)
{
    EXPECT_EQ(Colour(200, 10, 10).highlight(), Colour(100, 5, 5));
    EXPECT_EQ(Colour(100, 10, 10).highlight(), Colour(196, 106, 106));
    EXPECT_EQ(Colour(128, 128, 128).highlight(), Colour(224, 224, 224));
}

}  // namespace
