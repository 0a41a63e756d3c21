#pragma once
// A small species table with the well-known species and a few reagents, an
// indicator, and helpers that read a mixture block of data-file text.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/database/data_file.h"
#include "chemistry/species/indicator.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"
#include "support/message_capture.h"
#include "temp_working_folder.h"

class StuffTest : public testing::Test {
protected:
    StuffTest()
    {
        using chemistry::Phase;
        struct Row {
            const char* formula;
            Phase phase;
            double density;
            double specific_heat;
            double conductivity;
        };
        const Row rows[] = {
            {"H2O", Phase::liquid, 1.0, 4.18, 0.0},      {"Cl-", Phase::aqueous, 1.0, 1.0, 76.3},
            {"I-", Phase::aqueous, 1.0, 1.0, 76.8},      {"Br-", Phase::aqueous, 1.0, 1.0, 78.1},
            {"Au+", Phase::aqueous, 1.0, 1.0, 0.0},      {"Ag+", Phase::aqueous, 1.0, 1.0, 61.9},
            {"Cu+", Phase::aqueous, 1.0, 1.0, 0.0},      {"Pb++", Phase::aqueous, 1.0, 1.0, 71.0},
            {"H+", Phase::aqueous, 1.0, 1.0, 349.8},     {"OH-", Phase::aqueous, 1.0, 1.0, 198.0},
            {"Fe++", Phase::aqueous, 1.0, 1.0, 54.0},    {"NO3-", Phase::aqueous, 1.0, 1.0, 71.4},
            {"SO4--", Phase::aqueous, 1.0, 1.0, 80.0},   {"O2", Phase::gas, 1.0, 0.918, 0.0},
            {"I2", Phase::aqueous, 1.0, 1.0, 0.0},       {"Hg", Phase::liquid, 13.53, 0.14, 0.0},
            {"H2O", Phase::gas, 1.0, 2.0, 0.0},          {"C2H5OH", Phase::liquid, 0.789, 2.44, 0.0},
            {"Na+", Phase::aqueous, 1.0, 1.0, 50.1},     {"N2", Phase::gas, 1.0, 1.04, 0.0},
            {"Cl2", Phase::gas, 1.0, 0.48, 0.0},         {"NaCl", Phase::solid_compound, 2.165, 0.86, 0.0},
            {"CaCO3", Phase::solid_compound, 2.71, 0.83, 0.0}, {"Cu", Phase::solid, 8.96, 0.385, 0.0},
        };
        for (const Row& row : rows) {
            auto s = std::make_unique<chemistry::Species>(row.formula, row.phase);
            EXPECT_EQ(s->parse_formula(), "") << row.formula;
            s->tabulated_density = row.density;
            s->specific_heat = row.specific_heat;
            s->conductivity = row.conductivity;
            if (s->formula == "Cl2")
                s->colour = 0x40F0E0;
            if (s->formula == "H2O" && row.phase == Phase::liquid)
                s->name = "water";
            chemistry::register_species(std::move(s));
        }
        chemistry::resolve_well_known_species();
        chemistry::resolve_late_well_known_species();
        chemistry::indicators.add(std::make_unique<chemistry::Indicator>(
            "Litmus", std::vector<chemistry::Indicator::ColourPhase>{{7.0, 0x0000FF}, {14.0, 0xFF0000}}));
        test_support::warnings().clear();
    }

    ~StuffTest() override
    {
        chemistry::reset_well_known_species();
        chemistry::free_species();
        chemistry::indicators.clear();
    }

    static const chemistry::Species* spec(const char* text) { return chemistry::find_spec(text, true); }

    // Reads one mixture block (the lines after "SChem") in logging mode; the
    // lines of errors.txt land in `errors`.
    std::unique_ptr<chemistry::Stuff> read_block(const std::string& block, double gas_volume = 0.0)
    {
        using chemistry::DataFile;
        DataFile in(chemistry::DataSource::in_memory("min.kmf", "SChem\n" + block + "Next\n"),
                    DataFile::Mode::logging);
        in.read_identifier();
        auto stuff = std::make_unique<chemistry::Stuff>(in, gas_volume);
        next_identifier = in.read_identifier();
        errors = TempWorkingFolder::error_log();
        return stuff;
    }

    // A mixture built entry by entry with add_mass.
    static std::unique_ptr<chemistry::Stuff> mixture(
        std::initializer_list<std::pair<const chemistry::Species*, double>> masses)
    {
        auto stuff = std::make_unique<chemistry::Stuff>();
        for (auto [species, m] : masses)
            stuff->add_mass(species, m, 0.001);
        stuff->recalculate();
        return stuff;
    }

    TempWorkingFolder folder_;
    std::string next_identifier;
    std::vector<std::string> errors;
};
