#include "chemistry/database/data_file.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fatal_message.h"

#include "platform/text.h"
#include "temp_working_folder.h"

namespace {

using test_support::fatal_message;

using chemistry::DataFile;
using chemistry::DataSource;
using testing::ElementsAre;
using testing::ElementsAreArray;
using testing::HasSubstr;
using testing::IsEmpty;

DataFile logging_file(std::string text)
{
    return DataFile(DataSource::in_memory("chems.kmf", std::move(text)), DataFile::Mode::logging);
}

DataFile strict_file(std::string text)
{
    return DataFile(DataSource::in_memory("min.kmf", std::move(text)), DataFile::Mode::strict);
}

// Each case reads the keyword "K", one item, and then the next statement "End",
// so that what an item leaves on its line is reported too.
struct ReadCase {
    const char* what;
    const char* text;
    std::function<std::string(DataFile&)> read;
    std::string value;
    std::vector<std::string> log;
};

std::string text_of(double v)
{
    return platform::format_double(v);
}

TEST(DataFile, TypedReadsGiveTheirValuesMessagesAndFallbacks)
{
    auto integer = [](DataFile& f) { return std::to_string(f.read_int()); };
    auto real = [](DataFile& f) { return text_of(f.read_float()); };
    auto byte = [](DataFile& f) { return std::to_string(f.read_byte()); };
    auto string = [](DataFile& f) { return f.read_string(); };
    auto word = [](DataFile& f) { return f.read_constant(); };
    auto truth = [](DataFile& f) { return std::to_string(f.read_bool()); };
    auto point = [](DataFile& f) {
        auto p = f.read_point();
        return std::to_string(p.x) + "," + std::to_string(p.y);
    };
    const ReadCase cases[] = {
        {"integer", "K 42\nEnd\n", integer, "42", {}},
        {"negative integer, CR LF lines", "K -7\r\nEnd\r\n", integer, "-7", {}},
        {"integer on an empty rest of line", "K\nEnd\n", integer, "1",
         {"chems.kmf(Char=1, Line=1): Reached end of line before starting to read integer"}},
        {"integer before a comment only", "K  // none\nEnd\n", integer, "1",
         {"chems.kmf(Char=10, Line=1): Reached end of line before starting to read integer"}},
        {"no integer", "K x\nEnd\n", integer, "1",
         {"chems.kmf(Char=2, Line=1): Could not read integer",
          "chems.kmf(Char=2, Line=1): Excess unread data at end of line"}},
        {"integer followed by a letter", "K 12a\nEnd\n", integer, "12",
         {"chems.kmf(Char=4, Line=1): Unexpected characters following integer",
          "chems.kmf(Char=4, Line=1): Excess unread data at end of line"}},
        {"float then a comment", "K 2.7 // g/cm3\nEnd\n", real, "2.7", {}},
        {"float followed by a letter", "K 2.7x\nEnd\n", real, "2.7",
         {"chems.kmf(Char=5, Line=1): Unexpected chars following float",
          "chems.kmf(Char=5, Line=1): Excess unread data at end of line"}},
        {"float on an empty rest of line", "K \t\r\nEnd\n", real, "1",
         {"chems.kmf(Char=4, Line=1): Reached end of line before starting to read float"}},
        {"no float", "K -\nEnd\n", real, "1",
         {"chems.kmf(Char=2, Line=1): Could not read float",
          "chems.kmf(Char=2, Line=1): Excess unread data at end of line"}},
        {"float with exponent", "K -1.5e-3\nEnd\n", real, "-0.0015", {}},
        {"byte", "K 255\nEnd\n", byte, "255", {}},
        {"byte of 300", "K 300\nEnd\n", byte, "44",
         {"chems.kmf(Char=5, Line=1): Suitable range of values is from 0 to 255 only"}},
        {"byte of -1", "K -1\nEnd\n", byte, "255",
         {"chems.kmf(Char=4, Line=1): Suitable range of values is from 0 to 255 only"}},
        {"point", "K 10 -20\nEnd\n", point, "10,-20", {}},
        {"string", "K \"sodium chloride, (aq)\"\nEnd\n", string, "sodium chloride, (aq)", {}},
        {"string of 60 characters", "K \"123456789012345678901234567890123456789012345678901234567890\"\nEnd\n",
         string, "123456789012345678901234567890123456789012345678901234567890", {}},
        {"string with a tab", "K \"ab\tc\"\nEnd\n", string, "ab",
         {"chems.kmf(Char=5, Line=1): Could not find end of string marker",
          "chems.kmf(Char=6, Line=1): Excess unread data at end of line"}},
        {"string cut by the line end", "K \"abc\nEnd\n", string, "abc",
         {"chems.kmf(Char=6, Line=1): Could not find end of string marker"}},
        {"string without its quote", "K abc\nEnd\n", string, "",
         {"chems.kmf(Char=2, Line=1): Could not find start of string marker",
          "chems.kmf(Char=2, Line=1): Excess unread data at end of line"}},
        {"bare word", "K Al2O3[su] x\nEnd\n", word, "Al2O3[su]",
         {"chems.kmf(Char=12, Line=1): Excess unread data at end of line"}},
        {"bare word stops at a quote", "K ab\"c\"\nEnd\n", word, "ab",
         {"chems.kmf(Char=4, Line=1): Excess unread data at end of line"}},
        {"no bare word", "K\nEnd\n", word, "",
         {"chems.kmf(Char=1, Line=1): Could not find constant string"}},
        {"bool in any case", "K tRUE\nEnd\n", truth, "1", {}},
        {"bool of another word", "K yes\nEnd\n", truth, "-1",
         {"chems.kmf(Char=5, Line=1): Constant yes is not amongst the list of suitable values"}},
        {"lines counted across blanks and comments", "\n// header\n   \nK\n\nEnd\n", integer, "1",
         {"chems.kmf(Char=1, Line=4): Reached end of line before starting to read integer"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkingFolder folder;
        auto file = logging_file(c.text);
        EXPECT_EQ(file.read_identifier(), "K");
        EXPECT_EQ(c.read(file), c.value);
        EXPECT_EQ(file.read_identifier(), "End");
        EXPECT_THAT(TempWorkingFolder::error_log(), ElementsAreArray(c.log));
        EXPECT_EQ(file.error_count(), static_cast<int>(c.log.size()));
    }
}

TEST(DataFile, IdentifiersAndCharacters)
{
    TempWorkingFolder folder;
    auto file = logging_file("  =Hofc1 x\n5abc\nSChemFile\nEnd 12\n");
    EXPECT_EQ(file.read_identifier(), "=Hofc1");
    EXPECT_EQ(file.take_char(), ' ');
    EXPECT_EQ(file.take_char(), 'x');
    EXPECT_EQ(file.take_char(), 0);
    EXPECT_EQ(file.take_char(), 0);
    EXPECT_EQ(file.read_identifier(), "");
    EXPECT_EQ(file.char_index(), 0);
    EXPECT_TRUE(file.expect_identifier("schemfile"));
    EXPECT_FALSE(file.expect_identifier("EChemFile"));
    EXPECT_EQ(file.read_int(), 12);
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=0, Line=2): Invalid character for identifier start",
                            "chems.kmf(Char=0, Line=2): Excess unread data at end of line",
                            "chems.kmf(Char=3, Line=4): Expected identifier EChemFile rather than End"));
}

TEST(DataFile, ChoicesMatchInAnyLetterCase)
{
    TempWorkingFolder folder;
    static constexpr chemistry::Choice kinds[] = {{"Simple", 1}, {"SaltSol", 5}, {"", -1}, {"Hidden", 9}};
    auto file = logging_file("K saltsol SIMPLE hidden\n");
    file.read_identifier();
    EXPECT_EQ(file.read_choice(kinds), 5);
    EXPECT_EQ(file.read_choice(kinds), 1);
    EXPECT_EQ(file.read_choice(kinds), -1);
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=23, Line=1): Constant hidden is not amongst the list of suitable values"));
}

TEST(DataFile, EndOfFileIsFatal)
{
    TempWorkingFolder folder;
    EXPECT_EQ(fatal_message([] {
                  auto file = strict_file("SFile\nEFile");
                  file.read_identifier();
                  file.read_identifier();
              }),
              "Datafile format error line 2 at char 0: End of file reached");
    EXPECT_EQ(fatal_message([] {
                  auto file = strict_file("SFile\n\n");
                  file.read_identifier();
                  file.read_identifier();
              }),
              "Datafile format error line 2 at char 0: End of file reached");
}

TEST(DataFile, StrictModeEndsAtTheFirstError)
{
    TempWorkingFolder folder;
    EXPECT_EQ(fatal_message([] {
                  auto file = strict_file("// laboratory\nSFile 2.7x\n");
                  file.read_identifier();
                  file.read_float();
              }),
              "Datafile format error line 2 at char 9: Unexpected chars following float");
    EXPECT_FALSE(std::filesystem::exists("errors.txt"));
}

TEST(DataFile, LoggingModeListsEveryErrorThenEndsWithTheSummary)
{
    TempWorkingFolder folder;
    {
        std::ofstream old("errors.txt");
        old << "from an earlier run\n";
    }
    auto file = logging_file("A 300\nB\nC \"open\nEnd\n");
    file.read_identifier();
    EXPECT_EQ(file.read_byte(), 44);
    file.read_identifier();
    EXPECT_EQ(file.read_float(), 1.0);
    file.read_identifier();
    file.read_string();
    EXPECT_EQ(file.read_identifier(), "End");
    EXPECT_EQ(fatal_message([&] { file.close(); }),
              "3 errors found in datafile chems.kmf. Look in errors.txt for information");
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=5, Line=1): Suitable range of values is from 0 to 255 only",
                            "chems.kmf(Char=1, Line=2): Reached end of line before starting to read float",
                            "chems.kmf(Char=7, Line=3): Could not find end of string marker"));
}

TEST(DataFile, CloseWithoutErrorsReturns)
{
    TempWorkingFolder folder;
    auto file = logging_file("A 1\n");
    EXPECT_EQ(file.read_identifier(), "A");
    EXPECT_EQ(file.read_int(), 1);
    file.close();
    EXPECT_FALSE(std::filesystem::exists("errors.txt"));
}

TEST(DataFile, FatalReadErrorsAfterLoggedOnesEndWithTheSummary)
{
    TempWorkingFolder folder;
    auto file = logging_file("A x\n");
    file.read_identifier();
    file.read_int();
    EXPECT_EQ(fatal_message([&] { file.read_identifier(); }),
              "3 errors found in datafile chems.kmf. Look in errors.txt for information");
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=2, Line=1): Could not read integer",
                            "chems.kmf(Char=2, Line=1): Excess unread data at end of line",
                            "chems.kmf(Char=2, Line=1): End of file reached"));
}

TEST(DataFile, FatalReadErrorBeforeAnyLoggedOneIsReportedDirectly)
{
    TempWorkingFolder folder;
    auto file = logging_file("");
    EXPECT_EQ(fatal_message([&] { file.read_identifier(); }),
              "Datafile format error line 0 at char 0: End of file reached");
    EXPECT_FALSE(std::filesystem::exists("errors.txt"));
}

TEST(DataFile, SummaryCountsErrorsAlsoWhenTheLogCannotBeCreated)
{
    TempWorkingFolder folder;
    std::filesystem::create_directory("errors.txt");
    auto file = logging_file("A\n");
    file.read_identifier();
    file.read_int();
    auto message = fatal_message([&] { file.close(); });
    EXPECT_THAT(message, HasSubstr("1 errors found in datafile chems.kmf"));
    EXPECT_THAT(message, HasSubstr("Reached end of line before starting to read integer"));
}

TEST(DataFile, DataTextIsNeverAFormat)
{
    TempWorkingFolder folder;
    auto file = logging_file("K %s%n%d\n");
    file.read_identifier();
    file.read_choice({});
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=8, Line=1): Constant %s%n%d is not amongst the list of suitable values"));
}

TEST(DataFile, LinesLongerThan255CharactersAreReadWhole)
{
    TempWorkingFolder folder;
    std::string long_word(300, 'w');
    auto file = logging_file("K " + long_word + " 7\nEnd\n");
    file.read_identifier();
    EXPECT_EQ(file.read_constant(), long_word);
    EXPECT_EQ(file.read_int(), 7);
    EXPECT_EQ(file.read_identifier(), "End");
    EXPECT_EQ(file.error_count(), 0);
}

TEST(DataFile, MissingResourceIsFatal)
{
    EXPECT_EQ(fatal_message([] { DataFile file("nosuch.kmf", DataFile::Mode::strict); }),
              "Error finding data resource");
}

}  // namespace
