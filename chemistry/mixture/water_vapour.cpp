#include "chemistry/mixture/water_vapour.h"

#include <array>

#include "chemistry/constants.h"

namespace chemistry {

namespace {

// mmHg at 0, 2, 4, …, 120 °C (CRC Handbook of Chemistry and Physics, vapour
// pressure of water).
constexpr std::array<double, 61> vapour_pressure_table = {
    4.579,  5.294,  6.101,  7.013,  8.045,  9.209,  10.518, 11.987, 13.634, 15.477, 17.535, 19.827, 22.377,
    25.209, 28.349, 31.824, 35.633, 39.898, 44.563, 49.692, 55.324, 61.5,   68.26,  75.65,  83.71,  92.51,
    102.09, 112.51, 123.8,  136.08, 149.38, 163.77, 179.31, 196.01, 214.17, 233.7,  254.6,  277.2,  301.4,
    327.3,  355.1,  384.9,  416.8,  450.9,  487.1,  525.8,  567.0,  610.9,  657.6,  707.3,  760.0,  815.8,
    875.0,  937.6,  1004.6, 1074.6, 1152.0, 1241.0, 1309.0, 1423.0, 1520.0,
};

constexpr double table_step = 2.0;  // °C between table points
constexpr double table_end = 120.0; // °C of the last point
// mmHg per °C beyond the table, continuing its last slope.
constexpr double slope_beyond_table = 48.5;

}  // namespace

double water_vapour_pressure(double temperature)
{
    double celsius = temperature - celsius_offset;
    if (celsius <= 0.0)
        return 0.0;
    if (celsius >= table_end)
        return (celsius - table_end) * slope_beyond_table + vapour_pressure_table.back();
    int i = static_cast<int>(celsius) / static_cast<int>(table_step);
    double f = celsius / table_step - i;
    return (1.0 - f) * vapour_pressure_table[i] + f * vapour_pressure_table[i + 1];
}

}  // namespace chemistry
