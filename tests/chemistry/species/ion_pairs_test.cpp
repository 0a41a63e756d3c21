#include "chemistry/species/ion_pairs.h"

#include <map>
#include <utility>

#include <gtest/gtest.h>

#include "database_text.h"

namespace {

using chemistry::find_ion_pair;
using chemistry::find_spec;
using chemistry::Species;

class CompoundRows : public chemistry::CompoundNames {
public:
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> rows;

    std::string_view compound_name(std::string_view cation, std::string_view anion) const override
    {
        auto row = rows.find({std::string(cation), std::string(anion)});
        return row == rows.end() ? std::string_view() : std::string_view(row->second.first);
    }
    std::string_view compound_formula(std::string_view cation, std::string_view anion) const override
    {
        auto row = rows.find({std::string(cation), std::string(anion)});
        return row == rows.end() ? std::string_view() : std::string_view(row->second.second);
    }
};

class IonPairs : public DatabaseTest {
protected:
    void SetUp() override
    {
        load("SSpec H+[aq]\n=Name \"hydrogen\"\nESpec\n"
             "SSpec Ca++[aq]\n=Name \"calcium\"\nESpec\n"
             "SSpec Cl-[aq]\n=Name \"chloride\"\nESpec\n"
             "DSpec H2O[l]\n"
             "SSpec NH4+[aq]\n=Name \"ammonium\"\nESpec\n"
             "SSpec SO4--[aq]\n=Name \"sulphate\"\nESpec\n"
             "SSpec Pb++[aq]\n=Name \"lead\"\nESpec\n"
             "SSpec NO3-[aq]\n=Name \"nitrate\"\nESpec\n"
             "DSpec PO4---[aq]\n");
        rows.rows[{"H+", "Cl-"}] = {"hydrochloric acid", "HCl[aq]"};
        ordinary = chemistry::species_table().size();
        chemistry::create_ion_pair_species(rows);
    }

    const Species& pair_of(const char* cation, const char* anion)
    {
        const Species* pair = find_ion_pair(find_spec(cation, true)->index, find_spec(anion, true)->index);
        if (!pair)
            throw std::runtime_error(std::string("no ion pair for ") + cation + anion);
        return *pair;
    }

    CompoundRows rows;
    std::size_t ordinary = 0;
};

TEST_F(IonPairs, OnePairForEveryCationAndAnionAfterTheOrdinarySpecies)
{
    auto table = chemistry::species_table();
    ASSERT_EQ(table.size(), ordinary + 4 * 4);
    for (std::size_t i = ordinary; i < table.size(); ++i) {
        EXPECT_EQ(table[i]->index, static_cast<int>(i));
        EXPECT_EQ(table[i]->phase, chemistry::Phase::aqueous);
        EXPECT_EQ(table[i]->charge, 0);
        EXPECT_LT(table[i - 1]->ion_pair_code, table[i]->ion_pair_code) << "sorted by code";
    }
    // H+ (index 0) with Cl- (index 2) comes first.
    EXPECT_EQ(table[ordinary]->ion_pair_code, 2);
}

TEST_F(IonPairs, FormulasNamesAndMolarMasses)
{
    struct Case {
        const char* cation;
        const char* anion;
        const char* formula;
        const char* name;
        double molar_mass;
    };
    const Case cases[] = {
        {"Ca++[aq]", "Cl-[aq]", "CaCl_2!", "calcium chloride", 110.98},
        {"NH4+[aq]", "SO4--[aq]", "(NH_4!)_2!SO_4!", "ammonium sulphate", 132.13},
        {"Pb++[aq]", "NO3-[aq]", "Pb(NO_3!)_2!", "lead nitrate", 331.2},
        {"Ca++[aq]", "SO4--[aq]", "CaSO_4!", "calcium sulphate", 136.13},
        {"Ca++[aq]", "PO4---[aq]", "Ca_3!(PO_4!)_2!", "calcium PO4---", 310.17},
        {"H+[aq]", "Cl-[aq]", "HCl[aq]", "hydrochloric acid", 36.46},
    };
    for (const Case& c : cases) {
        const Species& pair = pair_of(c.cation, c.anion);
        EXPECT_EQ(pair.formula, c.formula) << c.cation << c.anion;
        EXPECT_EQ(pair.name, c.name) << c.cation << c.anion;
        EXPECT_NEAR(pair.molar_mass, c.molar_mass, 0.02) << c.cation << c.anion;
    }
}

TEST_F(IonPairs, FoundInEitherOrderAndNotForOtherPairs)
{
    std::size_t lead = find_spec("Pb++[aq]", true)->index;
    std::size_t nitrate = find_spec("NO3-[aq]", true)->index;
    std::size_t water = find_spec("H2O[l]", true)->index;
    std::size_t calcium = find_spec("Ca++[aq]", true)->index;
    EXPECT_EQ(find_ion_pair(lead, nitrate), find_ion_pair(nitrate, lead));
    EXPECT_NE(find_ion_pair(lead, nitrate), nullptr);
    EXPECT_EQ(find_ion_pair(lead, calcium), nullptr);
    EXPECT_EQ(find_ion_pair(water, nitrate), nullptr);
    EXPECT_EQ(find_ion_pair(0, 0), nullptr);
    EXPECT_EQ(find_ion_pair(lead, 100000), nullptr);
}

}  // namespace
