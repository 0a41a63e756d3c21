#include "platform/resources.h"

#include <gtest/gtest.h>

namespace {

std::string text_of(std::span<const std::byte> bytes)
{
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TEST(Resources, FoundByTypeAndNameInAnyCase)
{
    for (auto name : {"sample.kmf", "SAMPLE.KMF", "sample", "Sample"}) {
        auto found = platform::find_resource("CHEMDAT", name);
        ASSERT_TRUE(found) << name;
        EXPECT_EQ(text_of(*found), "SChemFile\n// a tiny data file for the resource tests\nEChemFile\n");
    }
    auto bitmap = platform::find_resource("kmfdib", "beaker");
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(text_of(*bitmap), "BM-not-really-a-bitmap");
}

TEST(Resources, MissingOnesAreNothing)
{
    EXPECT_FALSE(platform::find_resource("CHEMDAT", "min.kmf"));
    EXPECT_FALSE(platform::find_resource("KMFDIB", "sample.kmf"));
    EXPECT_FALSE(platform::find_resource("CHEMDAT", "sample.km"));
    EXPECT_FALSE(platform::find_resource("CHEMDAT", ""));
}

}  // namespace
