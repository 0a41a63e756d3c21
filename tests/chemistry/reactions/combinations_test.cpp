#include "chemistry/reactions/combinations.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> combinations_of(std::string items, std::size_t max_size)
{
    std::vector<std::string> seen;
    std::vector<char> list(items.begin(), items.end());
    chemistry::for_each_combination(std::span<const char>(list), max_size,
                                    [&](std::span<const char> chosen) { seen.emplace_back(chosen.begin(), chosen.end()); });
    return seen;
}

TEST(Combinations, SmallestFirstEachOnceInPositionOrder)
{
    EXPECT_EQ(combinations_of("AB", 4), (std::vector<std::string>{"A", "B", "AB"}));
    EXPECT_EQ(combinations_of("ABC", 4), (std::vector<std::string>{"A", "B", "C", "AB", "AC", "BC", "ABC"}));
    EXPECT_EQ(combinations_of("ABC", 2), (std::vector<std::string>{"A", "B", "C", "AB", "AC", "BC"}));
    EXPECT_TRUE(combinations_of("", 4).empty());
}

TEST(Combinations, FiveItemsGiveUpToFourAtATime)
{
    auto seen = combinations_of("ABCDE", 5);
    EXPECT_EQ(seen.size(), 5u + 10u + 10u + 5u);
    EXPECT_EQ(seen.back(), "BCDE");
    for (const std::string& c : seen)
        EXPECT_LE(c.size(), 4u);
}

}  // namespace
