#include "chemistry/reactions/equation.h"

#include <utility>

#include "chemistry/species/species.h"

namespace chemistry {

Equation::Equation(SpeciesAmounts left, SpeciesAmounts right) : left(std::move(left)), right(std::move(right)) {}

bool Equation::same_as(const Equation& other) const
{
    return left.same_as(other.left) && right.same_as(other.right);
}

bool Equation::reverse_of(const Equation& other) const
{
    return left.same_as(other.right) && right.same_as(other.left);
}

void Equation::cancel_common()
{
    for (std::size_t r = 0; r < left.count(); ++r) {
        for (std::size_t p = 0; p < right.count(); ++p) {
            if (left.species()[r] != right.species()[p])
                continue;
            double reacted = left.amount(r);
            double formed = right.amount(p);
            if (reacted < formed) {
                right.set_amount(p, formed - reacted);
                left.set_amount(r, 0.0);
            } else if (reacted == formed) {
                left.set_amount(r, 0.0);
                right.set_amount(p, 0.0);
            } else {
                left.set_amount(r, reacted - formed);
                right.set_amount(p, 0.0);
            }
        }
    }
}

std::vector<std::string> Equation::audit_keys() const
{
    std::vector<std::string> keys;
    for (const Species* s : left.species())
        keys.push_back(s->display_formula() + std::string(phase_suffix(s->phase)));
    return keys;
}

std::string Equation::text(bool formulas) const
{
    std::string result;
    if (formulas || use_formulas) {
        result = left.formula_text() + " => " + right.formula_text();
    } else {
        std::string reactants = left.name_text(false);
        std::string products = right.name_text(false);
        // Only the phase changed (water => water): the phase words tell the
        // two sides apart.
        if (reactants == products) {
            reactants = left.name_text(true);
            products = right.name_text(true);
        }
        result = reactants + " => " + products;
    }
    if (verified)
        result += " (Verified)";
    if (complete)
        result += "(Complete)";
    return result;
}

}  // namespace chemistry
