#include "platform/text.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using namespace platform;

TEST(Text, CaseInsensitiveComparison)
{
    EXPECT_TRUE(iequals("SChemFile", "schemfile"));
    EXPECT_FALSE(iequals("SChem", "SChemFile"));
    EXPECT_LT(icompare("apple", "Banana"), 0);
    EXPECT_EQ(icompare("NULL", "null"), 0);
    EXPECT_EQ(ifind("Sodium CHLORIDE", "chloride"), 7u);
    EXPECT_EQ(ifind("abc", "abcd"), std::string_view::npos);
    EXPECT_TRUE(istarts_with("=Hofc", "=hof"));
    EXPECT_EQ(trim(" \t x y \r\n"), "x y");
}

TEST(Text, ScansNumbersLikeTheCFormats)
{
    struct Case {
        std::string_view text;
        std::optional<double> value;
        std::size_t consumed;
    } doubles[] = {
        {"2.7x", 2.7, 3}, {"  -1e-3 ", -0.001, 7}, {"+4", 4.0, 2}, {".5", 0.5, 2},
        {"x", std::nullopt, 0}, {"-", std::nullopt, 0}, {"", std::nullopt, 0}, {"1e999", HUGE_VAL, 5},
    };
    for (const auto& c : doubles) {
        std::size_t used = 0;
        auto v = scan_double(c.text, used);
        EXPECT_EQ(v, c.value) << c.text;
        if (v) {
            EXPECT_EQ(used, c.consumed) << c.text;
        }
    }
    struct IntCase {
        std::string_view text;
        std::optional<long> value;
        std::size_t consumed;
    } ints[] = {
        {"300", 300, 3}, {" -12abc", -12, 4}, {"+7", 7, 2}, {"abc", std::nullopt, 0},
        {"99999999999", 2147483647, 11}, {"-99999999999", -2147483648L, 12},
    };
    for (const auto& c : ints) {
        std::size_t used = 0;
        auto v = scan_int(c.text, used);
        EXPECT_EQ(v, c.value) << c.text;
        if (v) {
            EXPECT_EQ(used, c.consumed) << c.text;
        }
    }
}

TEST(Text, WholeParsesAndFormatsUseTheCLocale)
{
    EXPECT_EQ(parse_double(" 1.25 "), 1.25);
    EXPECT_EQ(parse_double("1,25"), std::nullopt);
    EXPECT_EQ(parse_int("42"), 42);
    EXPECT_EQ(parse_int("42.0"), std::nullopt);
    EXPECT_EQ(format_double(0.1), "0.1");
    EXPECT_EQ(parse_double(format_double(1.0 / 3.0)), 1.0 / 3.0);
    EXPECT_EQ(format_fixed(2.345, 1), "2.3");
    EXPECT_EQ(format_scientific(1234.5, 2), "1.23e+03");
    EXPECT_EQ(format_general(0.000123456, 3), "0.000123");
}

}  // namespace
