// The embedded chemical database, read through the program's own readers.

#include <cctype>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "chemistry/reactions/electrode_reaction.h"
#include "chemistry/species/colour.h"
#include "chemistry/species/indicator.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/reactions/reaction_index.h"
#include "chemistry/species/species.h"
#include "chemistry/species/species_set.h"
#include "chemistry/species/well_known_species.h"
#include "temp_working_folder.h"

namespace {

using namespace chemistry;

TEST(ChemsKmf, LoadsWithoutErrorsInLoggingMode)
{
    TempWorkingFolder folder;
    {
        Laboratory lab("min.kmf");
        EXPECT_FALSE(std::filesystem::exists("errors.txt"));
        EXPECT_GE(species_table().size(), 220u);
        for (auto name : {"Universal", "Phenolphthaleine", "Thymol blue", "Tropeolin OOO", "Litmus"})
            EXPECT_NE(indicators.find(name), nullptr) << name;
        for (auto formula : {"H2O[l]", "H+[aq]", "OH-[aq]", "O2[g]", "CuSO4(H2O)5[su]", "Mg[s]"})
            EXPECT_NE(find_spec(formula, false), nullptr) << formula;
        EXPECT_EQ(lab.compound_name("H+", "Cl-"), "hydrochloric acid");
    }
}

using Atoms = std::map<std::string, int>;

// Atoms of a formula such as "CuSO4(H2O)5" or "Fe(CN)6---": element symbols
// with their counts, one level of brackets with its multiplier, the charge
// signs at the end ignored.
Atoms atoms_of(std::string_view formula)
{
    Atoms atoms;
    Atoms group;
    bool in_group = false;
    auto count_at = [&formula](std::size_t& i) {
        int n = 0;
        while (i < formula.size() && std::isdigit(static_cast<unsigned char>(formula[i])))
            n = n * 10 + (formula[i++] - '0');
        return n == 0 ? 1 : n;
    };
    for (std::size_t i = 0; i < formula.size();) {
        char c = formula[i];
        if (c == '(') {
            in_group = true;
            ++i;
        } else if (c == ')') {
            ++i;
            int n = count_at(i);
            for (const auto& [element, k] : group)
                atoms[element] += k * n;
            group.clear();
            in_group = false;
        } else if (std::isupper(static_cast<unsigned char>(c))) {
            std::string element(1, c);
            if (++i < formula.size() && std::islower(static_cast<unsigned char>(formula[i])))
                element += formula[i++];
            (in_group ? group : atoms)[element] += count_at(i);
        } else {
            ++i;
        }
    }
    return atoms;
}

Atoms atoms_of(const SpeciesSet& side)
{
    Atoms total;
    for (std::size_t i = 0; i < side.count(); ++i)
        for (const auto& [element, n] : atoms_of(side.species()[i]->formula))
            total[element] += n * side.coefficients()[i];
    return total;
}

int charge_of(const SpeciesSet& side)
{
    int total = 0;
    for (std::size_t i = 0; i < side.count(); ++i)
        total += side.species()[i]->charge * side.coefficients()[i];
    return total;
}

std::string text_of(const Reaction& r)
{
    auto side = [](const SpeciesSet& set) {
        std::string text;
        for (std::size_t i = 0; i < set.count(); ++i)
            text += (i ? " + " : "") + std::to_string(set.coefficients()[i]) + set.species()[i]->formula + "[" +
                    std::to_string(static_cast<int>(set.species()[i]->phase)) + "]";
        return text;
    };
    return side(*r.reactants) + " = " + side(*r.products);
}

// The reactions of the database lines; the reverse forms are built from them.
bool read_from_the_file(ReactionKind kind)
{
    return kind >= ReactionKind::simple && kind <= ReactionKind::electrode_in_alkali && kind != ReactionKind::redox;
}

class ChemsKmfContents : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder = std::make_unique<TempWorkingFolder>();
        lab = std::make_unique<Laboratory>("min.kmf");
    }
    static void TearDownTestSuite()
    {
        lab.reset();
        folder.reset();
    }

    // The species the database's reactions name.
    static std::set<const Species*> reacting_species()
    {
        std::set<const Species*> found;
        reaction_index.for_each([&found](const Reaction& r) {
            for (const SpeciesSet* side : {r.reactants.get(), r.products.get()})
                for (const Species* s : side->species())
                    found.insert(s);
        });
        return found;
    }

    static std::unique_ptr<TempWorkingFolder> folder;
    static std::unique_ptr<Laboratory> lab;
};

std::unique_ptr<TempWorkingFolder> ChemsKmfContents::folder;
std::unique_ptr<Laboratory> ChemsKmfContents::lab;

TEST_F(ChemsKmfContents, EveryReactionIsBalancedInAtomsAndCharge)
{
    int checked = 0;
    reaction_index.for_each([&checked](const Reaction& r) {
        if (!read_from_the_file(r.kind))
            return;
        ++checked;
        EXPECT_EQ(atoms_of(*r.reactants), atoms_of(*r.products)) << text_of(r);
        // A half-reaction is a reduction whose electrons the line leaves out.
        int electrons = 0;
        if (r.kind == ReactionKind::electrode_in_acid || r.kind == ReactionKind::electrode_in_alkali) {
            electrons = static_cast<const ElectrodeReaction&>(r).electrons;
            EXPECT_GT(electrons, 0) << text_of(r);
        }
        EXPECT_EQ(charge_of(*r.reactants) - electrons, charge_of(*r.products)) << text_of(r);
    });
    EXPECT_GT(checked, 0);
}

TEST_F(ChemsKmfContents, EverySpeciesAReactionNamesIsInTheTable)
{
    std::set<const Species*> table;
    for (const auto& s : species_table())
        table.insert(s.get());
    for (const Species* s : reacting_species()) {
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(table.count(s)) << s->formula;
        EXPECT_GT(s->molar_mass, 0.0) << s->formula;
    }
}

// The reader keeps no mark of a keyword given, only its value: a value left
// at the reader's default means the line is missing.
TEST_F(ChemsKmfContents, SpeciesCarryThePropertiesTheAlgorithmsRead)
{
    const Species unset("X", Phase::liquid);
    for (const auto& entry : species_table()) {
        const Species& s = *entry;
        if (s.charge != 0) {
            EXPECT_FALSE(s.name.empty()) << s.formula << " has no =Name";
            EXPECT_GT(s.conductivity, 0.0) << s.formula << " has no Cond";
        }
        if (s.phase != Phase::gas && s.phase != Phase::aqueous) {
            EXPECT_NE(s.tabulated_density, unset.tabulated_density) << s.formula << " has no =Den";
        }
    }
    for (const Species* s : reacting_species()) {
        EXPECT_NE(s->heat_capacity, unset.heat_capacity) << s->formula << " has no =SHeat";
        // Only the hydrogen ion has no entropy and no heat of formation by
        // convention; an element in its standard state has no heat of
        // formation but always an entropy.
        if (s != hydrogen_ion) {
            EXPECT_NE(s->entropy, unset.entropy) << s->formula << " has no =Ent";
        }
    }
}

// The metal and ion couples a school electrochemistry series reaches for, each
// as a reduction with its standard potential at 25 C.
TEST_F(ChemsKmfContents, CouplesOfTinCobaltManganeseAndMercuryAreInTheSeries)
{
    struct Couple {
        ReactionKind kind;
        const char* oxidised;
        const char* reduced;
        double potential;
    };
    const Couple couples[] = {
        {ReactionKind::electrode_in_acid, "Sn++++", "Sn++", 0.151},
        {ReactionKind::electrode_in_acid, "Co++", "Co", -0.28},
        {ReactionKind::electrode_in_acid, "Mn++", "Mn", -1.185},
        {ReactionKind::electrode_in_acid, "Hg++", "Hg", 0.851},
        {ReactionKind::electrode_in_acid, "MnO4-", "MnO2", 1.679},
        {ReactionKind::electrode_in_alkali, "MnO4-", "MnO4--", 0.558},
        {ReactionKind::electrode_in_alkali, "MnO4--", "MnO2", 0.60},
        {ReactionKind::electrode_in_alkali, "Co(OH)2", "Co", -0.73},
    };
    auto holds = [](const SpeciesSet& set, const char* formula) {
        for (const Species* s : set.species())
            if (s->formula == formula)
                return true;
        return false;
    };
    for (const Couple& c : couples) {
        bool found = false;
        reaction_index.for_each([&](const Reaction& r) {
            if (r.kind != c.kind || !holds(*r.reactants, c.oxidised) || !holds(*r.products, c.reduced))
                return;
            found = true;
            EXPECT_NEAR(static_cast<const ElectrodeReaction&>(r).standard_potential, c.potential, 1e-9)
                << text_of(r);
        });
        EXPECT_TRUE(found) << c.oxidised << " / " << c.reduced;
    }
}

// The flame test of each ion a school tells by its colour.
TEST_F(ChemsKmfContents, IonsColourTheFlameAsInTheFlameTest)
{
    const struct {
        const char* ion;
        bool (*looks_right)(Colour);
    } flames[] = {
        {"Li+[aq]", [](Colour c) { return c.red > 180 && c.green < 60; }},                     // crimson
        {"Na+[aq]", [](Colour c) { return c.red > 230 && c.green > 150 && c.blue < 60; }},    // yellow-orange
        {"K+[aq]", [](Colour c) { return c.blue > c.green && c.red > c.green; }},             // lilac
        {"Ca++[aq]", [](Colour c) { return c.red > 200 && c.green > 60 && c.blue < 60; }},    // brick red
        {"Sr++[aq]", [](Colour c) { return c.red > 200 && c.green < 60 && c.blue < 60; }},    // red
        {"Ba++[aq]", [](Colour c) { return c.green > c.red && c.green > c.blue; }},           // apple green
        {"Cu++[aq]", [](Colour c) { return c.green > c.red + 100 && c.blue > c.red + 100; }},  // blue-green
    };
    for (const auto& f : flames) {
        const Species* s = find_spec(f.ion, false);
        ASSERT_NE(s, nullptr) << f.ion;
        Colour c = Colour::from_packed(s->flame_colour);
        EXPECT_TRUE(f.looks_right(c)) << f.ion << ": " << int(c.red) << "," << int(c.green) << "," << int(c.blue);
    }
}

}  // namespace
