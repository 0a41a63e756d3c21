// The readers of the database's `DReact` types. Each reads its line into a new
// reaction; a reaction read without an error goes into the reaction index,
// followed by its reverse form where the type has one. A line with an error is
// reported and its reaction dropped, so the index never holds half a reaction.

#include <memory>

#include "chemistry/database/chemical_database.h"
#include "chemistry/reactions/electrode_reaction.h"
#include "chemistry/reactions/equilibrium_reaction.h"
#include "chemistry/reactions/reaction_index.h"
#include "chemistry/reactions/simple_reaction.h"

namespace chemistry {

namespace {

template <class Written, class Reverse>
void read_with_reverse(DataFile& file)
{
    auto written = std::make_unique<Written>(file);
    if (!written->valid)
        return;
    auto reverse = std::make_unique<Reverse>(*written);
    reaction_index.insert(std::move(written));
    reaction_index.insert(std::move(reverse));
}

void read_simple(DataFile& file)
{
    auto reaction = std::make_unique<SimpleReaction>(file);
    if (reaction->valid)
        reaction_index.insert(std::move(reaction));
}

const ReactionRegistration simple{ReactionType::simple, read_simple};
const ReactionRegistration weak_acid{ReactionType::weak_acid, read_with_reverse<WAcidD, WAcidA>};
const ReactionRegistration weak_alkali{ReactionType::weak_alkali, read_with_reverse<WAlkaliD, WAlkaliA>};
const ReactionRegistration salt_solution{ReactionType::salt_solution, read_with_reverse<SaltSolution, SaltSolutionA>};
const ReactionRegistration melt_boil{ReactionType::melt_boil, read_with_reverse<MeltBoil, MeltBoilA>};
const ReactionRegistration electrode_in_acid{ReactionType::electrode_in_acid, read_with_reverse<EAinAcid, EAinAcidA>};
const ReactionRegistration electrode_in_alkali{ReactionType::electrode_in_alkali,
                                               read_with_reverse<EAinAlk, EAinAlkA>};

}  // namespace

}  // namespace chemistry
