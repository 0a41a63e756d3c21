#pragma once
// Apparatus that stands on the bench like a fixture (the hot plate, the
// balance): it neither falls nor turns, and is moved only as the bench's own
// furniture is.

namespace kernel {
class RigidBody;
}

namespace apparatus {

void set_standing_flags(kernel::RigidBody& body);

}  // namespace apparatus
