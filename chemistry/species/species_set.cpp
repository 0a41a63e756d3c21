#include "chemistry/species/species_set.h"

#include <algorithm>
#include <utility>

#include "chemistry/species/species.h"
#include "platform/messages.h"

namespace chemistry {

SpeciesSet::SpeciesSet(std::span<const Species* const> species, std::span<const int> coefficients)
{
    assign(species, coefficients);
}

void SpeciesSet::assign(std::span<const Species* const> species, std::span<const int> coefficients)
{
    if (!coefficients.empty() && coefficients.size() != species.size())
        fatal_error("Species set with %d species and %d coefficients", species.size(), coefficients.size());
    species_.assign(species.begin(), species.end());
    if (coefficients.empty())
        coefficients_.assign(species.size(), 1);
    else
        coefficients_.assign(coefficients.begin(), coefficients.end());

    // A selection sort: the sides hold a handful of species, and each
    // coefficient has to travel with its species.
    for (std::size_t i = 0; i + 1 < species_.size(); ++i) {
        for (std::size_t j = i + 1; j < species_.size(); ++j) {
            if (species_[j]->index < species_[i]->index) {
                std::swap(species_[i], species_[j]);
                std::swap(coefficients_[i], coefficients_[j]);
            }
        }
    }
    hash_ = 0;
    for (const Species* s : species_)
        hash_ = (hash_ << 3) ^ static_cast<std::uint32_t>(s->index);
}

int SpeciesSet::compare(const SpeciesSet& other) const
{
    if (other.hash_ != hash_)
        return other.hash_ < hash_ ? -1 : 1;
    std::size_t common = std::min(count(), other.count());
    for (std::size_t i = 0; i < common; ++i) {
        int mine = species_[i]->index;
        int theirs = other.species_[i]->index;
        if (theirs != mine)
            return theirs < mine ? -1 : 1;
    }
    if (other.count() != count())
        return other.count() < count() ? -1 : 1;
    return 0;
}

bool SpeciesSet::contains(const Species* species) const
{
    return std::find(species_.begin(), species_.end(), species) != species_.end();
}

}  // namespace chemistry
