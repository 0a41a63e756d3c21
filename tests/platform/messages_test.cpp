#include "platform/messages.h"

#include <gtest/gtest.h>

#include "support/message_capture.h"

namespace {

TEST(Messages, FatalErrorReachesHandlerFormatted)
{
    try {
        fatal_error("Bad incomp in %s", "give_weight");
        FAIL() << "fatal_error returned";
    } catch (const platform::FatalError& e) {
        EXPECT_STREQ(e.what(), "Bad incomp in give_weight");
    }
}

TEST(Messages, LongMessagesAreCutTo150Characters)
{
    std::string long_text(300, 'x');
    try {
        fatal_error("%s", long_text);
        FAIL();
    } catch (const platform::FatalError& e) {
        EXPECT_EQ(std::string(e.what()), std::string(150, 'x'));
    }
    test_support::warnings().clear();
    warning("%s and more", long_text);
    ASSERT_EQ(test_support::warnings().size(), 1u);
    EXPECT_EQ(test_support::warnings()[0].size(), 150u);
}


TEST(Messages, FormatsLikePrintfButTypeSafely)
{
    using platform::format_message;
    struct Case {
        std::string got;
        std::string want;
    } cases[] = {
        {format_message("%i errors found in datafile %s.", {3, "chems.kmf"}), "3 errors found in datafile chems.kmf."},
        {format_message("line %i at char %i: %s", {12, 0, "Could not read float"}), "line 12 at char 0: Could not read float"},
        {format_message("%5.2f|%-4d|%04x|%c|%%", {3.14159, 7, 255u, 'q'}), " 3.14|7   |00ff|q|%"},
        {format_message("%ld %lu %g", {-5L, 6UL, 0.5}), "-5 6 0.5"},
        {format_message("%.3s", {"abcdef"}), "abc"},
        // A conversion given the wrong kind of argument prints it sensibly
        // instead of reading memory that is not there.
        {format_message("%d and %s", {"text", 42}), "0 and 42"},
        {format_message("missing %s here %d", {"one"}), "missing one here "},
        {format_message("bad %q end", {1}), "bad %q end"},
        {format_message("%s", {std::string("50%s")}), "50%s"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, c.want);
}

TEST(Messages, WarningReturns)
{
    test_support::warnings().clear();
    warning("Working on deleted stuff");
    ASSERT_EQ(test_support::warnings().size(), 1u);
    EXPECT_EQ(test_support::warnings()[0], "Working on deleted stuff");
}

}  // namespace
