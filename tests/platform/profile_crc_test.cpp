#include "platform/crc32.h"
#include "platform/profile.h"

#include <string_view>

#include <gtest/gtest.h>

namespace {

TEST(Profile, MemoryProfileReadsBackAndFallsBackOnAbsentOrNonNumericKeys)
{
    platform::MemoryProfile profile;
    EXPECT_EQ(profile.read_int("Undo", "depth", 10), 10);
    profile.write_int("Undo", "depth", 25);
    profile.write_text("Sound", "On", "yes");
    EXPECT_EQ(profile.read_int("Undo", "depth", 10), 25);
    EXPECT_EQ(profile.read_int("Sound", "On", 1), 1);
    EXPECT_EQ(profile.read_int("undo", "depth", 7), 7);
    EXPECT_EQ(profile.read_text("Sound", "On"), "yes");
    EXPECT_EQ(profile.read_text("Sound", "Off"), "");
}

TEST(Crc32, MatchesTheIeeeCheckValue)
{
    const std::string_view text = "123456789";
    EXPECT_EQ(platform::crc32(std::as_bytes(std::span(text.data(), text.size()))), 0xCBF43926u);
    EXPECT_EQ(platform::crc32({}), 0u);
}

}  // namespace
