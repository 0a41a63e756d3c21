#pragma once
// One side of a displayed equation: species with real amounts (coefficients, or
// moles scaled by the caller). The listing of a mixture builds these from the
// reactions that ran, rewrites their ions into salts (pair_ions), compares them
// and turns them into the texts the user reads.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace chemistry {

class Species;
class SpeciesSet;

// Which entries of a side to keep, by the sign of their species' charge.
enum class ChargeSign : int { negative = -1, neutral = 0, positive = 1 };

// Ion pairing permutes the ions of each sign to find every order of pairing, but
// only the first four of a sign: further ions keep their place behind them. And
// however many orders that gives, a side yields at most this many alternatives,
// the first ones in the order they are numbered.
inline constexpr std::size_t max_permuted_ions = 4;
inline constexpr std::size_t max_pairing_alternatives = 100;

class SpeciesAmounts {
public:
    SpeciesAmounts() = default;
    // The set's species with their coefficients as amounts.
    explicit SpeciesAmounts(const SpeciesSet& set);

    // The source's entries whose species has a charge of that sign, in order.
    static SpeciesAmounts with_sign(const SpeciesAmounts& source, ChargeSign sign);
    // The source's entries rearranged by permutation s of the lexicographic
    // table for its count: entry i goes to position permutation[s][i]. Only the
    // first max_permuted_ions entries move.
    static SpeciesAmounts permuted(const SpeciesAmounts& source, std::size_t s);

    std::size_t count() const { return species_.size(); }
    std::span<const Species* const> species() const { return species_; }
    std::span<const double> amounts() const { return amounts_; }
    double amount(std::size_t i) const { return amounts_[i]; }
    void set_amount(std::size_t i, double amount) { amounts_[i] = amount; }

    // Adds to the entry of that species, or appends one.
    void add(double amount, const Species* species);

    // Σ charge × amount, truncated toward zero.
    std::int32_t total_charge() const;
    // Σ of −(charge × amount, truncated) over the entries where it is negative.
    std::int32_t negative_charge() const;
    // Σ of (charge × amount, truncated) over the entries where it is positive.
    std::int32_t positive_charge() const;
    // Σ molar mass × amount, in g when the amounts are mol.
    double total_mass() const;

    // The same entries with a positive amount, amounts equal; entries with
    // amount 0 do not count.
    bool same_as(const SpeciesAmounts& other) const;
    // The same count and, entry by entry in order, the same formula.
    bool equal_formulas(const SpeciesAmounts& other) const;

    // Whether the list shows every species of the side; List is the listing of
    // a mixture, or anything with contains_species(const Species*).
    template <class List>
    bool all_listed(const List& list) const
    {
        for (const Species* s : species_)
            if (!list.contains_species(s))
                return false;
        return true;
    }

    // The side with its ions written as ion-pair species (salts), once for every
    // order in which the ions can be paired (at most max_pairing_alternatives).
    // Neutral entries are kept; ions left over once one sign runs out are not.
    // Salts are counted in formula units of their ion-pair species, so what
    // pairs weighs what its ions weighed.
    std::vector<SpeciesAmounts> pair_ions() const;

    // "2H_2!(g) + O_2!(g)": the entries with a positive amount, each with its
    // whole amount in front when that is 2 or more, in display markup with the
    // phase mark.
    std::string formula_text() const;
    // "silver nitrate + sodium chloride": the entries with a positive amount by
    // name, each followed by "(gas)", "(liquid)", "(solid)" or "(solution)"
    // when phase_words is set.
    std::string name_text(bool phase_words) const;

private:
    std::vector<const Species*> species_;
    std::vector<double> amounts_;
};

}  // namespace chemistry
