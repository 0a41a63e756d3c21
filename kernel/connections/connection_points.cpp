#include "kernel/connections/connection_points.h"

namespace kernel {

QV_IMPLEMENT_ABSTRACT(ConnectionPoints, platform::Persistent);

}  // namespace kernel
