#pragma once
// The saturated vapour pressure of water, which drives evaporation from an open
// liquid surface below the boiling point.

namespace chemistry {

// mmHg at temperature T (K), interpolated linearly between 2 °C steps from 0 to
// 120 °C; 0 at and below 0 °C (273 K) and rising by 48.5 mmHg per degree above
// 120 °C.
double water_vapour_pressure(double temperature);

}  // namespace chemistry
