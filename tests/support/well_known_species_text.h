#pragma once
// Database lines defining the species the laboratory resolves by name while it
// is built, for small test databases that build a whole Laboratory.

#include <string>

#include "chemistry/database/data_file.h"

namespace test_support {

inline constexpr const char* well_known_species_text =
    "DSpec H2O[l]\nDSpec Cl-[aq]\nDSpec I-[aq]\nDSpec Br-[aq]\nDSpec Au+[aq]\nDSpec Ag+[aq]\nDSpec Cu+[aq]\n"
    "DSpec Pb++[aq]\nDSpec H+[aq]\nDSpec OH-[aq]\nDSpec Fe++[aq]\nDSpec NO3-[aq]\nDSpec SO4--[aq]\nDSpec O2[g]\n"
    "DSpec I2[aq]\nDSpec Hg[l]\nDSpec H2O[g]\nDSpec C2H5OH[l]\n";

// The smallest chemical database a whole laboratory can be built from.
inline chemistry::DataSource minimal_chemical_database()
{
    return chemistry::DataSource::in_memory("chems.kmf",
                                            std::string("SChemFile\n") + well_known_species_text + "EChemFile\n");
}

}  // namespace test_support
