#pragma once
// Every combination of distinct items of a list, smallest first and, within one
// size, in the lexicographic order of the items' positions. The reaction search
// looks up each combination of the species present in the reaction index.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>

namespace chemistry {

inline constexpr std::size_t max_combination_size = 4;

namespace combination_detail {
template <class T, class Visit>
void extend(std::span<const T> items, std::size_t depth, std::size_t start, std::size_t size,
            std::array<T, max_combination_size>& chosen, Visit& visit)
{
    // size never passes the array's length; the second test lets the
    // compiler see that too.
    if (depth == size || depth == max_combination_size) {
        visit(std::span<const T>(chosen.data(), depth));
        return;
    }
    for (std::size_t i = start; i < items.size(); ++i) {
        chosen[depth] = items[i];
        extend(items, depth + 1, i + 1, size, chosen, visit);
    }
}
}  // namespace combination_detail

// Calls visit(span of the chosen items) for every combination of 1 up to
// max_size (at most max_combination_size) items.
template <class T, class Visit>
void for_each_combination(std::span<const T> items, std::size_t max_size, Visit&& visit)
{
    std::array<T, max_combination_size> chosen{};
    const std::size_t largest = std::min({max_size, max_combination_size, items.size()});
    for (std::size_t size = 1; size <= largest; ++size)
        combination_detail::extend(items, 0, 0, size, chosen, visit);
}

}  // namespace chemistry
