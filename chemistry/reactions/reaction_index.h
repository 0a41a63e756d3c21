#pragma once
// ReactionIndex: every reaction of the database, found by its reactant set.
//
// A mixture's reaction search asks, for each combination of the species it
// holds, which reactions have exactly those reactants. The reactions are spread
// over 128 buckets by the hash of their reactant set; each bucket is a binary
// search tree in the order of SpeciesSet::compare, which ignores coefficients
// (2H2[g] + O2[g] is filed under {H2[g], O2[g]}). An insertion goes left at an
// equal node, so all reactions of one set lie on the path a lookup follows and
// come back in the order they were inserted (database order). The trees are
// never rebalanced; the hash keeps them short.
//
// Most combinations a search tries start no reaction at all. A bit for each
// filed set's hash (a few hashes share one) answers those without a walk down
// their bucket's tree. A mixture's species seldom change from one tick to the
// next, so the index keeps its answers for the species lists searched lately.
//
// The index owns its reactions, the two directions of every equilibrium type
// alike, from the reading of the database until clear().

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <iterator>
#include <memory>
#include <span>
#include <vector>

#include "chemistry/species/species_set.h"

namespace chemistry {

class Reaction;
class Species;

class ReactionIndex {
    struct Node;

public:
    static constexpr std::size_t bucket_count = 128;

    ReactionIndex();
    ~ReactionIndex();
    ReactionIndex(const ReactionIndex&) = delete;
    ReactionIndex& operator=(const ReactionIndex&) = delete;

    // Files a reaction, which must have its reactants, under its reactant set.
    Reaction& insert(std::unique_ptr<Reaction> reaction);

    // One lookup: the reactions whose reactant set equals the key, in insertion
    // order. Allocates nothing; the key and the index must outlive it, and the
    // index must not change while it runs.
    class Lookup {
    public:
        // The next matching reaction, or null when none is left.
        Reaction* next_match();

        class iterator {
        public:
            using iterator_category = std::input_iterator_tag;
            using value_type = Reaction*;
            using difference_type = std::ptrdiff_t;
            using pointer = Reaction* const*;
            using reference = Reaction* const&;

            iterator() = default;
            reference operator*() const { return current_; }
            iterator& operator++()
            {
                current_ = lookup_->next_match();
                return *this;
            }
            void operator++(int) { ++*this; }
            friend bool operator==(const iterator& a, const iterator& b) { return a.current_ == b.current_; }

        private:
            friend class Lookup;
            explicit iterator(Lookup* lookup) : lookup_(lookup), current_(lookup->next_match()) {}
            Lookup* lookup_ = nullptr;
            Reaction* current_ = nullptr;
        };

        iterator begin() { return iterator(this); }
        iterator end() { return iterator(); }

    private:
        friend class ReactionIndex;
        Lookup(const Node* root, const SpeciesSet& key) : cursor_(root), key_(&key) {}
        const Node* cursor_;
        const SpeciesSet* key_;
    };

    // Starts a lookup at the root of the key's bucket.
    Lookup first_match(const SpeciesSet& key) const;
    // The lookup refers to its key: a temporary one would be gone before it.
    Lookup first_match(const SpeciesSet&& key) const = delete;

    // Every reaction filed under a combination of one to `largest` of the
    // species, in the order for_each_combination takes the combinations. The
    // answer stays until the index changes or the next answer is asked for.
    const std::vector<Reaction*>& combined_matches(std::span<const Species* const> species, std::size_t largest);

    // Deletes every reaction and every node; the buckets are empty afterwards.
    void clear();

    int count() const { return count_; }

    // Every reaction filed, bucket by bucket in tree order.
    void for_each(const std::function<void(const Reaction&)>& visit) const;

private:
    static std::size_t bucket_of(const SpeciesSet& set);
    static std::size_t filed_bit_of(std::uint32_t hash);

    // The lists of answers kept; past this many they start afresh.
    static constexpr std::size_t most_answers = 256;
    struct Answer {
        std::vector<const Species*> species;
        std::size_t largest = 0;
        std::vector<Reaction*> reactions;
    };

    int count_ = 0;
    std::bitset<std::size_t{1} << 16> filed_hashes_;
    std::vector<Answer> answers_;
    // Filled anew for each combination a search tries.
    SpeciesSet key_;
    std::array<std::unique_ptr<Node>, bucket_count> buckets_;
};

// The one index of the program, filled while the chemical database is read.
extern ReactionIndex reaction_index;

}  // namespace chemistry
