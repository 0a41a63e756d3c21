#include "chemistry/species/ion_pairs.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>

namespace chemistry {

namespace {

constexpr std::int32_t ion_pair_stride = 10000;

// An ion's share of a built salt formula: its markup without the charge (or
// water of crystallisation), bracketed when it holds more than one element and
// followed by its count.
std::string salt_part(const Species& ion, int count)
{
    std::string markup = ion.display_formula();
    std::size_t cut = markup.find_last_of("^.");
    if (cut != std::string::npos)
        markup.erase(cut);
    if (count == 1)
        return markup;
    auto capitals = std::count_if(markup.begin(), markup.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (capitals > 1)
        markup = "(" + markup + ")";
    return markup + "_" + std::to_string(count) + "!";
}

// An ion the database gives no name is named by its formula.
const std::string& ion_name(const Species& ion)
{
    return ion.name.empty() ? ion.formula : ion.name;
}

std::unique_ptr<Species> make_ion_pair(const Species& cation, const Species& anion, const CompoundNames& names)
{
    auto pair = std::make_unique<Species>("", Phase::aqueous);
    pair->ion_pair_code = cation.index * ion_pair_stride + anion.index;

    int g = std::gcd(cation.charge, anion.charge);
    int cations = std::abs(anion.charge) / g;
    int anions = std::abs(cation.charge) / g;

    pair->name = names.compound_name(cation.formula, anion.formula);
    if (pair->name.empty())
        pair->name = ion_name(cation) + " " + ion_name(anion);
    pair->formula = names.compound_formula(cation.formula, anion.formula);
    if (pair->formula.empty())
        pair->formula = salt_part(cation, cations) + salt_part(anion, anions);
    pair->molar_mass = cations * cation.molar_mass + anions * anion.molar_mass;
    return pair;
}

}  // namespace

void create_ion_pair_species(const CompoundNames& names)
{
    std::size_t n = species_table().size();
    for (std::size_t i = 0; i < n; ++i) {
        const Species& cation = *species_at(i);
        if (cation.charge <= 0)
            continue;
        for (std::size_t j = 0; j < n; ++j) {
            const Species& anion = *species_at(j);
            if (anion.charge < 0)
                register_species(make_ion_pair(cation, anion, names));
        }
    }
}

const Species* find_ion_pair(std::size_t a, std::size_t b)
{
    const Species* first = species_at(a);
    if (!first || !species_at(b))
        return nullptr;
    auto code = static_cast<std::int32_t>(first->charge < 1 ? b * ion_pair_stride + a : a * ion_pair_stride + b);
    // Ordinary species carry code 0; no ion pair does.
    if (code == 0)
        return nullptr;
    auto table = species_table();
    auto found = std::lower_bound(table.begin(), table.end(), code,
                                  [](const std::unique_ptr<Species>& s, std::int32_t c) { return s->ion_pair_code < c; });
    return (found != table.end() && (*found)->ion_pair_code == code) ? found->get() : nullptr;
}

}  // namespace chemistry
