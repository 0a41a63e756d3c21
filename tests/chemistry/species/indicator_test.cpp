#include "chemistry/species/indicator.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fatal_message.h"

#include "database_text.h"
#include "platform/archive.h"
#include "platform/messages.h"

namespace {

using test_support::fatal_message;

using chemistry::Indicator;
using chemistry::indicators;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

const std::string colours =
    "DCol phenol8.5 255 255 255\n"
    "DCol phenol9 255 200 230\n"
    "DCol phenol10 255 100 200\n"
    "DCol phenol14 230 0 150\n";

const std::string phenolphthaleine =
    "NIndicator 4 \"Phenolphthaleine\"\n"
    "=Col phenol8.5 8.5\n"
    "=Col phenol9 9\n"
    "=Col phenol10 10\n"
    "=Col phenol14 14\n";

chemistry::PackedColour rgb(std::uint32_t r, std::uint32_t g, std::uint32_t b)
{
    return r | g << 8 | b << 16;
}

using IndicatorReader = DatabaseTest;

TEST_F(IndicatorReader, ColourAtLooksUpThePhaseOfThePh)
{
    EXPECT_THAT(load(colours + phenolphthaleine), IsEmpty());
    ASSERT_EQ(indicators.size(), 1u);
    const Indicator& indicator = indicators.at(0);
    EXPECT_EQ(indicator.name(), "Phenolphthaleine");
    struct Case {
        double ph;
        chemistry::PackedColour colour;
    };
    const Case cases[] = {
        {-2.0, rgb(255, 255, 255)}, {8.5, rgb(255, 255, 255)}, {8.5001, rgb(255, 200, 230)},
        {9.0, rgb(255, 200, 230)},  {9.5, rgb(255, 100, 200)}, {14.0, rgb(230, 0, 150)},
        {15.0, rgb(230, 0, 150)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(indicator.colour_at(c.ph), c.colour) << "pH " << c.ph;
}

TEST_F(IndicatorReader, FindComparesNamesExactly)
{
    load(colours + phenolphthaleine + "NIndicator 1 \"Litmus\"\n=col phenol9 14\n");
    EXPECT_EQ(indicators.find("Litmus"), &indicators.at(1));
    EXPECT_EQ(indicators.find("litmus"), nullptr);
    EXPECT_EQ(indicators.find("Phenolphthaleine"), &indicators.at(0));
}

TEST_F(IndicatorReader, LongNamesAreCut)
{
    load(colours + "NIndicator 1 \"An indicator with a very long name indeed\"\n=Col phenol9 14\n");
    EXPECT_EQ(indicators.at(0).name(), "An indicator with a very long");
}

TEST_F(IndicatorReader, AnUndefinedColourIsReportedAndTheIndicatorKept)
{
    auto log = load("NIndicator 1 \"Odd\"\n=Col nosuch 7\n");
    EXPECT_THAT(log, ElementsAre(HasSubstr("Could not find named object nosuch")));
    ASSERT_EQ(indicators.size(), 1u);
    EXPECT_EQ(indicators.at(0).colour_at(7.0), rgb(255, 255, 255));
}

TEST_F(IndicatorReader, SectionErrorsEndLoading)
{
    struct Case {
        std::string text;
        const char* message;
    };
    const Case cases[] = {
        {"NIndicator 0 \"None\"\n", "Number of indicator phases must be in range of 1 to 16"},
        {"NIndicator 17 \"Many\"\n", "Number of indicator phases must be in range of 1 to 16"},
        {"NIndicator 2 \"Bad\"\n=Col phenol9 5\n=Colour phenol10 6\n", "Unknown identifier =Colour in NIndicator section"},
        {"NIndicator 2 \"Flat\"\n=Col phenol9 5\n=Col phenol10 5\n", "PH values must be increasing for each entry"},
    };
    for (const Case& c : cases) {
        std::string message = fatal_message([&] { load(colours + c.text); });
        EXPECT_THAT(message, HasSubstr(c.message)) << c.text;
        EXPECT_THAT(message, HasSubstr("Datafile format error line")) << "nothing logged before: shown at once";
    }
}

TEST_F(IndicatorReader, ATwentyFirstIndicatorIsFatal)
{
    std::string text = colours;
    for (int i = 0; i < 21; ++i)
        text += "NIndicator 1 \"I" + std::to_string(i) + "\"\n=Col phenol9 14\n";
    EXPECT_EQ(fatal_message([&] { load(text); }), "Too many indicators");
    EXPECT_EQ(indicators.size(), 20u);
}

TEST_F(IndicatorReader, ArchiveReferencesByName)
{
    load(colours + phenolphthaleine);
    platform::ArchiveWriter out;
    chemistry::store_indicator_ref(out, indicators.find("Phenolphthaleine"));
    chemistry::store_indicator_ref(out, nullptr);
    out.write_string("Litmus");
    platform::ArchiveReader in(out.bytes());
    EXPECT_EQ(chemistry::load_indicator_ref(in), &indicators.at(0));
    EXPECT_EQ(chemistry::load_indicator_ref(in), nullptr);
    try {
        chemistry::load_indicator_ref(in);
        ADD_FAILURE() << "a missing indicator loaded";
    } catch (const platform::ArchiveError& e) {
        EXPECT_STREQ(e.what(), "Indicator Litmus was present when this file was saved,but is not present in the "
                               "current chemical database");
    }
}

}  // namespace
