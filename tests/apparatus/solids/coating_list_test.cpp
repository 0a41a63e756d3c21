#include "apparatus/solids/coating_list.h"

#include <gtest/gtest.h>

#include "chemistry/species/species.h"
#include "platform/messages.h"

namespace apparatus {
namespace {

using chemistry::Phase;
using chemistry::Species;

Species solid(const char* formula, chemistry::PackedColour colour, double thickness = 1e-4)
{
    Species s(formula, Phase::solid);
    s.colour = colour;
    s.thickness = thickness;
    return s;
}

class CoatingListTest : public testing::Test {
protected:
    Species zinc = solid("Zn", 0xFFFFFF);
    Species copper = solid("Cu", 0x0000FF);
    Species silver = solid("Ag", 0x00FF00);
    CoatingList layer;

    void SetUp() override
    {
        layer.base_species = &zinc;
        layer.grow(10.0);
    }
};

TEST_F(CoatingListTest, SameSpeciesMergesAndZeroRemovesSilently)
{
    EXPECT_DOUBLE_EQ(layer.add(&copper, 0.2), 0.2);
    layer.add(&copper, 0.1);
    ASSERT_EQ(layer.coatings.size(), 1u);
    EXPECT_DOUBLE_EQ(layer.coatings[0].fraction, 0.3);
    EXPECT_DOUBLE_EQ(layer.coated_fraction, 0.3);

    layer.add(&silver, 0.1);
    layer.set_fraction(&copper, 0.0);
    ASSERT_EQ(layer.coatings.size(), 1u);
    EXPECT_EQ(layer.coatings[0].species, &silver);
    EXPECT_NEAR(layer.coated_fraction, 0.1, 1e-12);
}

TEST_F(CoatingListTest, NeverCoversMoreThanTheSurface)
{
    layer.add(&copper, 0.7);
    EXPECT_DOUBLE_EQ(layer.add(&silver, 0.5), 0.3);
    EXPECT_DOUBLE_EQ(layer.coated_fraction, 1.0);
    EXPECT_DOUBLE_EQ(layer.add(&copper, 0.1), 0.0);
}

TEST_F(CoatingListTest, GiveNextYieldsBaseThenCoatings)
{
    layer.add(&copper, 0.25);
    layer.cursor = -1;
    const Coating base = layer.give_next();
    EXPECT_EQ(base.species, &zinc);
    EXPECT_DOUBLE_EQ(base.fraction, 0.75);
    EXPECT_EQ(layer.give_next().species, &copper);
    EXPECT_EQ(layer.give_next().species, nullptr);
}

TEST_F(CoatingListTest, GrowAndTakeFromKeepEveryAmount)
{
    layer.add(&copper, 0.4);
    const double copper_before = layer.amount_of(&copper);
    EXPECT_DOUBLE_EQ(copper_before, 10.0 * 1e-4 * 0.4);
    layer.grow(10.0);
    EXPECT_DOUBLE_EQ(layer.layer_area, 20.0);
    EXPECT_DOUBLE_EQ(layer.coated_fraction, 0.2);
    EXPECT_DOUBLE_EQ(layer.amount_of(&copper), copper_before);

    CoatingList wet;
    wet.base_species = &zinc;
    wet.take_from(layer, 5.0);
    EXPECT_DOUBLE_EQ(layer.layer_area, 15.0);
    EXPECT_DOUBLE_EQ(wet.layer_area, 5.0);
    EXPECT_NEAR(wet.amount_of(&copper) + layer.amount_of(&copper), copper_before, 1e-15);

    wet.take_from(layer, 15.0);
    EXPECT_DOUBLE_EQ(layer.layer_area, 0.0);
    EXPECT_FALSE(layer.has_coatings());
    EXPECT_NEAR(wet.amount_of(&copper), copper_before * 0.75 + copper_before * 0.25, 1e-15);
}

TEST(CoatingListEdges, GrowOfNothingIntoNothingDividesByNothing)
{
    CoatingList empty;
    empty.grow(0.0);
    CoatingList other;
    other.take_from(empty, 0.0);
    EXPECT_EQ(empty.layer_area, 0.0);
    EXPECT_EQ(other.coated_fraction, 0.0);
}

TEST_F(CoatingListTest, MissingCoatingIsReportedAndSkipped)
{
    std::vector<std::string> warnings;
    const platform::MessageHandler previous = platform::set_message_handler([&](platform::MessageKind, const std::string& m) { warnings.push_back(m); });
    layer.remove(&copper);
    layer.set_fraction(&silver, 0.5);
    platform::set_message_handler(previous);
    EXPECT_EQ(warnings, (std::vector<std::string>{"Could not find coating to remove", "Could not find coating to modify"}));
    EXPECT_FALSE(layer.has_coatings());
}

struct ColourCase {
    chemistry::PackedColour base;
    chemistry::PackedColour coat;
    double fraction;
    chemistry::PackedColour layer, light, dark;
    int level;
};

class CoatingColours : public testing::TestWithParam<ColourCase> {};

TEST_P(CoatingColours, MixByShareAndShine)
{
    const ColourCase& c = GetParam();
    Species base = solid("Zn", c.base);
    Species coat = solid("Cu", c.coat);
    CoatingList layer;
    layer.base_species = &base;
    layer.grow(1.0);
    if (c.fraction > 0.0)
        layer.add(&coat, c.fraction);
    layer.update_colours();
    EXPECT_EQ(layer.layer_colour, c.layer);
    EXPECT_EQ(layer.light_colour, c.light);
    EXPECT_EQ(layer.dark_colour, c.dark);
    EXPECT_EQ(layer.shine_level, c.level);
    EXPECT_EQ(layer.colours_stale, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CoatingColours,
    testing::Values(
        // White half coated with red: (255, 127, 127), no shine.
        ColourCase{0x00FFFFFF, 0x000000FF, 0.5, 0x7F7FFF, 0x7F7FFF, 0x7F7FFF, 0},
        // Shine 255: white and black shades, level 4.
        ColourCase{0xFF808080, 0, 0.0, 0x808080, 0xFFFFFF, 0x000000, 4},
        ColourCase{0x33808080, 0, 0.0, 0x808080, 0x999999, 0x666666, 1},
        ColourCase{0x32808080, 0, 0.0, 0x808080, 0x989898, 0x666666, 0}));

}  // namespace
}  // namespace apparatus
