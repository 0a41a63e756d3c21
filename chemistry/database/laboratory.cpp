#include "chemistry/database/laboratory.h"

#include "chemistry/mixture/atmosphere.h"
#include "chemistry/database/chem_audit.h"
#include "chemistry/database/chemical_database.h"
#include "chemistry/species/indicator.h"
#include "chemistry/database/named_objects.h"
#include "chemistry/reactions/reaction.h"
#include "chemistry/reactions/reaction_index.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/well_known_species.h"

namespace chemistry {

Laboratory* the_laboratory = nullptr;
double room_temperature = default_room_temperature;

Laboratory::Laboratory(std::string lab_file_name, DataSource chemical_database)
    : Laboratory(DataSource::resource(std::move(lab_file_name)), std::move(chemical_database), LaboratoryHooks{})
{
}

Laboratory::Laboratory(DataSource lab_file, DataSource chemical_database, const LaboratoryHooks& hooks)
    : lab_file_name(lab_file.name), hooks_(hooks)
{
    the_laboratory = this;
    // Outside the program (tests, tools, the fuzzer) a fatal error is an
    // exception; the process-wide tables must then not keep half a laboratory.
    try {
        build(std::move(lab_file), std::move(chemical_database));
    } catch (...) {
        tear_down();
        throw;
    }
}

void Laboratory::build(DataSource lab_file, DataSource chemical_database)
{
    room_temperature = default_room_temperature;
    reset_well_known_species();
    hooks_.run(StartUp::code_dictionary, *this);
    {
        DataFile file(std::move(chemical_database), DataFile::Mode::logging);
        read_chemical_database(file, *this);
        file.close();
    }
    resolve_well_known_species();
    build_water_reactions();
    resolve_late_well_known_species();
    hooks_.run_range(StartUp::drag_dest_bitmap, StartUp::drop_down_list_bitmaps, *this);
    if (hooks_.has(StartUp::laboratory_definition))
        read_definition(std::move(lab_file));
    // Last, so that the ion pairs follow every ordinary species in the table.
    create_ion_pair_species(*this);
}

void Laboratory::read_definition(DataSource lab_file)
{
    DataFile file(std::move(lab_file), DataFile::Mode::strict);
    lab_reader = &file;
    try {
        hooks_.run(StartUp::laboratory_definition, *this);
    } catch (...) {
        lab_reader = nullptr;
        throw;
    }
    lab_reader = nullptr;
    file.close();
}

Laboratory::~Laboratory()
{
    tear_down();
}

void Laboratory::tear_down()
{
    hooks_.run_range(TearDown::tool_tip_manager, TearDown::background, *this);
    title.clear();
    // Reactions and mixtures point at species: they go before them.
    atmosphere.reset();
    room_air_copy.reset();
    town_gas.reset();
    burned_gas.reset();
    tap_water.reset();
    reaction_index.clear();
    free_water_reactions();
    hooks_.run_range(TearDown::drag_dest_bitmap, TearDown::drop_down_list_bitmaps, *this);
    free_named_objects();
    indicators.clear();
    free_species();
    reset_well_known_species();
    hooks_.run(TearDown::prototypes, *this);
    definition.reset();
    chem_audit.reset();
    cation_names.clear();
    anion_names.clear();
    common_names.clear();
    display_formulas.clear();
    if (the_laboratory == this)
        the_laboratory = nullptr;
}

void Laboratory::add_compound(std::string cation, std::string anion, std::string common_name,
                              std::string display_formula)
{
    cation_names.push_back(std::move(cation));
    anion_names.push_back(std::move(anion));
    common_names.push_back(std::move(common_name));
    display_formulas.push_back(std::move(display_formula));
}

void Laboratory::set_room_air(std::unique_ptr<Atmosphere> air)
{
    atmosphere = std::move(air);
    room_air_copy = atmosphere ? std::make_unique<Stuff>(*atmosphere, reservoir_volume, PortionMode::copy) : nullptr;
}

int Laboratory::find_compound(std::string_view cation, std::string_view anion) const
{
    for (std::size_t i = 0; i < cation_names.size(); ++i)
        if (cation_names[i] == cation && anion_names[i] == anion)
            return static_cast<int>(i);
    return -1;
}

std::string_view Laboratory::compound_name(std::string_view cation, std::string_view anion) const
{
    int row = find_compound(cation, anion);
    return row < 0 ? std::string_view() : std::string_view(common_names[row]);
}

std::string_view Laboratory::compound_formula(std::string_view cation, std::string_view anion) const
{
    int row = find_compound(cation, anion);
    return row < 0 ? std::string_view() : std::string_view(display_formulas[row]);
}

}  // namespace chemistry
