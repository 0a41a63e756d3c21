#include "chemistry/reactions/brent.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

using chemistry::RootStatus;
using chemistry::solve_bracketed;

TEST(Brent, FindsKnownRootsWithinTheTolerance)
{
    struct Case {
        const char* name;
        double (*f)(double);
        double x1, x2, root;
    };
    const Case cases[] = {
        {"square root of 2, bracket doubled once", [](double x) { return x * x - 2.0; }, 0.0, 1.0, std::sqrt(2.0)},
        {"Dottie number", [](double x) { return std::cos(x) - x; }, 0.0, 1.0, 0.7390851332151607},
        {"triple root", [](double x) { return std::pow(x - 0.3, 3); }, 0.0, 1.0, 0.3},
        {"weak acid x^2/(0.1-x) = Ka", [](double x) { return x * x / (0.1 - x) - 1.74e-5; }, 0.0, 0.05,
         (-1.74e-5 + std::sqrt(1.74e-5 * 1.74e-5 + 0.4 * 1.74e-5)) / 2.0},
    };
    for (const Case& c : cases) {
        auto result = solve_bracketed(c.f, c.x1, c.x2, 1e-9);
        EXPECT_EQ(result.status, RootStatus::found) << c.name;
        EXPECT_NEAR(result.x, c.root, 2e-9 + 1e-9 * c.root) << c.name;
    }
}

TEST(Brent, TriesFiveBracketEndsEachTwiceTheLastThenGivesUp)
{
    std::vector<double> tried;
    auto result = solve_bracketed(
        [&](double x) {
            tried.push_back(x);
            return x * x + 1.0;
        },
        0.0, 1.0, 1e-7);
    EXPECT_EQ(result.status, RootStatus::no_bracket);
    EXPECT_EQ(result.x, 0.0);
    EXPECT_EQ(tried, (std::vector<double>{0.0, 1.0, 2.0, 4.0, 8.0, 16.0}));
}

TEST(Brent, ReportsARootItCannotNarrowDown)
{
    // A jump at 0 with no absolute tolerance: each round only halves the bracket,
    // and the relative test never passes before the rounds run out.
    int calls = 0;
    auto result = solve_bracketed(
        [&](double x) {
            ++calls;
            return x > 0.0 ? 1.0 : -1.0;
        },
        -1.0, 1.0, 0.0);
    EXPECT_EQ(result.status, RootStatus::no_convergence);
    EXPECT_EQ(calls, 2 + 99);
}

}  // namespace
