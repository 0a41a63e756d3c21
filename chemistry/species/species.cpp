#include "chemistry/species/species.h"

#include <array>
#include <vector>

#include "chemistry/constants.h"
#include "chemistry/database/formula.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/resources.h"
#include "platform/text.h"

namespace chemistry {

namespace {

// In the order find_spec tries them against the end of a text.
constexpr std::array<std::string_view, 5> suffixes{"[g]", "[l]", "[s]", "[aq]", "[su]"};

std::vector<std::unique_ptr<Species>> table;

SpeciesPictureLoader picture_loader;

struct TransitionDefaults {
    double boiling_point;
    double melting_point;
};

TransitionDefaults transition_defaults(Phase phase)
{
    switch (phase) {
    case Phase::gas:
        return {150.0, 100.0};
    case Phase::liquid:
    case Phase::aqueous:
        return {373.0, 273.0};
    case Phase::solid:
    case Phase::solid_compound:
        break;
    }
    return {900.0, 573.0};
}

}  // namespace

std::string_view phase_suffix(Phase phase)
{
    return suffixes.at(static_cast<std::size_t>(phase));
}

std::optional<Phase> phase_from_suffix(std::string_view suffix)
{
    for (std::size_t i = 0; i < suffixes.size(); ++i)
        if (platform::iequals(suffix, suffixes[i]))
            return static_cast<Phase>(i);
    return std::nullopt;
}

void set_species_picture_loader(SpeciesPictureLoader loader)
{
    picture_loader = std::move(loader);
}

std::unique_ptr<SpeciesPicture> load_species_picture(std::string_view resource_name)
{
    if (picture_loader)
        return picture_loader(resource_name);
    if (!platform::find_resource("KMFDIB", resource_name))
        return nullptr;
    return std::make_unique<SpeciesPicture>();
}

Species::Species(std::string formula_text, Phase phase_code)
    : formula(std::move(formula_text)), phase(phase_code)
{
    TransitionDefaults defaults = transition_defaults(phase);
    boiling_point = defaults.boiling_point;
    melting_point = defaults.melting_point;
}

double Species::density(double temperature) const
{
    if (phase != Phase::gas)
        return tabulated_density;
    return molar_mass / molar_gas_volume(temperature);
}

std::string Species::display_formula() const
{
    return formula_markup(formula);
}

std::string Species::parse_formula()
{
    FormulaAnalysis analysis = analyse_formula(formula);
    molar_mass = analysis.molar_mass;
    charge = analysis.charge;
    return analysis.error;
}

std::span<const std::unique_ptr<Species>> species_table()
{
    return table;
}

const Species* species_at(std::size_t index)
{
    return index < table.size() ? table[index].get() : nullptr;
}

const Species* register_species(std::unique_ptr<Species> species)
{
    species->index = static_cast<std::int32_t>(table.size());
    table.push_back(std::move(species));
    return table.back().get();
}

void free_species()
{
    table.clear();
    table.shrink_to_fit();
}

const Species* find_species(std::string_view formula, Phase phase, bool complain)
{
    for (const auto& species : table)
        if (species->phase == phase && platform::iequals(species->formula, formula))
            return species.get();
    if (complain)
        fatal_error("Could not find Spec: %s", formula);
    return nullptr;
}

const Species* find_spec(std::string_view text, bool complain)
{
    for (std::size_t i = 0; i < suffixes.size(); ++i) {
        std::string_view suffix = suffixes[i];
        if (text.size() >= suffix.size() && platform::iequals(text.substr(text.size() - suffix.size()), suffix))
            return find_species(text.substr(0, text.size() - suffix.size()), static_cast<Phase>(i), complain);
    }
    if (complain)
        fatal_error("Phase at end of spec: %s unknown", text);
    return nullptr;
}

void store_species_ref(platform::ArchiveWriter& out, const Species* species)
{
    if (!species) {
        out.write_string("");
        return;
    }
    out.write_string(species->formula);
    out.write_u16(static_cast<std::uint16_t>(species->phase));
}

const Species* load_species_ref(platform::ArchiveReader& in)
{
    std::string formula = in.read_string();
    if (formula.empty())
        return nullptr;
    // Documents of an older database name argon "Ar2".
    if (formula == "Ar2")
        formula = "Ar";
    std::uint16_t phase = in.read_u16();
    const Species* species =
        phase < suffixes.size() ? find_species(formula, static_cast<Phase>(phase), false) : nullptr;
    if (!species)
        throw platform::ArchiveError(platform::format_message(
            "Species: %s is specified in the saved file,but is not present in the current chemical database",
            {formula}));
    return species;
}

}  // namespace chemistry
