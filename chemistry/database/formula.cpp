#include "chemistry/database/formula.h"

#include <cstddef>
#include <vector>

#include "chemistry/database/element.h"
#include "platform/messages.h"

namespace chemistry {

namespace {

constexpr std::size_t max_formula_parts = 16;

// No real formula comes near this; it only keeps a long run of digits from
// overflowing.
constexpr long max_count = 1'000'000;

struct FormulaPart {
    double atomic_mass;
    long count;
};

bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

FormulaAnalysis failed(std::string message)
{
    FormulaAnalysis result;
    result.error = std::move(message);
    return result;
}

}  // namespace

FormulaAnalysis analyse_formula(std::string_view formula)
{
    std::vector<FormulaPart> parts;
    int charge = 0;
    bool in_group = false;
    std::size_t group_start = 0;
    // After ")" the next number multiplies the group [group_start, parts.size()).
    bool multiplier_pending = false;

    std::size_t i = 0;
    while (i < formula.size()) {
        char c = formula[i];
        if (is_upper(c)) {
            std::size_t length = (i + 1 < formula.size() && is_lower(formula[i + 1])) ? 2 : 1;
            std::string symbol(formula.substr(i, length));
            i += length;
            if (parts.size() == max_formula_parts)
                return failed("Species has too many parts");
            double mass = element_mass(symbol);
            if (mass < 0.0)
                return failed(platform::format_message("Unknown element %s in species %s", {symbol, formula}));
            parts.push_back({mass, 1});
            multiplier_pending = false;
        } else if (c == '(') {
            if (in_group)
                return failed("Nested bracket in formula");
            in_group = true;
            group_start = parts.size();
            ++i;
        } else if (c == ')') {
            if (!in_group)
                return failed("Unmatched closing bracket in formula");
            in_group = false;
            multiplier_pending = true;
            ++i;
        } else if (is_digit(c)) {
            long number = 0;
            for (; i < formula.size() && is_digit(formula[i]); ++i)
                if (number < max_count)
                    number = number * 10 + (formula[i] - '0');
            if (multiplier_pending) {
                for (std::size_t p = group_start; p < parts.size(); ++p)
                    parts[p].count *= number;
                multiplier_pending = false;
            } else if (parts.empty()) {
                // A count with no element before it, as in "(2H)".
                return failed(platform::format_message("Illegal character %c in formula", {c}));
            } else {
                parts.back().count = number;
            }
        } else if (c == '+' || c == '-') {
            if ((c == '+' && charge < 0) || (c == '-' && charge > 0))
                return failed("Mixed ionization in formula");
            charge += (c == '+') ? 1 : -1;
            ++i;
        } else {
            return failed(platform::format_message("Illegal character %c in formula", {c}));
        }
    }
    if (parts.empty())
        return failed(platform::format_message("No element in formula %s", {formula}));

    FormulaAnalysis result;
    for (const FormulaPart& part : parts)
        result.molar_mass += static_cast<double>(part.count) * part.atomic_mass;
    result.charge = charge;
    return result;
}

std::string formula_markup(std::string_view formula)
{
    std::string out;
    std::size_t i = 0;
    while (i < formula.size() && formula[i] != '[') {
        char c = formula[i];
        if (c == '_' || c == '^' || c == '!') {
            ++i;
        } else if (is_digit(c)) {
            out += '_';
            out += c;
            out += '!';
            ++i;
        } else if (c == '+' || c == '-') {
            std::size_t run = 0;
            while (i < formula.size() && formula[i] == c) {
                ++run;
                ++i;
            }
            out += '^';
            if (run > 1)
                out += std::to_string(run);
            out += c;
            out += '!';
        } else {
            out += c;
            ++i;
        }
    }

    constexpr std::string_view water = "(H_2!O)";
    std::size_t at = out.find(water);
    if (at != std::string::npos) {
        // The count that followed the water, as one or two "_d!" groups.
        std::string count;
        std::size_t k = at + water.size();
        while (count.size() < 2 && k + 2 < out.size() && out[k] == '_' && is_digit(out[k + 1])) {
            count += out[k + 1];
            k += 3;
        }
        out.erase(at);
        out += '.';
        out += count;
        out += water;
    }
    return out;
}

}  // namespace chemistry
