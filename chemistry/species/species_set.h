#pragma once
// One side of a reaction as the database writes it: species with whole
// coefficients, kept in a canonical order (ascending species index) with a hash
// of that order, so that the reaction index can file reactions by their
// reactants whatever order the data file lists them in.

#include <cstdint>
#include <span>
#include <vector>

namespace chemistry {

class Species;

class SpeciesSet {
public:
    // Copies the entries, sorts them and computes the hash. Empty coefficients
    // mean 1 for every species; otherwise there must be one per species.
    explicit SpeciesSet(std::span<const Species* const> species, std::span<const int> coefficients = {});
    // The same in place, reusing the storage it has: a lookup key filled
    // anew for every combination the reaction search tries allocates nothing.
    void assign(std::span<const Species* const> species, std::span<const int> coefficients = {});

    std::size_t count() const { return species_.size(); }
    std::uint32_t hash() const { return hash_; }
    std::span<const Species* const> species() const { return species_; }
    std::span<const int> coefficients() const { return coefficients_; }

    // The order of the reaction index's trees: by hash, then species by species
    // over the common length, then by count. Coefficients take no part. Returns
    // -1 when other comes first, 1 when this one does, 0 when they are equal.
    int compare(const SpeciesSet& other) const;

    bool contains(const Species* species) const;

private:
    std::vector<const Species*> species_;
    std::vector<int> coefficients_;
    std::uint32_t hash_ = 0;
};

}  // namespace chemistry
