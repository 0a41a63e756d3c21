#pragma once
// Species: one chemical substance in one phase ("H2O[l]" and "H2O[g]" are two),
// and the process-wide species table that the chemical database fills once at
// start-up. Everything else in the program refers to species by pointer into the
// table; the records never change once read and live until free_species.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "chemistry/species/colour.h"

namespace platform {
class ArchiveReader;
class ArchiveWriter;
}  // namespace platform

namespace chemistry {

class DataFile;

// Phase codes as documents and the database's reaction rules use them.
enum class Phase : std::int32_t {
    gas = 0,             // "[g]"
    liquid = 1,          // "[l]"
    solid = 2,           // "[s]": elements and metals
    aqueous = 3,         // "[aq]"
    solid_compound = 4,  // "[su]": solid compounds
};

// "[g]", "[l]", "[s]", "[aq]" or "[su]".
std::string_view phase_suffix(Phase phase);
// The phase whose suffix equals the text, ignoring letter case.
std::optional<Phase> phase_from_suffix(std::string_view suffix);

// Sounds a person makes on smelling a species (a set of flags).
enum SmellSound : std::uint16_t {
    smell_coughing = 1,
    smell_groaning = 2,
    smell_yuck = 4,
    smell_vomit = 8,
    smell_scream = 16,
};

// A species' picture for display. The drawing layer decodes the bitmap and
// derives its own image type from this; without one installed the picture is
// only checked to exist.
class SpeciesPicture {
public:
    virtual ~SpeciesPicture() = default;
};

// Loads the 24-bit bitmap resource of that name; null when it cannot.
using SpeciesPictureLoader = std::function<std::unique_ptr<SpeciesPicture>(std::string_view resource_name)>;
// Installs the loader; an empty one restores the default (resource existence).
void set_species_picture_loader(SpeciesPictureLoader loader);
std::unique_ptr<SpeciesPicture> load_species_picture(std::string_view resource_name);

class Species {
public:
    // A record with the defaults of its phase, molar mass and charge unset.
    Species(std::string formula, Phase phase);

    // Reads the species that the database's top level has just met: an SSpec
    // section (section set) through its ESpec, or a DSpec line with default
    // properties. Errors are reported through the reader; a species with a
    // faulty formula, phase or property is dropped (after skipping to its ESpec),
    // as is one already loaded. Returns the species registered in the table, or
    // null.
    static const Species* read(DataFile& in, bool section);

    // The formula without its phase suffix, as "Al2O3", "Ca++", "SO4--".
    std::string formula;
    Phase phase;
    // Display name; empty when the database gives none.
    std::string name;
    // Density of a liquid or solid in g/cm³ at 298.15 K (gases: see density()).
    double tabulated_density = 1.0;
    // Molar heat capacity, J/(mol K).
    double heat_capacity = 10.0;
    // heat_capacity / molar_mass, J/(g K).
    double specific_heat = 1.0;
    PackedColour colour = 0xFFFFFF;
    PackedColour flame_colour = 0;
    bool opaque = false;
    std::string smell;
    std::uint16_t smell_sounds = 0;
    // Kelvin; defaults by phase.
    double boiling_point;
    double melting_point;
    // Standard enthalpy of formation, J/mol.
    double heat_of_formation = 0.0;
    // Standard molar entropy, J/(mol K).
    double entropy = 0.0;
    // Position in the species table.
    std::int32_t index = 0;
    // 0 for an ordinary species; cation index × 10000 + anion index for an ion
    // pair. The table is sorted by it.
    std::int32_t ion_pair_code = 0;
    std::int32_t charge = 0;
    // g/mol.
    double molar_mass = 0.0;
    double thickness = 0.0001;
    // Concentrations in the room air at which the species is toxic and fatal.
    double toxic_level = 1.5;
    double fatal_level = 1.5;
    std::string symptoms;
    double conductivity = 0.0;
    std::unique_ptr<SpeciesPicture> picture;

    // Density in g/cm³ at temperature T (K): the tabulated density for liquids
    // and solids, for a gas molar_mass / molar_gas_volume(T).
    double density(double temperature) const;

    // The formula with display markup (see formula_markup).
    std::string display_formula() const;

    // Sets molar_mass and charge from the formula; returns the parser's message
    // when it cannot be read (molar_mass stays 0).
    std::string parse_formula();
};

// The species in table order: the database's species in file order, then the
// ion pairs.
std::span<const std::unique_ptr<Species>> species_table();
// The species at that table index, or null when there is none.
const Species* species_at(std::size_t index);

// Appends a species to the table, setting its index; returns the stored record.
const Species* register_species(std::unique_ptr<Species> species);

// Deletes every species and empties the table (laboratory teardown, tests).
void free_species();

// The first species of that phase whose formula equals the text ignoring letter
// case. None: null, or with complain set fatal_error "Could not find Spec: %s".
const Species* find_species(std::string_view formula, Phase phase, bool complain);

// As find_species for a formula with its phase suffix, as "NaCl[su]". A text
// without a known suffix: null, or with complain set fatal_error "Phase at end of
// spec: %s unknown".
const Species* find_spec(std::string_view text, bool complain);

// Archive form of a species reference: the formula as a string, then the phase as
// a u16; null is the empty string alone. Loading a species the database lacks (or
// a malformed reference) raises platform::ArchiveError.
void store_species_ref(platform::ArchiveWriter& out, const Species* species);
const Species* load_species_ref(platform::ArchiveReader& in);

}  // namespace chemistry
