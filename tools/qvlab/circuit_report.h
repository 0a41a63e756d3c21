#pragma once
// What qvlab reports of the electrical instruments and the circuits.

#include <string>
#include <vector>

namespace kernel {
class RigidBody;
}

namespace qvlab {

class JsonLine;

// A meter's dial text and value (null for "NIL"), a bulb's state; nothing for
// another body.
void instrument_fields(JsonLine& line, const kernel::RigidBody& body);
// One line per circuit, newest first.
std::vector<std::string> circuit_reports();

}  // namespace qvlab
