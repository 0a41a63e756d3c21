#pragma once
// A laboratory built from a few lines of database text of a test's own, after
// the species every laboratory resolves by name.

#include <string>

#include "chemistry/database/laboratory.h"
#include "chemistry/species/well_known_species.h"
#include "support/well_known_species_text.h"
#include "temp_working_folder.h"

class SmallLab {
public:
    explicit SmallLab(const std::string& text)
        : lab_("min.kmf", chemistry::DataSource::in_memory(
                              "chems.kmf", std::string("SChemFile\n") + test_support::well_known_species_text + text +
                                               "EChemFile\n"))
    {
        chemistry::resolve_well_known_species();
        chemistry::resolve_late_well_known_species();
    }
    ~SmallLab() { chemistry::reset_well_known_species(); }
    SmallLab(const SmallLab&) = delete;
    SmallLab& operator=(const SmallLab&) = delete;

private:
    TempWorkingFolder folder_;
    chemistry::Laboratory lab_;
};
