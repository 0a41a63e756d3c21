/*
 * Checks the number behind the edit box: typed text is parsed, clamped to a numbered range record
 * and reported with a status, steps change one digit, and the archive refuses what the range would
 * not allow. The value is kept unscaled while text and steps work on the shown figure, so a prefix
 * lies between the two.
 */
#include "ui/numbers/number.h"

#include <vector>

#include <gtest/gtest.h>

namespace {

using ui::CNumber;

CNumber number(double shown, int range, int code = CNumber::no_prefix)
{
    CNumber n;
    n.set(shown, code, "", range);
    return n;
}

TEST(Number, TypedTextIsClampedToTheRangeRecord)
{
    // The status is 0 for no change and 1 for a new value within the range. A clamped value gives
    // 2 if it differs from the one before and 4 if it does not: 300 becomes 250 either way, but
    // only the number at 100 changes.
    const struct {
        double before;
        const char* typed;
        int status;
        double after;
    } cases[] = {
        {100, "300", 2, 250}, {250, "300", 4, 250}, {250, "abc", 1, 0},  {0, "abc", 0, 0},
        {100, "120.5 g", 1, 120.5}, {100, "100", 0, 100}, {100, "-5", 2, 0},
        // NaN would pass every range check and be stored.
        {100, "nan", 1, 0}, {0, "nan", 0, 0}, {100, "inf", 1, 0},
    };
    for (const auto& c : cases) {
        CNumber n = number(c.before, 6);
        EXPECT_EQ(n.parse_text(c.typed), c.status) << c.before << " " << c.typed;
        EXPECT_DOUBLE_EQ(n.value, c.after) << c.typed;
    }
}

TEST(Number, TypedNumbersKeepTheirPrefix)
{
    CNumber milli = number(5, 4, 3);
    EXPECT_EQ(milli.parse_text("200"), 1);
    // The typed 200 is read in the prefix the number already has, so the value is 0.2 and the text
    // is still 200.
    EXPECT_DOUBLE_EQ(milli.value, 0.2);
    EXPECT_EQ(milli.give_text(false), "200");
    CNumber plain = number(5, 3);
    EXPECT_EQ(plain.parse_text("5000"), 2);
    EXPECT_DOUBLE_EQ(plain.value, 1000);
}

TEST(Number, StepsFollowTheFourthSignificantDigit)
{
    const struct {
        double shown;
        int steps;
        double after;
    } cases[] = {{120, 1, 120.1}, {120.1, 2, 121}, {125, 3, 130}, {120.1, 4, 170}, {120, -1, 119.9},
                 {999.9, 1, 1000}, {1000, 1, 1000}};
    for (const auto& c : cases) {
        CNumber n = number(c.shown, 3);
        // A step leaves traces in the number. Setting it again must clear them, so that the step
        // measured below starts afresh.
        n.step(1);
        n.set(c.shown, CNumber::no_prefix, "", 3);
        // Steps 1, 2 and 3 move the fourth, third and second digit and clear those below: 120.1 by
        // 2 gives 121. At 1000, the upper limit, nothing moves and the result is 0.
        const int changed = n.step(c.steps);
        EXPECT_NEAR(n.value, c.after, 1e-9) << c.shown << " by " << c.steps;
        EXPECT_EQ(changed, c.after != c.shown ? 1 : 0) << c.shown;
    }
}

TEST(Number, HeldStepsGrowAndTheirDigitsComeFromThePlainDecimals)
{
    const struct {
        double shown;
        int range;
        std::vector<int> steps;
        std::vector<double> after;
    } cases[] = {
        {120, 1, {1, 2, 3}, {120.1, 121, 130}},
        // A step of a hundred is held to fifty.
        {1000, 1, {1, 3}, {1001, 1050}},
        // The exponent forms "1e-05" and "1e+04" gave 11 and 0.05.
        {0.00001, 6, {1}, {0.01}},
        {10000, 1, {-1}, {9990}},
    };
    for (const auto& c : cases) {
        // Set once per case and then stepped on, as with a held button: 120 goes to 120.1, 121 and
        // 130.
        CNumber n = number(c.shown, c.range);
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            n.step(c.steps[i]);
            EXPECT_NEAR(n.value, c.after[i], 1e-9) << c.shown << " step " << i;
        }
    }
}

TEST(Number, ClampingTakesTheRecordsLimitsAndPrefixes)
{
    CNumber n = number(0.05, 2);
    double shown = 0.05;
    int code = 6;
    // Both arguments are rewritten, and the second call below uses the prefix code the first one
    // left.
    EXPECT_EQ(n.clamp_to_range(shown, code), 2);
    EXPECT_DOUBLE_EQ(shown, 0.1);
    EXPECT_EQ(code, 4);
    shown = 0.5;
    EXPECT_EQ(n.clamp_to_range(shown, code), 1);
    EXPECT_EQ(CNumber::format_number(123.456, false), "123.5");
    EXPECT_EQ(CNumber::format_number(2, true), "2.00");
}

TEST(Number, ItsArchiveRefusesABadRangeOrPrefix)
{
    CNumber n = number(12, 4, 3);
    n.unit = "MaxTemp";
    platform::ArchiveWriter out;
    n.store(out);
    CNumber read;
    platform::ArchiveReader in(out.bytes());
    read.load(in);
    EXPECT_DOUBLE_EQ(read.value, n.value);
    EXPECT_EQ(read.prefix, 'm');
    EXPECT_EQ(read.unit, "MaxTemp");
    EXPECT_EQ(read.range, 4);
    // Bytes 0 to 15 hold the value and the factor, byte 16 the prefix and the last two the range,
    // low byte first. So 7 is a range past the last one and 0x80 in the high byte makes it
    // negative.
    for (const auto& [at, byte] : {std::pair{out.bytes().size() - 2, std::byte{7}},
                                   std::pair{out.bytes().size() - 1, std::byte{0x80}}, std::pair{std::size_t{16}, std::byte{0x78}}}) {
        std::vector<std::byte> damaged = out.bytes();
        damaged[at] = byte;
        CNumber bad;
        platform::ArchiveReader damaged_in(damaged);
        EXPECT_THROW(bad.load(damaged_in), platform::ArchiveError) << at;
        // The range a new number starts with: the refused one was not kept.
        EXPECT_EQ(bad.range, 1);
    }
    // The top bytes of the value (NaN) and of the factor (infinity).
    for (const std::size_t top : {std::size_t{7}, std::size_t{15}}) {
        std::vector<std::byte> damaged = out.bytes();
        damaged[top - 1] = std::byte{0xF0};
        damaged[top] = std::byte{0x7F};
        CNumber bad;
        platform::ArchiveReader damaged_in(damaged);
        EXPECT_THROW(bad.load(damaged_in), platform::ArchiveError) << top;
    }
    // A value or a prefix outside the number's range: a time step of 1e-300 s
    // or of 20 ks, a limit of a million.
    for (const CNumber& outside : {number(1e-300, 2), number(20, 2, 5), number(1e6, 3)}) {
        // store writes such numbers without complaint; the check is made in load.
        platform::ArchiveWriter stored;
        outside.store(stored);
        CNumber bad;
        platform::ArchiveReader outside_in(stored.bytes());
        EXPECT_THROW(bad.load(outside_in), platform::ArchiveError) << outside.value;
    }
}

}  // namespace
