#include "chemistry/species/well_known_species.h"

namespace chemistry {

const Species* water_liquid = nullptr;
const Species* chloride_ion = nullptr;
const Species* iodide_ion = nullptr;
const Species* bromide_ion = nullptr;
const Species* gold_ion = nullptr;
const Species* silver_ion = nullptr;
const Species* copper1_ion = nullptr;
const Species* lead_ion = nullptr;
const Species* hydrogen_ion = nullptr;
const Species* hydroxide_ion = nullptr;
const Species* iron2_ion = nullptr;
const Species* nitrate_ion = nullptr;
const Species* sulphate_ion = nullptr;
const Species* oxygen_gas = nullptr;
const Species* iodine_aq = nullptr;
const Species* mercury_liquid = nullptr;
const Species* water_vapour = nullptr;
const Species* ethanol_liquid = nullptr;

namespace {

struct WellKnown {
    const Species** global;
    const char* text;
};

constexpr WellKnown early[] = {
    {&water_liquid, "H2O[l]"},  {&chloride_ion, "Cl-[aq]"},  {&iodide_ion, "I-[aq]"},
    {&bromide_ion, "Br-[aq]"},  {&gold_ion, "Au+[aq]"},      {&silver_ion, "Ag+[aq]"},
    {&copper1_ion, "Cu+[aq]"},  {&lead_ion, "Pb++[aq]"},     {&hydrogen_ion, "H+[aq]"},
    {&hydroxide_ion, "OH-[aq]"}, {&iron2_ion, "Fe++[aq]"},   {&nitrate_ion, "NO3-[aq]"},
    {&sulphate_ion, "SO4--[aq]"}, {&oxygen_gas, "O2[g]"},    {&iodine_aq, "I2[aq]"},
    {&mercury_liquid, "Hg[l]"},
};

constexpr WellKnown late[] = {
    {&water_vapour, "H2O[g]"},
    {&ethanol_liquid, "C2H5OH[l]"},
};

}  // namespace

void resolve_well_known_species()
{
    for (const WellKnown& w : early)
        *w.global = find_spec(w.text, true);
}

void resolve_late_well_known_species()
{
    for (const WellKnown& w : late)
        *w.global = find_spec(w.text, true);
}

void reset_well_known_species()
{
    for (const WellKnown& w : early)
        *w.global = nullptr;
    for (const WellKnown& w : late)
        *w.global = nullptr;
}

}  // namespace chemistry
