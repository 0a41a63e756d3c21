#pragma once
// Species that the chemistry compares entries with by identity, resolved once by
// name after the chemical database is read. Null until resolved.

#include "chemistry/species/species.h"

namespace chemistry {

extern const Species* water_liquid;     // H2O[l]
extern const Species* chloride_ion;     // Cl-[aq]
extern const Species* iodide_ion;       // I-[aq]
extern const Species* bromide_ion;      // Br-[aq]
extern const Species* gold_ion;         // Au+[aq]
extern const Species* silver_ion;       // Ag+[aq]
extern const Species* copper1_ion;      // Cu+[aq]
extern const Species* lead_ion;         // Pb++[aq]
extern const Species* hydrogen_ion;     // H+[aq]
extern const Species* hydroxide_ion;    // OH-[aq]
extern const Species* iron2_ion;        // Fe++[aq]
extern const Species* nitrate_ion;      // NO3-[aq]
extern const Species* sulphate_ion;     // SO4--[aq]
extern const Species* oxygen_gas;       // O2[g]
extern const Species* iodine_aq;        // I2[aq]
extern const Species* mercury_liquid;   // Hg[l]
extern const Species* water_vapour;     // H2O[g]
extern const Species* ethanol_liquid;   // C2H5OH[l]

// Resolves the first sixteen (water_liquid … mercury_liquid) in that order; a
// database that lacks one ends the program through find_spec's complaint.
void resolve_well_known_species();
// Resolves water_vapour and ethanol_liquid, which the laboratory looks up after
// it has built the water reactions.
void resolve_late_well_known_species();
// Sets every pointer back to null (laboratory construction and teardown, tests).
void reset_well_known_species();

}  // namespace chemistry
