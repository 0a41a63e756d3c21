#include "chemistry/laboratory.h"

#include "chemistry/chem_audit.h"
#include "chemistry/chemical_database.h"
#include "chemistry/indicator.h"
#include "chemistry/named_objects.h"
#include "chemistry/reaction.h"
#include "chemistry/reaction_index.h"
#include "chemistry/species.h"

namespace chemistry {

Laboratory* the_laboratory = nullptr;
double room_temperature = default_room_temperature;

Laboratory::Laboratory(std::string lab_file_name, DataSource chemical_database)
    : lab_file_name(std::move(lab_file_name))
{
    the_laboratory = this;
    room_temperature = default_room_temperature;
    // Outside the program (tests, tools, the fuzzer) a fatal error is an
    // exception; the process-wide tables must then not keep half a database.
    try {
        DataFile file(std::move(chemical_database), DataFile::Mode::logging);
        read_chemical_database(file, *this);
        file.close();
    } catch (...) {
        tear_down();
        throw;
    }
}

Laboratory::~Laboratory()
{
    tear_down();
}

void Laboratory::tear_down()
{
    // Reactions point at species: they go first.
    reaction_index.clear();
    free_water_reactions();
    free_named_objects();
    indicators.clear();
    free_species();
    chem_audit.reset();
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
