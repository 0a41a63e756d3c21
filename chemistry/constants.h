#pragma once
// Physical constants and conventions shared by the whole chemistry engine.

namespace chemistry {

// Kelvin of 0 °C as the chemical database writes temperatures (273, not 273.15).
inline constexpr double celsius_offset = 273.0;

// Reference temperature of the database's equilibrium constants and
// thermodynamic values, in K.
inline constexpr double reference_temperature = 298.0;

// Temperature at which the database's densities hold, in K.
inline constexpr double density_temperature = 298.15;

// Kw, the ionic product of water at the reference temperature, in (mol/L)².
inline constexpr double water_ion_product = 1.0e-14;

// The simulated time of the tick the engine's rates per step are written for,
// ms: a longer tick takes what follows the clock (heat lost to the room,
// evaporation, a gas dissolving through a surface) in proportion.
inline constexpr double standard_tick_ms = 50.0;

// The range of temperatures (K) a mixture may have: above absolute zero and no
// hotter than the hottest change of phase the database knows.
inline constexpr double hottest_mixture = 5000.0;
// The most a mixture may weigh, in g: ten tonnes, far beyond any vessel's
// contents or the room's air, and little enough that its volume counted in a
// vessel's picture pixels stays a whole number the drawing can hold.
inline constexpr double heaviest_mixture = 1.0e7;
// The pH of a mixture without hydrogen ions (dry, or not aqueous): so high that
// every pH condition reads it as strongly alkaline.
inline constexpr double undefined_ph = 999.0;

// The Faraday constant: the charge of one mole of electrons, in C/mol.
inline constexpr double faraday_constant = 96485.33;

// Molar volume of an ideal gas at 273.15 K and one atmosphere, in cm³/mol.
inline constexpr double molar_gas_volume_at_0c = 22414.0;

// Molar volume of an ideal gas at temperature T (K) and one atmosphere, in
// cm³/mol: 24 465 at 298.15 K. Every conversion between the amount of a gas and
// its volume goes through here, so gas volumes read what a student measures at
// room temperature rather than the 0 °C figure.
constexpr double molar_gas_volume(double temperature)
{
    return molar_gas_volume_at_0c * temperature / 273.15;
}

}  // namespace chemistry
