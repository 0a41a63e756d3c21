#pragma once
// The texts of the codes the apparatus builds its names from ("PP" is
// "pipette"). A code without a text stands for itself.

#include <string_view>

namespace chemistry {

std::string_view code_text(std::string_view code);

}  // namespace chemistry
