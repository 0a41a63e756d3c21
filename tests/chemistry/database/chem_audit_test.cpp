#include "chemistry/database/chem_audit.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"
#include "temp_working_folder.h"

namespace {

using chemistry::ChemAudit;
using chemistry::DataFile;
using chemistry::DataSource;
using testing::ElementsAre;
using testing::IsEmpty;

const char* const audit_block = R"(=Sets 4
=Set "Metal"
=Set "Water"
=Set "Metal oxide"
=Set "Acid"
=Setmembers 5
=Member "Na[s]" "Metal"
=Member "H_2!O[l]" "Water"
=Member "CuO[su]" "Metal oxide"
=Member "HCl[aq]" "Acid"
=member "Zn[s]" "Metal"
=AuditedReactions 3
=AR "Metal + Water"
=AR "Metal Oxide + Heat"
=ar "Metal + Acid"
End
)";

struct AuditFixture : testing::Test {
    TempWorkingFolder folder;
    DataFile file{DataSource::in_memory("chems.kmf", audit_block), DataFile::Mode::logging};
    ChemAudit audit{file};
};

using Audit = AuditFixture;

TEST_F(Audit, ReadsSetsMembersAndAuditedTypes)
{
    EXPECT_THAT(audit.set_names(), ElementsAre("Metal", "Water", "Metal oxide", "Acid"));
    EXPECT_THAT(audit.memberships().at("Zn[s]"), ElementsAre("Metal"));
    EXPECT_EQ(audit.memberships().size(), 5u);
    EXPECT_THAT(audit.audited_reactions(), ElementsAre("Metal + Water", "Metal Oxide + Heat", "Metal + Acid"));
    EXPECT_EQ(file.read_identifier(), "End");
    EXPECT_EQ(file.error_count(), 0);
}

TEST_F(Audit, IsAuditedTriesBothOrdersIgnoringLetterCase)
{
    struct Case {
        const char* what;
        std::vector<std::string> keys;
        bool heat, water, audited;
    } cases[] = {
        {"metal then water", {"Na[s]", "H_2!O[l]"}, false, false, true},
        {"water then metal", {"H_2!O[l]", "Na[s]"}, false, false, true},
        {"water from the flag", {"Zn[s]"}, false, true, true},
        {"a single key", {"Na[s]"}, false, false, false},
        {"two keys of one set", {"Na[s]", "Zn[s]"}, false, false, false},
        {"heat and a metal oxide, letter case ignored", {"CuO[su]"}, true, false, true},
        {"unknown keys", {"Xx[s]", "H2O"}, true, false, false},
        {"metal and acid", {"HCl[aq]", "Zn[s]"}, false, false, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(audit.is_audited(c.keys, c.heat, c.water), c.audited) << c.what;
}

TEST_F(Audit, CollectAuditedCountsLetterCaseAndAddsEachTypeOnce)
{
    std::vector<std::string> names{"Metal + Acid"};
    std::vector<std::string> formulas{"Na[s]", "H_2!O[l]", "HCl[aq]", "Zn[s]", "CuO[su]"};
    audit.collect_audited(formulas, true, names);
    EXPECT_THAT(names, ElementsAre("Metal + Acid", "Metal + Water"));

    std::vector<std::string> plain;
    std::vector<std::string> ordinary{"H2O", "Na"};
    audit.collect_audited(ordinary, false, plain);
    EXPECT_THAT(plain, IsEmpty());
}

TEST(AuditErrors, AreReportedAndReadingGoesOn)
{
    TempWorkingFolder folder;
    DataFile file(DataSource::in_memory("chems.kmf", R"(=Groups 1
=Set "Metal"
=Setmembers 2
=Member "Na[s]" "Metall"
=Mem "K[s]" "Metal"
=AuditedReactions 1
=Reaction "Metal + Water"
End
)"),
                  DataFile::Mode::logging);
    ChemAudit audit(file);
    EXPECT_EQ(file.read_identifier(), "End");
    EXPECT_THAT(audit.set_names(), ElementsAre("Metal"));
    EXPECT_THAT(audit.memberships(), IsEmpty());
    EXPECT_THAT(audit.audited_reactions(), IsEmpty());
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=7, Line=1): Unknown word =Groups in audit",
                            "chems.kmf(Char=24, Line=4): Member belongs to non-existent set",
                            "chems.kmf(Char=4, Line=5): Bad member identifier =Mem in set",
                            "chems.kmf(Char=5, Line=5): Excess unread data at end of line",
                            "chems.kmf(Char=9, Line=7): Bad set identifier =Reaction in set",
                            "chems.kmf(Char=10, Line=7): Excess unread data at end of line"));
}

TEST(AuditErrors, AWrongMembersKeywordReadsNoMembers)
{
    TempWorkingFolder folder;
    DataFile file(DataSource::in_memory("chems.kmf", "=Sets 0\n=Members 1\n=AuditedReactions 0\nEnd\n"),
                  DataFile::Mode::logging);
    ChemAudit audit(file);
    EXPECT_EQ(file.read_identifier(), "End");
    EXPECT_THAT(TempWorkingFolder::error_log(),
                ElementsAre("chems.kmf(Char=8, Line=2): unknown word =Members in audit",
                            "chems.kmf(Char=9, Line=2): Excess unread data at end of line"));
}

}  // namespace
