#pragma once
// Database lines defining the species the laboratory resolves by name while it
// is built, for small test databases that build a whole Laboratory.

namespace test_support {

inline constexpr const char* well_known_species_text =
    "DSpec H2O[l]\nDSpec Cl-[aq]\nDSpec I-[aq]\nDSpec Br-[aq]\nDSpec Au+[aq]\nDSpec Ag+[aq]\nDSpec Cu+[aq]\n"
    "DSpec Pb++[aq]\nDSpec H+[aq]\nDSpec OH-[aq]\nDSpec Fe++[aq]\nDSpec NO3-[aq]\nDSpec SO4--[aq]\nDSpec O2[g]\n"
    "DSpec I2[aq]\nDSpec Hg[l]\nDSpec H2O[g]\nDSpec C2H5OH[l]\n";

}  // namespace test_support
