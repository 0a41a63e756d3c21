#include "kernel/geometry/trig_tables.h"

#include <gtest/gtest.h>

#include "kernel/geometry/random_below.h"
#include "platform/messages.h"
#include "support/fatal_message.h"

namespace kernel {
namespace {

TEST(TrigTables, EntriesFromTheNineDigitPi)
{
    const auto& t = TrigTables::get();
    EXPECT_EQ(t.sine_table[0], 0);
    EXPECT_EQ(t.sine_table[1], 1144);
    EXPECT_EQ(t.sine_table[30], 32768);
    EXPECT_EQ(t.sine_table[45], 46341);
    EXPECT_EQ(t.sine_table[90], 65536);
    EXPECT_EQ(t.sine_table[180], 0);
    EXPECT_EQ(t.sine_table[270], -65536);
    EXPECT_EQ(t.sine_table[360], 0);
    EXPECT_EQ(t.arctangent_table[0], 0);
    EXPECT_EQ(t.arctangent_table[1], 234682);
    EXPECT_EQ(t.arctangent_table[128], 27855475);
    EXPECT_EQ(t.arctangent_table[256], 47185920);
    EXPECT_EQ(t.square_root_table[2], 92682);
    EXPECT_EQ(t.square_root_table[256], 1048576);
}

TEST(TrigTables, SineAndCosineInterpolateInSixteenthsOfADegree)
{
    struct Case {
        bool cosine;
        std::int32_t angle;
        std::int32_t want;
    } cases[] = {
        {false, 8, 572},          {false, 1440, 65536}, {false, -1440, -65536}, {false, 2880, 0},
        {false, 5760 + 16, 1144}, {true, 0, 65536},     {true, 5760, 65536},    {true, 4320, 0},
        {true, 2880, -65536},     {true, -8, 65531},
    };
    for (const auto& c : cases) {
        const Ratio got = c.cosine ? TrigTables::cosine(c.angle) : TrigTables::sine(c.angle);
        EXPECT_EQ(got, c.want) << (c.cosine ? "cosine " : "sine ") << c.angle;
    }
}

TEST(TrigTables, DirectionFollowsTheTableRounding)
{
    struct Case {
        int dx, dy;
        std::int32_t want;
    } cases[] = {
        {1, 0, 0},     {0, 1, 1440},  {-1, 0, 2880}, {0, -1, 4320},  {0, 0, 4320},
        {1, 1, 719},   {-1, 1, 2161}, {-1, -1, 3599}, {1, -1, 5041}, {2, 1, 424},
        {1, 2, 1015},  {4, 3, 589},   {3, 4, 850},   {256, 1, 3},    {1000, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrigTables::direction(c.dx, c.dy), c.want) << c.dx << ", " << c.dy;
}

TEST(TrigTables, SquareRootByTable)
{
    struct Case {
        std::int64_t n;
        std::int32_t want;
    } cases[] = {
        {0, 0},      {1, 1},      {2, 1},         {3, 2},          {4, 2},          {255, 16},
        {256, 16},   {1000, 32},  {12345, 111},   {65536, 256},    {1000000, 1000}, {(1 << 30) - 1, 32764},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TrigTables::square_root(c.n), c.want) << c.n;
}

TEST(TrigTables, SquareRootOutsideTheTableStaysInBounds)
{
    EXPECT_EQ(TrigTables::square_root(std::int64_t{1} << 30), 32768);
    EXPECT_EQ(TrigTables::square_root(std::int64_t{1} << 40), 1 << 20);
    EXPECT_EQ(TrigTables::square_root(-5), 0);
}

TEST(Angle, Normalisations)
{
    struct Case {
        std::int32_t in;
        std::int32_t normalised, signed_normalised;
    } cases[] = {
        {-1, 5759, -1}, {5760, 0, 0}, {-11520, 0, 0}, {2880, 2880, -2880}, {-2880, 2880, -2880},
        {2879, 2879, 2879}, {-2881, 2879, 2879}, {INT32_MAX, 127, 127}, {INT32_MIN, 5632, -128},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Angle(c.in).normalised(), c.normalised) << c.in;
        EXPECT_EQ(Angle(c.in).normalised_signed(), c.signed_normalised) << c.in;
    }
    Angle a = 4000;
    a.reverse();
    EXPECT_EQ(a, 1120);
    a = 0;
    a.reverse();
    EXPECT_EQ(a, 2880);
}

TEST(FixedPoint, ScaleRoundsEachProductHalfUp)
{
    EXPECT_EQ(Ratio(32768).scale(5), 3);
    EXPECT_EQ(Ratio(32768).scale(-5), -2);
    EXPECT_EQ(Ratio(65536).scale(100000), 100000);
}

TEST(FixedPoint, AreaDivideAndArea2Root)
{
    EXPECT_EQ(Area::divide(1, 2), 32768);
    EXPECT_EQ(Area::divide(-1, 3), -21845);
    EXPECT_EQ(Area::divide(std::int64_t{1} << 40, 1), INT32_MAX);
    EXPECT_EQ(test_support::fatal_message([] { Area::divide(5, 0); }), "Division of Area by (Area) 0");

    EXPECT_EQ(Area2(2.0).to_distance(), 1);
    EXPECT_EQ(Area2(2.25).to_distance(), 2);
    EXPECT_TRUE(Area2(1.0) < Area2(2.0));
    EXPECT_EQ(test_support::fatal_message([] { Area2(-0.5).to_distance(); }), "Square root of a negative Area2");
}

TEST(RandomBelow, SequenceFromTheFixedStart)
{
    reset_random_below();
    const std::uint32_t want[] = {27, 83, 15, 62, 72};
    for (std::uint32_t w : want)
        EXPECT_EQ(random_below(100), w);

    // Zero gives 0 instead of dividing by it, and the stream goes on as before.
    reset_random_below();
    EXPECT_EQ(random_below(0), 0u);
    EXPECT_EQ(random_below(100), 83u);
    reset_random_below();
}

}  // namespace
}  // namespace kernel
