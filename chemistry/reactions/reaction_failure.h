#pragma once
// Numerical failures inside a tick: a quotient that meets a negative
// concentration, a root that will not converge, a reactant that has gone from
// its mixture. Ending the program for one of them would lose the user's work, so
// the reaction is skipped for this tick and the user is told once.

#include <stdexcept>
#include <string>
#include <string_view>

namespace chemistry {

// Raised inside the equilibrium step; caught where a reaction is tested or
// planned, which then skips the reaction.
class ReactionFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Shows the message through the warning box the first time it occurs in this
// run of the program; later occurrences are counted but not shown.
void report_reaction_failure(std::string_view message);
// How many times the message was reported (tests).
int reaction_failure_count(std::string_view message);
// Forgets every message reported so far (tests).
void reset_reaction_failures();

}  // namespace chemistry
