#include "chemistry/reactions/reaction_index.h"

#include <algorithm>

#include "chemistry/reactions/combinations.h"
#include "chemistry/reactions/reaction.h"

namespace chemistry {

ReactionIndex reaction_index;

struct ReactionIndex::Node {
    explicit Node(std::unique_ptr<Reaction> reaction) : reaction(std::move(reaction)) {}

    std::unique_ptr<Reaction> reaction;
    // Sets that compare less than or equal to this node's, and greater.
    std::unique_ptr<Node> left;
    std::unique_ptr<Node> right;
};

namespace {

// SpeciesSet::compare gives -1 when the other set comes first: the node's set
// is then the greater, and the other goes right of it.
bool comes_after(const SpeciesSet& set, const SpeciesSet& other)
{
    return set.compare(other) < 0;
}

}  // namespace

ReactionIndex::ReactionIndex() : key_(std::span<const Species* const>{}) {}

ReactionIndex::~ReactionIndex() = default;

std::size_t ReactionIndex::bucket_of(const SpeciesSet& set)
{
    return set.hash() & (bucket_count - 1);
}

// Fibonacci hashing: the top 16 bits of the product spread the small hashes
// of the species indices over the whole table.
std::size_t ReactionIndex::filed_bit_of(std::uint32_t hash)
{
    return (hash * 2654435769u) >> 16;
}

Reaction& ReactionIndex::insert(std::unique_ptr<Reaction> reaction)
{
    ++count_;
    const SpeciesSet& key = *reaction->reactants;
    filed_hashes_.set(filed_bit_of(key.hash()));
    answers_.clear();
    std::unique_ptr<Node>* place = &buckets_[bucket_of(key)];
    while (*place) {
        Node& node = **place;
        place = comes_after(*node.reaction->reactants, key) ? &node.right : &node.left;
    }
    *place = std::make_unique<Node>(std::move(reaction));
    return *(*place)->reaction;
}

ReactionIndex::Lookup ReactionIndex::first_match(const SpeciesSet& key) const
{
    if (!filed_hashes_.test(filed_bit_of(key.hash())))
        return Lookup(nullptr, key);
    return Lookup(buckets_[bucket_of(key)].get(), key);
}

Reaction* ReactionIndex::Lookup::next_match()
{
    while (cursor_) {
        const Node& node = *cursor_;
        int order = node.reaction->reactants->compare(*key_);
        cursor_ = order < 0 ? node.right.get() : node.left.get();
        if (order == 0)
            return node.reaction.get();
    }
    return nullptr;
}

const std::vector<Reaction*>& ReactionIndex::combined_matches(std::span<const Species* const> species,
                                                               std::size_t largest)
{
    for (const Answer& answer : answers_)
        if (answer.largest == largest && std::ranges::equal(answer.species, species))
            return answer.reactions;
    if (answers_.size() == most_answers)
        answers_.clear();
    Answer& answer = answers_.emplace_back();
    answer.species.assign(species.begin(), species.end());
    answer.largest = largest;
    for_each_combination(species, largest, [this, &answer](std::span<const Species* const> chosen) {
        key_.assign(chosen);
        for (Reaction* reaction : first_match(key_))
            answer.reactions.push_back(reaction);
    });
    return answer.reactions;
}

void ReactionIndex::for_each(const std::function<void(const Reaction&)>& visit) const
{
    auto walk = [&visit](const Node* node, auto& self) -> void {
        if (!node)
            return;
        self(node->left.get(), self);
        visit(*node->reaction);
        self(node->right.get(), self);
    };
    for (const auto& root : buckets_)
        walk(root.get(), walk);
}

void ReactionIndex::clear()
{
    for (auto& root : buckets_)
        root.reset();
    filed_hashes_.reset();
    answers_.clear();
    count_ = 0;
}

}  // namespace chemistry
