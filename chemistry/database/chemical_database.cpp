#include "chemistry/database/chemical_database.h"

#include <map>
#include <memory>
#include <string>

#include "chemistry/database/chem_audit.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/database/named_objects.h"
#include "platform/text.h"

namespace chemistry {

namespace {

std::uint32_t read_packed_colour(DataFile& file)
{
    std::uint32_t red = file.read_byte();
    std::uint32_t green = file.read_byte();
    std::uint32_t blue = file.read_byte();
    return red | green << 8 | blue << 16;
}

void read_colour(DataFile& file, Laboratory&)
{
    auto name = file.read_constant_copy();
    std::uint32_t packed = read_packed_colour(file);
    // A fourth number is the substance's shine, 0 when it has none.
    if (file.number_follows())
        packed |= std::uint32_t{file.read_byte()} << 24;
    file.define_named_object(name, NamedKind::colour, colour_value(packed));
}

void read_transparent_colour(DataFile& file, Laboratory&)
{
    auto name = file.read_constant_copy();
    std::uint32_t packed = read_packed_colour(file);
    packed |= std::uint32_t{file.read_byte()} << 24;
    file.define_named_object(name, NamedKind::colour, colour_value(packed));
}

void read_transparency_marker(DataFile& file, Laboratory&)
{
    auto name = file.read_constant_copy();
    file.define_named_object(name, NamedKind::transparency, transparency_value(transparent_palette_index));
}

void read_compound_name(DataFile& file, Laboratory& laboratory)
{
    auto cation = file.read_string_copy();
    auto anion = file.read_string_copy();
    auto common_name = file.read_string_copy();
    auto display_formula = file.read_string_copy();
    laboratory.add_compound(std::move(cation), std::move(anion), std::move(common_name), std::move(display_formula));
}

void read_audit(DataFile& file, Laboratory&)
{
    chem_audit = std::make_unique<ChemAudit>(file);
}

void skip_rest_of_line(DataFile& file)
{
    while (file.take_char() != 0) {
    }
}

constexpr Choice reaction_types[] = {
    {"WAcidD", static_cast<int>(ReactionType::weak_acid)},
    {"WAlkaliD", static_cast<int>(ReactionType::weak_alkali)},
    {"SaltSol", static_cast<int>(ReactionType::salt_solution)},
    {"MeltBoil", static_cast<int>(ReactionType::melt_boil)},
    {"EAinAcid", static_cast<int>(ReactionType::electrode_in_acid)},
    {"EAinAlk", static_cast<int>(ReactionType::electrode_in_alkali)},
    {"Simple", static_cast<int>(ReactionType::simple)},
};

std::map<int, ReactionReader>& reaction_readers()
{
    static std::map<int, ReactionReader> readers;
    return readers;
}

void read_reaction(DataFile& file, Laboratory&)
{
    int type = file.read_choice(reaction_types);
    if (type < 0) {
        file.error("Unknown Reaction type found");
        skip_rest_of_line(file);
        return;
    }
    auto& readers = reaction_readers();
    if (auto found = readers.find(type); found != readers.end())
        found->second(file);
    else
        skip_rest_of_line(file);
}

// Keyed by the lower-case keyword.
std::map<std::string, SectionReader>& section_readers()
{
    static std::map<std::string, SectionReader> readers = {
        {"dcol", read_colour},
        {"dtranscol", read_transparent_colour},
        {"dtrn", read_transparency_marker},
        {"cname", read_compound_name},
        {"dreact", read_reaction},
        {"=audit", read_audit},
    };
    return readers;
}

}  // namespace

namespace {

// A null reader takes the key out of the table again.
template <class Key, class Reader>
Reader exchange_reader(std::map<Key, Reader>& readers, const Key& key, Reader reader)
{
    auto found = readers.find(key);
    Reader previous = found == readers.end() ? nullptr : found->second;
    if (reader)
        readers[key] = reader;
    else if (found != readers.end())
        readers.erase(found);
    return previous;
}

}  // namespace

SectionReader register_section_reader(std::string_view keyword, SectionReader reader)
{
    return exchange_reader(section_readers(), platform::to_lower_ascii(keyword), reader);
}

ReactionReader register_reaction_reader(ReactionType type, ReactionReader reader)
{
    return exchange_reader(reaction_readers(), static_cast<int>(type), reader);
}

void read_chemical_database(DataFile& file, Laboratory& laboratory)
{
    if (!platform::iequals(file.read_identifier(), "SChemFile"))
        file.error("First section in chemical datafile chems.kmf must be a SChemFile");
    const auto& readers = section_readers();
    for (;;) {
        std::string keyword = file.read_identifier();
        if (platform::iequals(keyword, "EChemFile"))
            return;
        if (auto found = readers.find(platform::to_lower_ascii(keyword)); found != readers.end())
            found->second(file, laboratory);
        else
            file.error("Unknown identifier %s at top level", keyword);
    }
}

}  // namespace chemistry
