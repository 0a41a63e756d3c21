#include "chemistry/mixture/water_vapour.h"

#include <gtest/gtest.h>

namespace {

TEST(WaterVapourPressure, TablePointsInterpolationAndBeyond)
{
    struct Case {
        double kelvin;
        double mmhg;
    };
    const Case cases[] = {
        {250.0, 0.0},    {273.0, 0.0},    {274.0, (4.579 + 5.294) / 2}, {298.0, (22.377 + 25.209) / 2},
        {373.0, 760.0},  {374.0, 787.9},  {391.0, 1423.0},              {393.0, 1520.0},
        {403.0, 2005.0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(chemistry::water_vapour_pressure(c.kelvin), c.mmhg, 1e-9) << c.kelvin;
}

}  // namespace
