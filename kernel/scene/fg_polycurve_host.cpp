#include "kernel/scene/fg_polycurve_host.h"

namespace kernel {

QV_IMPLEMENT_ABSTRACT(FGPolyCurveHost, ForegroundObject);

}  // namespace kernel
