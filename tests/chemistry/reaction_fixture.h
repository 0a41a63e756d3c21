#pragma once
// A handful of species with real heats of formation and entropies, and a way to
// read one reaction line after its type word, each line in a reader (and an
// errors.txt) of its own. The reaction index and the water reactions are
// emptied afterwards.

#include <memory>
#include <string>
#include <vector>

#include "chemistry/reactions/reaction.h"
#include "chemistry/reactions/reaction_index.h"
#include "chemistry/species/well_known_species.h"
#include "database_text.h"

class ReactionTest : public DatabaseTest {
protected:
    ReactionTest()
    {
        auto log = load(R"(DCol orange 255 160 0
SSpec H2O[l]
=Hof -285.83
=Ent 69.95
=Name "water"
ESpec
SSpec H2O[g]
=Hof -241.82
=Ent 188.84
ESpec
SSpec H+[aq]
=Name "hydrogen ion"
ESpec
SSpec OH-[aq]
=Hof -229.99
=Ent -10.75
ESpec
SSpec CH3COOH[aq]
=Hof -485.76
=Ent 178.7
ESpec
SSpec CH3COO-[aq]
=Hof -486.01
=Ent 86.6
ESpec
SSpec Zn[s]
=Ent 41.63
ESpec
SSpec Zn++[aq]
=Hof -153.89
=Ent -112.1
ESpec
SSpec Cu[s]
=Ent 33.15
ESpec
SSpec Cu++[aq]
=Hof 64.77
=Ent -99.6
ESpec
SSpec Al[s]
ESpec
SSpec Al+++[aq]
ESpec
SSpec Pb++[aq]
ESpec
SSpec Cl-[aq]
ESpec
SSpec PbCl2[su]
ESpec
SSpec SO4--[aq]
ESpec
SSpec ZnSO4(H2O)7[su]
ESpec
SSpec Al(OH)4-[aq]
ESpec
SSpec Al(OH)3[su]
ESpec
DSpec Pt[s]
DSpec H2[g]
DSpec O2[g]
DSpec Cl2[g]
DSpec NH3[g]
DSpec NH3[aq]
DSpec NH4+[aq]
DSpec I2[su]
DSpec I2[aq]
DSpec C2H5OH[l]
DSpec S[su]
DSpec SO2[g]
)");
        EXPECT_TRUE(log.empty()) << log.front();
    }

    ~ReactionTest() override
    {
        chemistry::reaction_index.clear();
        chemistry::free_water_reactions();
        chemistry::reset_well_known_species();
    }

    // Reads `line` (the text after "DReact <type>") into a T; the lines of
    // errors.txt go to `log`.
    template <class T>
    std::unique_ptr<T> read(const std::string& line, std::vector<std::string>* log = nullptr)
    {
        std::filesystem::remove("errors.txt");
        chemistry::DataFile in(chemistry::DataSource::in_memory("chems.kmf", "DReact " + line + "\n"),
                               chemistry::DataFile::Mode::logging);
        in.read_identifier();
        auto reaction = std::make_unique<T>(in);
        if (log)
            *log = TempWorkingFolder::error_log();
        else
            EXPECT_TRUE(TempWorkingFolder::error_log().empty()) << TempWorkingFolder::error_log().front();
        return reaction;
    }

    static const chemistry::Species* spec(const char* text) { return chemistry::find_spec(text, true); }
};
