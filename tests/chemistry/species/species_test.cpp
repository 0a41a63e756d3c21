#include "chemistry/species/species.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/fatal_message.h"

#include "chemistry/constants.h"
#include "database_text.h"
#include "platform/archive.h"
#include "platform/messages.h"

namespace {

using test_support::fatal_message;

using chemistry::find_spec;
using chemistry::find_species;
using chemistry::Phase;
using chemistry::Species;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

using SpeciesReader = DatabaseTest;

TEST_F(SpeciesReader, SectionSetsEveryPropertyAndTheDerivedValues)
{
    auto log = load(
        "DCol blue 0 0 255\n"
        "DCol lilac 200 160 255\n"
        "SSpec CuSO4(H2O)5[su]\n"
        "Cond 0.5\n"
        "=Name \"first name\"\n"
        "=Smell \"nothing\"\n"
        "=Symptoms \"none\"\n"
        "=Toxic 2.5\n"
        "=Fatal 9\n"
        "=SmellSound \"yuck\"\n"
        "=SmellSound \"SCREAM\"\n"
        "=Col blue\n"
        "=FlameCol lilac\n"
        "=Opaque\n"
        "=BP 0\n"
        "=MP 383\n"
        "=Den 2.286\n"
        "=Thick 0.002\n"
        "=Hof -2279.7\n"
        "=SHeat 280\n"
        "=Ent 300.4\n"
        "=Name \"copper(II) sulphate pentahydrate\"\n"
        "ESpec\n");
    EXPECT_THAT(log, IsEmpty());
    const Species* s = find_spec("CuSO4(H2O)5[su]", false);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->name, "copper(II) sulphate pentahydrate");
    EXPECT_EQ(s->smell, "nothing");
    EXPECT_EQ(s->symptoms, "none");
    EXPECT_DOUBLE_EQ(s->toxic_level, 2.5);
    EXPECT_DOUBLE_EQ(s->fatal_level, 9.0);
    EXPECT_EQ(s->smell_sounds, chemistry::smell_yuck | chemistry::smell_scream);
    EXPECT_EQ(s->colour, 0xFF0000u);
    EXPECT_EQ(s->flame_colour, 200u | 160u << 8 | 255u << 16);
    EXPECT_TRUE(s->opaque);
    EXPECT_DOUBLE_EQ(s->boiling_point, 0.0);
    EXPECT_DOUBLE_EQ(s->melting_point, 383.0);
    EXPECT_DOUBLE_EQ(s->tabulated_density, 2.286);
    EXPECT_DOUBLE_EQ(s->thickness, 0.002);
    EXPECT_DOUBLE_EQ(s->heat_of_formation, -2279700.0);
    EXPECT_DOUBLE_EQ(s->heat_capacity, 280.0);
    EXPECT_DOUBLE_EQ(s->entropy, 300.4);
    EXPECT_DOUBLE_EQ(s->conductivity, 0.5);
    EXPECT_NEAR(s->molar_mass, 249.68, 0.01);
    EXPECT_DOUBLE_EQ(s->specific_heat, 280.0 / s->molar_mass);
    EXPECT_EQ(s->phase, Phase::solid_compound);
}

TEST_F(SpeciesReader, CalorieUnitsConvertToJoules)
{
    load("SSpec NaCl[su]\n=Hofc -98.3\n=SHeatc 12\n=Entc 17.2\nESpec\n"
         "SSpec KCl[su]\n=Rgb 10 20 30\nESpec\n");
    const Species* s = find_spec("NaCl[su]", true);
    EXPECT_DOUBLE_EQ(s->heat_of_formation, -98.3 * 4184.0);
    EXPECT_DOUBLE_EQ(s->heat_capacity, 12 * 4.184);
    EXPECT_NEAR(s->entropy, 72.0, 0.05) << "17.2 cal/(mol K) is 72.0 J/(mol K)";
    EXPECT_EQ(find_spec("KCl[su]", true)->colour, 10u | 20u << 8 | 30u << 16);
}

TEST_F(SpeciesReader, DefaultsFollowThePhase)
{
    load("DSpec N2[g]\nDSpec H2O [L]\nDSpec Cu[s]\nDSpec Na+[aq]\n");
    struct Case {
        const char* spec;
        double boiling;
        double melting;
    };
    for (Case c : {Case{"N2[g]", 150, 100}, Case{"H2O[l]", 373, 273}, Case{"Cu[s]", 900, 573},
                   Case{"Na+[aq]", 373, 273}}) {
        const Species* s = find_spec(c.spec, false);
        ASSERT_NE(s, nullptr) << c.spec;
        EXPECT_EQ(s->boiling_point, c.boiling) << c.spec;
        EXPECT_EQ(s->melting_point, c.melting) << c.spec;
        EXPECT_EQ(s->colour, 0xFFFFFFu);
        EXPECT_EQ(s->tabulated_density, 1.0);
        EXPECT_EQ(s->heat_capacity, 10.0);
        EXPECT_EQ(s->name, "");
    }
    EXPECT_EQ(find_spec("Na+[aq]", true)->charge, 1);
    auto table = chemistry::species_table();
    ASSERT_EQ(table.size(), 4u);
    for (std::size_t i = 0; i < table.size(); ++i)
        EXPECT_EQ(table[i]->index, static_cast<int>(i));
}

TEST_F(SpeciesReader, FaultyTokensAreReportedAndDropped)
{
    auto log = load(
        "DSpec 2H2O[l]\n"
        "DSpec H2O\n"
        "DSpec [l]\n"
        "DSpec H2O(l)]\n"
        "DSpec H2O[x]\n"
        "DSpec Xy[s]\n"
        "DSpec Na+-[aq]\n"
        "SSpec\n"
        "=Name \"skipped\"\n"
        "ESpec\n"
        "DSpec O2[g]\n");
    EXPECT_THAT(log, ElementsAre("chems.kmf(Char=13, Line=1): First character should not be a number in 2H2O[l]",
                                 "chems.kmf(Char=9, Line=2): Could not find closing ] of formulas phase in H2O",
                                 "chems.kmf(Char=9, Line=3): Must include phase information in formula [l]",
                                 "chems.kmf(Char=13, Line=4): Must include phase information in formula H2O(l)]",
                                 "chems.kmf(Char=12, Line=5): Unknown phase tye [x]",
                                 "chems.kmf(Char=11, Line=6): Unknown element Xy in species Xy",
                                 "chems.kmf(Char=14, Line=7): Mixed ionization in formula",
                                 "chems.kmf(Char=5, Line=8): No formula and phase to read"));
    ASSERT_EQ(chemistry::species_table().size(), 1u);
    EXPECT_EQ(chemistry::species_table()[0]->formula, "O2");
}

TEST_F(SpeciesReader, ADroppedSectionIsSkippedToItsEnd)
{
    auto log = load(
        "SSpec A[s]\n"
        "=Name \"never\"\n"
        "Rubbish 1 2 3\n"
        "ESpec\n"
        "SSpec Na[s]\n"
        "=Den -1\n"
        "=Name \"never\" extra\n"
        "ESpec\n"
        "SSpec Mg[s]\n"
        "=Frobnicate\n"
        "ESpec\n"
        "SSpec K[s]\n"
        "=SmellSound \"sneeze\"\n"
        "ESpec\n"
        "SSpec Ca[s]\n"
        "=Bmp \"nosuchpicture\"\n"
        "ESpec\n"
        "SSpec C[s]\n"
        "=BP -1\n"
        "ESpec\n"
        "SSpec S[s]\n"
        "=MP -1\n"
        "ESpec\n"
        "SSpec Fe[s]\n"
        "=Name \"iron\"\n"
        "ESpec\n");
    EXPECT_THAT(log, ElementsAre(HasSubstr("Line=1): Unknown element A in species A"),
                                 HasSubstr("Line=6): Negative density"),
                                 HasSubstr("Line=10): Unknown identifier =Frobnicate within SSpec section"),
                                 HasSubstr("Line=13): Unknown Smell sound"),
                                 HasSubstr("Line=16): incorrect bitmap name: nosuchpicture"),
                                 HasSubstr("Line=19): Negative boiling point"),
                                 HasSubstr("Line=22): Negative melting point")));
    ASSERT_EQ(chemistry::species_table().size(), 1u);
    EXPECT_EQ(find_spec("Fe[s]", true)->name, "iron");
}

TEST_F(SpeciesReader, TypedReadErrorsAndUnknownColoursKeepTheSpecies)
{
    auto log = load("SSpec Zn[s]\n=Den heavy\n=Col nosuchcolour\nESpec\n");
    EXPECT_THAT(log, ElementsAre(HasSubstr("Could not read float"), HasSubstr("Excess unread data at end of line"),
                                 HasSubstr("Could not find named object nosuchcolour")));
    const Species* zinc = find_spec("Zn[s]", false);
    ASSERT_NE(zinc, nullptr);
    EXPECT_EQ(zinc->colour, 0xFFFFFFu);
}

TEST_F(SpeciesReader, ASecondDefinitionOfTheSameSpeciesIsRefused)
{
    auto log = load("SSpec NaCl[su]\n=Name \"salt\"\nESpec\nSSpec NaCl [SU]\n=Name \"again\"\nESpec\nDSpec NaCl[aq]\n");
    EXPECT_THAT(log, ElementsAre(HasSubstr("Line=6): This formula and phase already loaded: NaCl")));
    ASSERT_EQ(chemistry::species_table().size(), 2u);
    EXPECT_EQ(find_spec("NaCl[su]", true)->name, "salt");
}

TEST_F(SpeciesReader, LookupsByFormulaAndPhase)
{
    load("DSpec NaCl[su]\nDSpec NaCl[aq]\nDSpec H2O[l]\nDSpec H2O[g]\n");
    EXPECT_EQ(find_spec("NaCl[su]", false)->phase, Phase::solid_compound);
    EXPECT_EQ(find_spec("nacl[AQ]", false)->phase, Phase::aqueous);
    EXPECT_EQ(find_species("h2o", Phase::gas, false), chemistry::species_at(3));
    EXPECT_EQ(find_spec("NaCl[g]", false), nullptr);
    EXPECT_EQ(find_spec("NaCl", false), nullptr);
    EXPECT_EQ(fatal_message([] { find_spec("NaCl", true); }), "Phase at end of spec: NaCl unknown");
    EXPECT_EQ(fatal_message([] { find_spec("KCl[su]", true); }), "Could not find Spec: KCl");
    EXPECT_EQ(chemistry::species_at(4), nullptr);
}

TEST_F(SpeciesReader, GasDensityUsesTheMolarVolumeAtItsTemperature)
{
    load("DSpec O2[g]\nSSpec H2O[l]\n=Den 0.997\nESpec\n");
    const Species* oxygen = find_spec("O2[g]", true);
    EXPECT_NEAR(oxygen->density(298.15), 32.0 / 24465.0, 32.0 / 24465.0 * 0.001);
    EXPECT_NEAR(oxygen->density(273.15), 31.998 / 22414.0, 1e-9);
    EXPECT_DOUBLE_EQ(find_spec("H2O[l]", true)->density(350.0), 0.997);
    EXPECT_NEAR(chemistry::molar_gas_volume(298.15), 24465.0, 1.0);
}

TEST_F(SpeciesReader, DisplayFormulaIsItsOwnText)
{
    load("DSpec Ca++[aq]\nDSpec Cl-[aq]\n");
    std::string calcium = find_spec("Ca++[aq]", true)->display_formula();
    std::string chloride = find_spec("Cl-[aq]", true)->display_formula();
    EXPECT_EQ(calcium, "Ca^2+!");
    EXPECT_EQ(chloride, "Cl^-!");
}

class SpeciesArchive : public DatabaseTest {
protected:
    void SetUp() override { load("DSpec Ar[g]\nDSpec Ar[aq]\nDSpec NaCl[su]\n"); }

    static std::vector<std::byte> bytes_of(const std::function<void(platform::ArchiveWriter&)>& write)
    {
        platform::ArchiveWriter out;
        write(out);
        return out.bytes();
    }
};

TEST_F(SpeciesArchive, ReferencesRoundTripAndNullIsTheEmptyString)
{
    const Species* salt = find_spec("NaCl[su]", true);
    auto bytes = bytes_of([&](platform::ArchiveWriter& out) {
        chemistry::store_species_ref(out, salt);
        chemistry::store_species_ref(out, nullptr);
        out.write_u8(0x5A);
    });
    EXPECT_EQ(bytes.size(), 4u + 4u + 2u + 4u + 1u);
    platform::ArchiveReader in(bytes);
    EXPECT_EQ(chemistry::load_species_ref(in), salt);
    EXPECT_EQ(chemistry::load_species_ref(in), nullptr);
    EXPECT_EQ(in.read_u8(), 0x5A) << "no phase word follows a null reference";
}

TEST_F(SpeciesArchive, OldArgonNameLoadsArgonInTheStoredPhase)
{
    auto bytes = bytes_of([](platform::ArchiveWriter& out) {
        out.write_string("Ar2");
        out.write_u16(3);
    });
    platform::ArchiveReader in(bytes);
    EXPECT_EQ(chemistry::load_species_ref(in), find_spec("Ar[aq]", true));
}

TEST_F(SpeciesArchive, SpeciesMissingFromTheDatabaseRaiseArchiveError)
{
    struct Case {
        const char* formula;
        std::uint16_t phase;
    };
    for (Case c : {Case{"KCl", 4}, Case{"NaCl", 0}, Case{"NaCl", 77}}) {
        auto bytes = bytes_of([&](platform::ArchiveWriter& out) {
            out.write_string(c.formula);
            out.write_u16(c.phase);
        });
        platform::ArchiveReader in(bytes);
        try {
            chemistry::load_species_ref(in);
            ADD_FAILURE() << c.formula << " loaded";
        } catch (const platform::ArchiveError& e) {
            EXPECT_EQ(std::string(e.what()), std::string("Species: ") + c.formula +
                                                 " is specified in the saved file,but is not present in the "
                                                 "current chemical database");
        }
    }
    auto truncated = bytes_of([](platform::ArchiveWriter& out) { out.write_string("NaCl"); });
    platform::ArchiveReader in(truncated);
    EXPECT_THROW(chemistry::load_species_ref(in), platform::ArchiveError);
}

}  // namespace
