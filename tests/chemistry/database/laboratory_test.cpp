#include "chemistry/database/laboratory.h"

#include <functional>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fatal_message.h"

#include "chemistry/database/chem_audit.h"
#include "chemistry/database/chemical_database.h"
#include "chemistry/database/named_objects.h"
#include "platform/text.h"
#include "temp_working_folder.h"
#include "support/well_known_species_text.h"

namespace {

using test_support::fatal_message;

using namespace chemistry;
using testing::ElementsAre;

const char* const small_database = R"(// A small chemical database
SChemFile
DCol red 255 0 0   // pure red
dcol Navy 0 0 128
DCol tin 200 200 205 90 // shines
DTransCol smoke 10 20 30 128
DTrn clear
Cname "H+" "Cl-" "hydrochloric acid" "HCl"
CName "Na+" "OH-" "sodium hydroxide" "NaOH"
Cname "H+" "Cl-" "spirits of salt" "HCl2"
=Audit
=Sets 2
=Set "Metal"
=Set "Water"
=Setmembers 1
=Member "Na[s]" "Metal"
=AuditedReactions 1
=AR "Metal + Water"
)";

// The database text with the species every laboratory resolves (first, so
// that reactions can name them), and its end.
std::string complete(std::string text)
{
    const std::string start = "SChemFile\n";
    text.insert(text.find(start) + start.size(), test_support::well_known_species_text);
    return text + "EChemFile\n";
}

std::unique_ptr<Laboratory> build(std::string text)
{
    return std::make_unique<Laboratory>("min.kmf", DataSource::in_memory("chems.kmf", std::move(text)));
}

std::uint32_t colour(std::string_view name)
{
    const auto* entry = find_named_entry(name);
    EXPECT_NE(entry, nullptr) << name;
    EXPECT_EQ(entry->kind, NamedKind::colour) << name;
    return *static_cast<const std::uint32_t*>(entry->value.get());
}

TEST(Laboratory, ReadsTheTopLevelOfTheChemicalDatabase)
{
    TempWorkingFolder folder;
    auto lab = build(complete(small_database));
    EXPECT_EQ(the_laboratory, lab.get());
    EXPECT_EQ(lab->lab_file_name, "min.kmf");
    EXPECT_EQ(lab->width, 200);
    EXPECT_EQ(lab->height, 200);
    EXPECT_EQ(colour("RED"), 0x0000FFu);
    EXPECT_EQ(colour("navy"), 0x800000u);
    // The shine is the fourth byte; a colour without one has none.
    EXPECT_EQ(colour("tin"), 0x5ACDC8C8u);
    EXPECT_EQ(colour("smoke"), 0x801E140Au);
    const auto* clear = find_named_entry("clear");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->kind, NamedKind::transparency);
    EXPECT_EQ(*static_cast<const std::uint8_t*>(clear->value.get()), 234);
    EXPECT_THAT(lab->common_names, ElementsAre("hydrochloric acid", "sodium hydroxide", "spirits of salt"));
    ASSERT_NE(chem_audit, nullptr);
    EXPECT_THAT(chem_audit->audited_reactions(), ElementsAre("Metal + Water"));
    EXPECT_FALSE(std::filesystem::exists("errors.txt"));

    lab.reset();
    EXPECT_EQ(the_laboratory, nullptr);
    EXPECT_EQ(chem_audit, nullptr);
    EXPECT_EQ(find_named_entry("red"), nullptr);
}

TEST(Laboratory, CompoundNamesMatchExactlyAndTheFirstRowWins)
{
    TempWorkingFolder folder;
    auto lab = build(complete(small_database));
    EXPECT_EQ(lab->compound_name("H+", "Cl-"), "hydrochloric acid");
    EXPECT_EQ(lab->compound_formula("H+", "Cl-"), "HCl");
    EXPECT_EQ(lab->compound_name("Na+", "OH-"), "sodium hydroxide");
    EXPECT_EQ(lab->compound_name("h+", "Cl-"), "");
    EXPECT_EQ(lab->compound_formula("Cl-", "H+"), "");
}

struct BadDatabase {
    const char* what;
    const char* text;
    std::vector<std::string> log;
};

TEST(Laboratory, ErrorsOfTheDatabaseAreAllLoggedBeforeTheSummary)
{
    const BadDatabase cases[] = {
        {"first statement not SChemFile",
         "DCol red 255 0 0\nDCol blue 0 0 256\nEChemFile\n",
         {"chems.kmf(Char=4, Line=1): First section in chemical datafile chems.kmf must be a SChemFile",
          "chems.kmf(Char=5, Line=1): Excess unread data at end of line",
          "chems.kmf(Char=17, Line=2): Suitable range of values is from 0 to 255 only"}},
        {"unknown reaction type",
         "SChemFile\nDReact Boil H2O[l] = H2O[g]\nDCol blue 0 0 255 x\nEChemFile\n",
         {"chems.kmf(Char=11, Line=2): Constant Boil is not amongst the list of suitable values",
          "chems.kmf(Char=11, Line=2): Unknown Reaction type found",
          "chems.kmf(Char=18, Line=3): Excess unread data at end of line"}},
        {"unknown keyword",
         "SChemFile\nDColour red 1 2 3\nEChemFile\n",
         {"chems.kmf(Char=7, Line=2): Unknown identifier DColour at top level",
          "chems.kmf(Char=8, Line=2): Excess unread data at end of line"}},
        {"colour redefined",
         "SChemFile\nDCol red 255 0 0\nDCol Red 255 0 0\nDCol RED 0 0 0\nEChemFile\n",
         {"chems.kmf(Char=14, Line=4): Named object for RED already exists"}},
        {"bad colour byte",
         "SChemFile\nDCol red 256 0 0\nEChemFile\n",
         {"chems.kmf(Char=12, Line=2): Suitable range of values is from 0 to 255 only"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempWorkingFolder folder;
        EXPECT_EQ(fatal_message([&] { build(c.text); }),
                  std::to_string(c.log.size()) +
                      " errors found in datafile chems.kmf. Look in errors.txt for information");
        EXPECT_THAT(TempWorkingFolder::error_log(), testing::ElementsAreArray(c.log));
        EXPECT_EQ(the_laboratory, nullptr);
        EXPECT_EQ(find_named_entry("red"), nullptr);
    }
}

TEST(Laboratory, SectionsAndReactionsGoToTheirRegisteredReaders)
{
    TempWorkingFolder folder;
    static std::vector<std::string> seen;
    seen.clear();
    auto previous_section = register_section_reader("SSpec", [](DataFile& file, Laboratory&) {
        seen.push_back("species " + file.read_constant_copy());
        while (!platform::iequals(file.read_identifier(), "ESpec"))
            while (file.take_char() != 0) {
            }
    });
    auto previous_reaction = register_reaction_reader(ReactionType::salt_solution, [](DataFile& file) {
        std::string rest;
        while (char c = file.take_char())
            rest += c;
        seen.push_back("salt" + rest);
    });
    build(complete("SChemFile\nSSpec NaCl[su]\n=Mass 58.44\nESpec\nDReact saltsol NaCl[su] = Na+[aq] + Cl-[aq]\n"));
    register_section_reader("SSpec", previous_section);
    register_reaction_reader(ReactionType::salt_solution, previous_reaction);
    EXPECT_THAT(seen, ElementsAre("species NaCl[su]", "salt NaCl[su] = Na+[aq] + Cl-[aq]"));
}

TEST(Laboratory, EndOfFileInsideTheDatabaseIsFatal)
{
    TempWorkingFolder folder;
    EXPECT_EQ(fatal_message([] { build("SChemFile\nDCol red 1 2 3\n"); }),
              "Datafile format error line 2 at char 14: End of file reached");
    EXPECT_EQ(the_laboratory, nullptr);
}

}  // namespace
