#include "chemistry/species/species_amounts.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>

#include "chemistry/species/ion_pairs.h"
#include "chemistry/species/species.h"
#include "chemistry/species/species_set.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace chemistry {

namespace {

using Permutation = std::array<std::size_t, max_permuted_ions>;

// Number of orders of a side's n ions of one sign that pairing tries.
std::size_t order_count(std::size_t n)
{
    std::size_t orders = 1;
    for (std::size_t k = 2; k <= std::min(n, max_permuted_ions); ++k)
        orders *= k;
    return orders;
}

// Permutation s, in lexicographic order, of the first min(n, 4) positions.
Permutation permutation(std::size_t n, std::size_t s)
{
    Permutation p{};
    auto end = p.begin() + static_cast<std::ptrdiff_t>(std::min(n, max_permuted_ions));
    std::iota(p.begin(), end, std::size_t{0});
    for (; s > 0; --s)
        std::next_permutation(p.begin(), end);
    return p;
}

// Σ |charge| × amount of one sign's entries, untruncated.
double charge_sum(const SpeciesAmounts& ions)
{
    double sum = 0.0;
    for (std::size_t i = 0; i < ions.count(); ++i)
        sum += std::abs(ions.species()[i]->charge) * ions.amount(i);
    return sum;
}

// The first entry whose amount is above the threshold, or count().
std::size_t first_above(const SpeciesAmounts& ions, double threshold)
{
    std::size_t i = 0;
    while (i < ions.count() && !(ions.amount(i) > threshold))
        ++i;
    return i;
}

// Pairs the first cation left with the first anion left into their salt, over
// and over, until one sign runs out. A formula unit of the salt holds
// |anion charge| / g cations and |cation charge| / g anions (g their greatest
// common divisor), as the ion-pair species' molar mass counts them, so the salt
// formed always weighs what the ions it takes weighed.
void pair_off(SpeciesAmounts& cations, SpeciesAmounts& anions, double cation_threshold, SpeciesAmounts& out)
{
    for (;;) {
        std::size_t i = first_above(cations, cation_threshold);
        std::size_t j = first_above(anions, 0.01);
        if (i == cations.count() || j == anions.count())
            return;
        const Species& cation = *cations.species()[i];
        const Species& anion = *anions.species()[j];
        const Species* salt = find_ion_pair(static_cast<std::size_t>(cation.index), static_cast<std::size_t>(anion.index));
        if (!salt)
            fatal_error("No ion pair of %s and %s", cation.formula, anion.formula);
        int g = std::gcd(cation.charge, anion.charge);
        double per_unit_cations = std::abs(anion.charge / g);
        double per_unit_anions = std::abs(cation.charge / g);
        double units = std::min(cations.amount(i) / per_unit_cations, anions.amount(j) / per_unit_anions);
        out.add(units, salt);
        cations.set_amount(i, cations.amount(i) - per_unit_cations * units);
        anions.set_amount(j, anions.amount(j) - per_unit_anions * units);
    }
}

std::string_view phase_mark(Phase phase)
{
    switch (phase) {
    case Phase::gas:
        return "(g)";
    case Phase::liquid:
        return "(l)";
    case Phase::aqueous:
        return "(aq)";
    case Phase::solid:
    case Phase::solid_compound:
        break;
    }
    return "(s)";
}

std::string_view phase_word(Phase phase)
{
    switch (phase) {
    case Phase::gas:
        return "(gas)";
    case Phase::liquid:
        return "(liquid)";
    case Phase::aqueous:
        return "(solution)";
    case Phase::solid:
    case Phase::solid_compound:
        break;
    }
    return "(solid)";
}

// charge × amount truncated toward zero, as whole charges are counted.
std::int32_t whole_charge(double charge)
{
    return static_cast<std::int32_t>(std::trunc(charge));
}

}  // namespace

SpeciesAmounts::SpeciesAmounts(const SpeciesSet& set)
    : species_(set.species().begin(), set.species().end()), amounts_(set.coefficients().begin(), set.coefficients().end())
{
}

SpeciesAmounts SpeciesAmounts::with_sign(const SpeciesAmounts& source, ChargeSign sign)
{
    SpeciesAmounts kept;
    for (std::size_t i = 0; i < source.count(); ++i) {
        int charge = source.species_[i]->charge;
        int charge_sign = (charge > 0) - (charge < 0);
        if (charge_sign == static_cast<int>(sign))
            kept.add(source.amounts_[i], source.species_[i]);
    }
    return kept;
}

SpeciesAmounts SpeciesAmounts::permuted(const SpeciesAmounts& source, std::size_t s)
{
    SpeciesAmounts result = source;
    Permutation p = permutation(source.count(), s);
    for (std::size_t i = 0; i < std::min(source.count(), max_permuted_ions); ++i) {
        result.species_[p[i]] = source.species_[i];
        result.amounts_[p[i]] = source.amounts_[i];
    }
    return result;
}

void SpeciesAmounts::add(double amount, const Species* species)
{
    auto found = std::find(species_.begin(), species_.end(), species);
    if (found != species_.end()) {
        amounts_[static_cast<std::size_t>(found - species_.begin())] += amount;
        return;
    }
    species_.push_back(species);
    amounts_.push_back(amount);
}

std::int32_t SpeciesAmounts::total_charge() const
{
    double sum = 0.0;
    for (std::size_t i = 0; i < count(); ++i)
        sum += species_[i]->charge * amounts_[i];
    return whole_charge(sum);
}

std::int32_t SpeciesAmounts::negative_charge() const
{
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < count(); ++i) {
        double charge = species_[i]->charge * amounts_[i];
        if (charge < 0.0)
            sum -= whole_charge(charge);
    }
    return sum;
}

std::int32_t SpeciesAmounts::positive_charge() const
{
    std::int32_t sum = 0;
    for (std::size_t i = 0; i < count(); ++i) {
        double charge = species_[i]->charge * amounts_[i];
        if (charge > 0.0)
            sum += whole_charge(charge);
    }
    return sum;
}

double SpeciesAmounts::total_mass() const
{
    double mass = 0.0;
    for (std::size_t i = 0; i < count(); ++i)
        mass += species_[i]->molar_mass * amounts_[i];
    return mass;
}

bool SpeciesAmounts::same_as(const SpeciesAmounts& other) const
{
    auto positive = [](const std::vector<double>& amounts) {
        return std::count_if(amounts.begin(), amounts.end(), [](double a) { return a > 0.0; });
    };
    if (positive(amounts_) != positive(other.amounts_))
        return false;
    for (std::size_t i = 0; i < count(); ++i) {
        if (amounts_[i] == 0.0)
            continue;
        bool matched = false;
        for (std::size_t j = 0; j < other.count() && !matched; ++j)
            matched = other.species_[j] == species_[i] && other.amounts_[j] == amounts_[i];
        if (!matched)
            return false;
    }
    return true;
}

bool SpeciesAmounts::equal_formulas(const SpeciesAmounts& other) const
{
    if (count() != other.count())
        return false;
    for (std::size_t i = 0; i < count(); ++i)
        if (species_[i]->formula != other.species_[i]->formula)
            return false;
    return true;
}

std::vector<SpeciesAmounts> SpeciesAmounts::pair_ions() const
{
    SpeciesAmounts neutral = with_sign(*this, ChargeSign::neutral);
    SpeciesAmounts anions = with_sign(*this, ChargeSign::negative);
    SpeciesAmounts cations = with_sign(*this, ChargeSign::positive);
    double anion_charge = charge_sum(anions);
    double cation_charge = charge_sum(cations);
    if (anion_charge == 0.0 && cation_charge == 0.0)
        return {*this};

    std::vector<SpeciesAmounts> alternatives;
    if (cation_charge != anion_charge) {
        // One sign is in excess: the orders of the other decide which of the
        // excess ions find partners.
        bool cations_in_excess = cation_charge > anion_charge;
        std::size_t orders = order_count(cations_in_excess ? anions.count() : cations.count());
        for (std::size_t s = 0; s < orders; ++s) {
            SpeciesAmounts alternative = neutral;
            SpeciesAmounts k = cations_in_excess ? cations : permuted(cations, s);
            SpeciesAmounts p = cations_in_excess ? permuted(anions, s) : anions;
            pair_off(k, p, 0.01, alternative);
            alternatives.push_back(std::move(alternative));
        }
        return alternatives;
    }

    std::size_t cation_orders = order_count(cations.count());
    std::size_t orders = order_count(anions.count()) * cation_orders;
    for (std::size_t n = 0; n < std::min(orders, max_pairing_alternatives); ++n) {
        SpeciesAmounts alternative = neutral;
        SpeciesAmounts p = permuted(anions, n / cation_orders);
        SpeciesAmounts k = permuted(cations, n % cation_orders);
        pair_off(k, p, 0.05, alternative);
        alternatives.push_back(std::move(alternative));
    }
    return alternatives;
}

std::string SpeciesAmounts::formula_text() const
{
    std::string text;
    for (std::size_t i = 0; i < count(); ++i) {
        if (!(amounts_[i] > 0.0))
            continue;
        if (!text.empty())
            text += " + ";
        if (amounts_[i] >= 2.0)
            text += platform::format_fixed(std::trunc(amounts_[i]), 0);
        text += species_[i]->display_formula();
        text += phase_mark(species_[i]->phase);
    }
    return text;
}

std::string SpeciesAmounts::name_text(bool phase_words) const
{
    std::string text;
    for (std::size_t i = 0; i < count(); ++i) {
        if (!(amounts_[i] > 0.0))
            continue;
        if (!text.empty())
            text += " + ";
        const Species& s = *species_[i];
        // A species the database gives no name is shown by its formula.
        text += s.name.empty() ? s.formula : s.name;
        if (phase_words)
            text += phase_word(s.phase);
    }
    return text;
}

}  // namespace chemistry
