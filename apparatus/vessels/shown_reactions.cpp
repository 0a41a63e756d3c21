#include "apparatus/vessels/shown_reactions.h"

#include <algorithm>

namespace apparatus {

namespace {

std::unique_ptr<ShownReaction> shown_copy(const chemistry::Equation& equation)
{
    return std::make_unique<ShownReaction>(ShownReaction{equation, equation.mass, 0});
}

bool any_same_as(const CandidateReactions& candidates, const chemistry::Equation& entry)
{
    return std::any_of(candidates.begin(), candidates.end(),
                       [&entry](const auto& candidate) { return candidate->same_as(entry); });
}

void append_new_candidates(const CandidateReactions& candidates, ShownReactions& shown)
{
    for (const auto& candidate : candidates)
        if (!list_holds(shown, *candidate))
            shown.push_back(shown_copy(*candidate));
}

// The first entry stronger than all before it, counting from 0; null when
// none is stronger than 0.
const ShownReaction* strongest(const ShownReactions& list, const CandidateReactions* except)
{
    const ShownReaction* best = nullptr;
    double best_strength = 0.0;
    for (const auto& entry : list) {
        if (except && any_same_as(*except, entry->equation))
            continue;
        if (entry->strength > best_strength) {
            best_strength = entry->strength;
            best = entry.get();
        }
    }
    return best;
}

std::unique_ptr<ShownReaction> marked_copy(const ShownReaction* entry)
{
    if (!entry)
        return nullptr;
    auto copy = std::make_unique<ShownReaction>(*entry);
    copy->mark = 1;
    return copy;
}

}  // namespace

bool list_holds(const ShownReactions& list, const chemistry::Equation& entry)
{
    return std::any_of(list.begin(), list.end(), [&entry](const auto& held) { return held->equation.same_as(entry); });
}

bool is_single_marked(const ShownReactions& list)
{
    return list.size() == 1 && list.front()->mark != 0;
}

int sync_reactions(const CandidateReactions& candidates, ShownReactions& shown)
{
    if (!candidates.empty()) {
        if (shown.empty()) {
            append_new_candidates(candidates, shown);
        } else if (is_single_marked(shown)) {
            // A kept entry whose reaction runs again gives way to it before
            // the candidates join, so that the list never runs empty.
            if (any_same_as(candidates, shown.front()->equation))
                shown.erase(shown.begin());
            append_new_candidates(candidates, shown);
        } else {
            std::unique_ptr<ShownReaction> kept = marked_copy(strongest(shown, &candidates));
            shown.clear();
            append_new_candidates(candidates, shown);
            if (kept && !list_holds(shown, kept->equation))
                shown.push_back(std::move(kept));
        }
        return 1;
    }
    if (shown.empty())
        return 0;
    if (is_single_marked(shown))
        return 1;
    std::unique_ptr<ShownReaction> kept = marked_copy(strongest(shown, nullptr));
    shown.clear();
    if (kept)
        shown.insert(shown.begin(), std::move(kept));
    return 1;
}

void remove_duplicate_reactions(ShownReactions& list)
{
    bool changed = true;
    while (changed) {
        changed = false;
        for (std::size_t p = 0; p < list.size() && !changed; ++p) {
            for (std::size_t q = p + 1; q < list.size(); ++q) {
                if (list[q]->equation.same_as(list[p]->equation)) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(q));
                    changed = true;
                    break;
                }
                if (list[q]->equation.reverse_of(list[p]->equation)) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(q));
                    if (!list[p]->mark)
                        list.erase(list.begin() + static_cast<std::ptrdiff_t>(p));
                    changed = true;
                    break;
                }
            }
        }
    }
}

EquationLines compose_equation_lines(const ShownReactions& list, bool formulas)
{
    EquationLines lines;
    for (const int marked : {0, 1}) {
        int walked = 0;
        for (const auto& entry : list) {
            if ((entry->mark != 0) != (marked != 0))
                continue;
            if (walked == 0) {
                lines.line = entry->equation.text(formulas);
                lines.all = marked ? " " + lines.line : lines.line;
            } else if (walked == 1) {
                lines.line = "(Main reaction) " + lines.line;
            }
            ++walked;
        }
        if (walked) {
            lines.walked = true;
            break;
        }
    }
    return lines;
}

}  // namespace apparatus
