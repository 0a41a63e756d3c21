// The database's SSpec sections and DSpec lines.

#include <array>
#include <cctype>

#include "chemistry/database/chemical_database.h"
#include "chemistry/database/data_file.h"
#include "chemistry/species/species.h"
#include "platform/text.h"

namespace chemistry {

namespace {

constexpr std::size_t max_token_length = 29;

struct SmellSoundWord {
    std::string_view word;
    SmellSound flag;
};

constexpr std::array<SmellSoundWord, 5> smell_sound_words{{
    {"COUGHING", smell_coughing},
    {"GROANING", smell_groaning},
    {"YUCK", smell_yuck},
    {"VOMIT", smell_vomit},
    {"SCREAM", smell_scream},
}};

bool is_blank(char c)
{
    return c == ' ' || c == '\t' || c == '\r';
}

// The formula-and-phase token: the rest of the line up to the first "]", blanks
// anywhere skipped.
std::string read_token(DataFile& in)
{
    std::string token;
    while (char c = in.take_char()) {
        if (is_blank(c))
            continue;
        if (token.size() < max_token_length)
            token += c;
        if (c == ']')
            break;
    }
    return token;
}

// The species the token names, with the defaults of its phase, or null after a
// report.
std::unique_ptr<Species> species_from_token(DataFile& in, const std::string& token)
{
    if (token.empty()) {
        in.error("No formula and phase to read");
        return nullptr;
    }
    if (token.back() != ']') {
        in.error("Could not find closing ] of formulas phase in %s", token);
        return nullptr;
    }
    if (std::isdigit(static_cast<unsigned char>(token.front()))) {
        in.error("First character should not be a number in %s", token);
        return nullptr;
    }
    std::size_t bracket = token.find('[');
    if (bracket == std::string::npos || bracket == 0) {
        in.error("Must include phase information in formula %s", token);
        return nullptr;
    }
    std::string suffix = token.substr(bracket);
    std::optional<Phase> phase = phase_from_suffix(suffix);
    if (!phase) {
        in.error("Unknown phase tye %s", suffix);
        return nullptr;
    }
    return std::make_unique<Species>(token.substr(0, bracket), *phase);
}

PackedColour named_colour(DataFile& in, PackedColour unchanged)
{
    const std::string& word = in.read_constant();
    const void* value = in.find_named_object(word, NamedKind::colour);
    return value ? *static_cast<const PackedColour*>(value) : unchanged;
}

// Reads one keyword statement of an SSpec section into the species. Returns the
// message that drops the species, or "" when the statement is accepted.
std::string read_property(DataFile& in, Species& s, const std::string& keyword)
{
    auto is = [&keyword](std::string_view k) { return platform::iequals(keyword, k); };
    if (is("=Name")) {
        s.name = in.read_string_copy();
    } else if (is("=Smell")) {
        s.smell = in.read_string_copy();
    } else if (is("=Symptoms")) {
        s.symptoms = in.read_string_copy();
    } else if (is("=Toxic")) {
        s.toxic_level = in.read_float();
    } else if (is("=Fatal")) {
        s.fatal_level = in.read_float();
    } else if (is("=SmellSound")) {
        const std::string& word = in.read_string();
        for (const SmellSoundWord& sound : smell_sound_words)
            if (platform::iequals(word, sound.word)) {
                s.smell_sounds |= sound.flag;
                return "";
            }
        return "Unknown Smell sound";
    } else if (is("=Col")) {
        s.colour = named_colour(in, s.colour);
    } else if (is("=FlameCol")) {
        s.flame_colour = named_colour(in, s.flame_colour);
    } else if (is("=Rgb")) {
        PackedColour red = in.read_byte();
        PackedColour green = in.read_byte();
        PackedColour blue = in.read_byte();
        s.colour = red | green << 8 | blue << 16;
    } else if (is("=Bmp")) {
        std::string picture_name = in.read_string_copy();
        s.picture = load_species_picture(picture_name);
        if (!s.picture)
            return platform::format_message("incorrect bitmap name: %s", {picture_name});
    } else if (is("=Opaque")) {
        s.opaque = true;
    } else if (is("=BP")) {
        s.boiling_point = in.read_float();
        if (s.boiling_point < 0.0)
            return "Negative boiling point";
    } else if (is("=MP")) {
        s.melting_point = in.read_float();
        if (s.melting_point < 0.0)
            return "Negative melting point";
    } else if (is("=Den")) {
        s.tabulated_density = in.read_float();
        if (s.tabulated_density < 0.0)
            return "Negative density";
    } else if (is("=Thick")) {
        s.thickness = in.read_float();
    } else if (is("=Hof")) {
        s.heat_of_formation = in.read_float() * 1000.0;  // kJ/mol
    } else if (is("=Hofc")) {
        s.heat_of_formation = in.read_float() * 4184.0;  // kcal/mol
    } else if (is("=SHeat")) {
        s.heat_capacity = in.read_float();
    } else if (is("=SHeatc")) {
        s.heat_capacity = in.read_float() * 4.184;  // cal/(mol K)
    } else if (is("=Ent")) {
        s.entropy = in.read_float();
    } else if (is("=Entc")) {
        s.entropy = in.read_float() * 4.184;  // cal/(mol K)
    } else if (is("Cond")) {
        s.conductivity = in.read_float();
    } else {
        return platform::format_message("Unknown identifier %s within SSpec section", {keyword});
    }
    return "";
}

// Reads the section's statements through ESpec; false when one dropped the
// species (the rest of the section is then skipped).
bool read_properties(DataFile& in, Species& species)
{
    for (;;) {
        const std::string& keyword = in.read_identifier();
        if (platform::iequals(keyword, "ESpec"))
            return true;
        std::string drop = read_property(in, species, keyword);
        if (!drop.empty()) {
            in.error("%s", drop);
            return false;
        }
    }
}

// After a dropped species: statements up to and including its ESpec are passed
// over unread.
void skip_to_section_end(DataFile& in)
{
    for (;;) {
        while (in.take_char() != 0) {
        }
        if (platform::iequals(in.read_identifier(), "ESpec"))
            return;
    }
}

const SectionRegistration species_section{"SSpec", [](DataFile& in, Laboratory&) { Species::read(in, true); }};
const SectionRegistration species_line{"DSpec", [](DataFile& in, Laboratory&) { Species::read(in, false); }};

}  // namespace

const Species* Species::read(DataFile& in, bool section)
{
    std::unique_ptr<Species> species = species_from_token(in, read_token(in));
    if (species) {
        std::string error = species->parse_formula();
        if (!error.empty()) {
            in.error("%s", error);
            species.reset();
        }
    }
    if (species && section && !read_properties(in, *species))
        species.reset();
    if (!species) {
        if (section)
            skip_to_section_end(in);
        return nullptr;
    }

    species->specific_heat = species->heat_capacity / species->molar_mass;
    if (find_species(species->formula, species->phase, false)) {
        in.error("This formula and phase already loaded: %s", species->formula);
        return nullptr;
    }
    return register_species(std::move(species));
}

}  // namespace chemistry
