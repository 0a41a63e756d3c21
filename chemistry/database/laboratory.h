#pragma once
// The one object built from the two data files: the chemical database
// "chems.kmf" (colours, compound names, species, reactions, indicators, the
// audit; most of them kept in process-wide tables of their own) and the
// laboratory definition (title and size, patterns, bitmaps, apparatus
// prototypes, room gases). The first document builds it; it lives until the
// program ends and is reached through `the_laboratory`.
//
// Construction, in order: the chemical database; the first sixteen well-known
// species; the two water reactions; the late well-known species; the drawing
// classes' start-up routines; the laboratory definition; the ion-pair species.
// The steps that belong to other libraries run through the hooks of
// chemistry/database/laboratory_hooks.h. The teardown frees everything in the reverse
// spirit, in the order given there.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "chemistry/database/data_file.h"
#include "chemistry/species/ion_pairs.h"
#include "chemistry/database/laboratory_hooks.h"

namespace chemistry {

class Atmosphere;
class Stuff;

class Laboratory : public CompoundNames {
public:
    // Builds the laboratory from the chemical database (read in logging mode,
    // so that every error is listed before the program ends) and, when the
    // hooks read one, the laboratory definition (in strict mode: its first
    // error ends the program). `the_laboratory` points at the object from the
    // start, so the readers it calls can reach it. A construction that stops
    // tears down what it built before the error leaves.
    Laboratory(DataSource lab_file, DataSource chemical_database, const LaboratoryHooks& hooks);
    // The chemistry alone: no hooks, so no laboratory definition is read.
    explicit Laboratory(std::string lab_file_name,
                        DataSource chemical_database = DataSource::resource("chems.kmf"));
    ~Laboratory() override;
    Laboratory(const Laboratory&) = delete;
    Laboratory& operator=(const Laboratory&) = delete;

    // The common name and the display formula of the compound of a cation and an
    // anion, as "H+" and "Cl-" → "hydrochloric acid", "HCl"; formulas compare
    // exactly and the first matching row wins. Empty when no row matches.
    std::string_view compound_name(std::string_view cation, std::string_view anion) const override;
    std::string_view compound_formula(std::string_view cation, std::string_view anion) const override;

    // Reads the whole laboratory definition, `SFile` to `EFile`, from the strict
    // reader the constructor opened. It builds kernel objects, so the kernel
    // defines it (kernel/lab/lab_file_reader.cpp) and calls it from its
    // laboratory-definition hook; the chemistry never calls it.
    void read_lab_file(DataFile& in);

    // One `Cname` row of the compound-name tables.
    void add_compound(std::string cation, std::string anion, std::string common_name, std::string display_formula);

    // Takes the room air read from the laboratory definition and fills the
    // reservoir of fresh air from it.
    void set_room_air(std::unique_ptr<Atmosphere> air);

    std::string title;
    std::string lab_file_name;
    std::vector<std::string> cation_names;
    std::vector<std::string> anion_names;
    std::vector<std::string> common_names;
    std::vector<std::string> display_formulas;
    // Laboratory size in pixels until the laboratory definition sets it.
    int width = 200;
    int height = 200;
    // The laboratory definition's reader while it is being read.
    DataFile* lab_reader = nullptr;
    // The room air of the laboratory definition; every document's room air is
    // a copy of it.
    std::unique_ptr<Atmosphere> atmosphere;
    // Fresh air for ventilation: the room air's composition, scaled to
    // `reservoir_volume`.
    std::unique_ptr<Stuff> room_air_copy;
    static constexpr double reservoir_volume = 1e15;  // cm³

    // The laboratory definition's other mixtures.
    std::unique_ptr<Stuff> town_gas;
    std::unique_ptr<Stuff> burned_gas;
    std::unique_ptr<Stuff> tap_water;
    // Set by `DRoomPress`; nothing reads it.
    double room_pressure = 1.0;

    // What the hooks' libraries keep (the kernel: prototypes, outlines, the
    // background); deleted after the last teardown slot.
    std::unique_ptr<LaboratoryPart> definition;

private:
    void build(DataSource lab_file, DataSource chemical_database);
    void read_definition(DataSource lab_file);
    // Index of the compound row of that pair, or -1.
    int find_compound(std::string_view cation, std::string_view anion) const;
    // Releases what the construction filled; also after a failed construction.
    void tear_down();

    LaboratoryHooks hooks_;
};

extern Laboratory* the_laboratory;

// Kelvin; the temperature of new mixtures and of the room.
extern double room_temperature;
inline constexpr double default_room_temperature = 298.0;

}  // namespace chemistry
