#pragma once
// A mixture's species as reports show them: an object keyed by formula and
// phase ("Na+[aq]"), each with its moles and its concentration.

#include <string_view>

#include "tools/qvlab/json_line.h"

namespace chemistry {
class Stuff;
}

namespace qvlab {

// The "species" member; empty without a mixture. With a molar volume (cm³
// per mol) each gas also gives its volume ("cm3").
void species_object(JsonLine& json, std::string_view key, const chemistry::Stuff* stuff, double molar_volume = 0.0);

}  // namespace qvlab
