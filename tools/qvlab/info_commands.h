#pragma once
// The information bar's commands: `select ID` describes that vessel on the
// bar as a click selects it, `view ionic|symbolic|verbose` is the options
// dialog's choice of equations, and `info` prints what the bar and the
// drop-down panel show of the described vessel as one JSON line.

#include <ostream>
#include <string_view>
#include <vector>

namespace qvlab {

class SceneSession;

bool is_info_command(std::string_view verb);
// Runs one of them; ScriptError for bad operands.
void info_command(SceneSession& scene, int line, const std::vector<std::string_view>& parts, std::ostream& out);

}  // namespace qvlab
