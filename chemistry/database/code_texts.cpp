#include "chemistry/database/code_texts.h"

#include <array>
#include <utility>

namespace chemistry {

namespace {

// A pipette is named by its volume, its unit and its kind: "20 cm³ pipette";
// a rod by its species and its kind: "Zn rod".
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> texts{{
    {"PPSIZE", "cm³"},
    {"PP", "pipette"},
    {"ROD", " rod"},
}};

}  // namespace

std::string_view code_text(std::string_view code)
{
    for (const auto& [key, text] : texts)
        if (key == code)
            return text;
    return code;
}

}  // namespace chemistry
