#include "chemistry/reactions/reaction.h"

#include <cctype>
#include <vector>

#include "chemistry/species/species.h"
#include "chemistry/species/well_known_species.h"
#include "platform/text.h"

namespace chemistry {

namespace {

bool is_white(char c)
{
    return c != 0 && std::isspace(static_cast<unsigned char>(c));
}

char next_non_blank(DataFile& file)
{
    char c = file.take_char();
    while (is_white(c))
        c = file.take_char();
    return c;
}

// The character as a message shows it: the end of the line shows as nothing.
std::string shown(char c)
{
    return c == 0 ? std::string() : std::string(1, c);
}

struct SideTerms {
    std::vector<const Species*> species;
    std::vector<int> coefficients;
};

double side_sum(const SpeciesSet& side, double Species::*property)
{
    double sum = 0.0;
    auto species = side.species();
    auto coefficients = side.coefficients();
    for (std::size_t i = 0; i < species.size(); ++i)
        sum += coefficients[i] * (species[i]->*property);
    return sum;
}

bool side_has_phase(const SpeciesSet& side, Phase phase)
{
    for (const Species* s : side.species())
        if (s->phase == phase)
            return true;
    return false;
}

}  // namespace

void Reaction::read_equation(DataFile& file)
{
    const int errors_before = file.error_count();
    SideTerms sides[2];
    bool left_has_gas = false;
    bool left_has_other = false;
    int side = 0;
    for (;;) {
        std::string term;
        for (char c = file.take_char(); c != 0; c = file.take_char()) {
            if (is_white(c))
                continue;
            if (term.size() == max_term_length) {
                reject(file, side == 0 ? "A Reactant species is too long to be handled"
                                       : "A product species is too long to be handled");
                return;
            }
            term += c;
            if (c == ']')
                break;
        }
        if (term.empty()) {
            reject(file, "No formula and phase to read");
            return;
        }
        if (term.back() != ']') {
            reject(file, "Could not find closing ] of formulas phase %s", term);
            return;
        }
        SideTerms& terms = sides[side];
        if (side == 0 && terms.species.size() == max_reactants) {
            reject(file, "Too many reactants in reaction");
            return;
        }
        if (side == 1 && terms.species.size() == max_products) {
            reject(file, "Too many products in this reaction");
            return;
        }
        std::string_view text = term;
        int coefficient = 1;
        std::size_t used = 0;
        if (auto leading = platform::scan_int(text, used)) {
            coefficient = static_cast<int>(*leading);
            text.remove_prefix(used);
        }
        const Species* species = find_spec(text, false);
        if (!species) {
            reject(file, "Could not find species %s", text);
            return;
        }
        terms.species.push_back(species);
        terms.coefficients.push_back(coefficient);
        if (side == 0) {
            if (species->phase == Phase::gas)
                left_has_gas = true;
            else
                left_has_other = true;
        }

        char separator = next_non_blank(file);
        if (separator == '+')
            continue;
        if (side == 0) {
            if (separator != '=') {
                reject(file, "Unexpected character %s found. Wanted either + or =", shown(separator));
                return;
            }
            side = 1;
            continue;
        }
        if (separator != '.') {
            reject(file, "Unexpected character %s found. Wanted either + or .", shown(separator));
            return;
        }
        break;
    }

    reactants = std::make_unique<SpeciesSet>(sides[0].species, sides[0].coefficients);
    products = std::make_unique<SpeciesSet>(sides[1].species, sides[1].coefficients);
    compute_phase_flags();
    has_mixed_reactants = left_has_gas && left_has_other;
    rate = file.read_float();
    compute_thermodynamic_sums();
    check_line(file, errors_before);
}

void Reaction::reverse(const Reaction& forward)
{
    reactants = std::make_unique<SpeciesSet>(*forward.products);
    products = std::make_unique<SpeciesSet>(*forward.reactants);
    rate = forward.rate;
    enthalpy_change = -forward.enthalpy_change;
    entropy_change = -forward.entropy_change;
    has_gas_reactant = forward.has_gas_product;
    has_gas_product = forward.has_gas_reactant;
    has_solid_reactant = forward.has_solid_product;
    has_solid_product = forward.has_solid_reactant;
    has_mixed_reactants = false;
}

void Reaction::compute_thermodynamic_sums()
{
    enthalpy_change =
        side_sum(*products, &Species::heat_of_formation) - side_sum(*reactants, &Species::heat_of_formation);
    entropy_change = side_sum(*products, &Species::entropy) - side_sum(*reactants, &Species::entropy);
}

void Reaction::compute_phase_flags()
{
    has_solid_reactant = side_has_phase(*reactants, Phase::solid);
    has_gas_reactant = side_has_phase(*reactants, Phase::gas);
    has_solid_product = side_has_phase(*products, Phase::solid);
    has_gas_product = side_has_phase(*products, Phase::gas);
    has_mixed_reactants = false;
}

void Reaction::invalidate(DataFile& file)
{
    valid = false;
    while (file.take_char() != 0) {
    }
}

void Reaction::check_line(DataFile& file, int errors_before)
{
    if (file.error_count() != errors_before)
        invalidate(file);
}

double Reaction::first_reactant_molar_mass() const
{
    return reactants->species().front()->molar_mass;
}

Reaction::Reaction(Water which)
{
    if (!water_liquid || !hydrogen_ion || !hydroxide_ion)
        fatal_error("Water species not looked up");
    const Species* ions[] = {hydrogen_ion, hydroxide_ion};
    const Species* water[] = {water_liquid};
    auto ion_side = std::make_unique<SpeciesSet>(ions);
    auto water_side = std::make_unique<SpeciesSet>(water);
    if (which == Water::neutralisation) {
        reactants = std::move(ion_side);
        products = std::move(water_side);
    } else {
        reactants = std::move(water_side);
        products = std::move(ion_side);
    }
}

namespace {

std::unique_ptr<const Reaction> neutralisation;
std::unique_ptr<const Reaction> ionisation;

}  // namespace

const Reaction* neutralisation_reaction = nullptr;
const Reaction* water_ionisation_reaction = nullptr;

void build_water_reactions()
{
    neutralisation = std::make_unique<const Reaction>(Reaction::Water::neutralisation);
    ionisation = std::make_unique<const Reaction>(Reaction::Water::ionisation);
    neutralisation_reaction = neutralisation.get();
    water_ionisation_reaction = ionisation.get();
}

void free_water_reactions()
{
    neutralisation_reaction = nullptr;
    water_ionisation_reaction = nullptr;
    neutralisation.reset();
    ionisation.reset();
}

}  // namespace chemistry
