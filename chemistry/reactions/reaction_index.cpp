#include "chemistry/reactions/reaction_index.h"

#include "chemistry/reactions/reaction.h"
#include "chemistry/species/species_set.h"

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

ReactionIndex::ReactionIndex() = default;

ReactionIndex::~ReactionIndex() = default;

std::size_t ReactionIndex::bucket_of(const SpeciesSet& set)
{
    return set.hash() & (bucket_count - 1);
}

Reaction& ReactionIndex::insert(std::unique_ptr<Reaction> reaction)
{
    ++count_;
    const SpeciesSet& key = *reaction->reactants;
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
    count_ = 0;
}

}  // namespace chemistry
