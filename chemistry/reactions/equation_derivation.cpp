#include "chemistry/reactions/equation_derivation.h"

#include <algorithm>
#include <cmath>

#include "chemistry/database/chem_audit.h"
#include "chemistry/reactions/reaction.h"
#include "chemistry/species/species.h"
#include "chemistry/species/species_list.h"
#include "chemistry/mixture/stuff.h"

namespace chemistry {

namespace {

// An equation for less reacting mass than this is not shown.
constexpr double shown_mass = 1e-7;
// g by which the two sides of a salt equation may differ; more means the
// pairing took the wrong partners.
constexpr double balance_tolerance = 0.1;
// Share of all the equations' extents or masses below which one is dropped,
// and the floors for each.
constexpr double negligible_share = 0.001;
constexpr double negligible_extent = 1e-5;
constexpr double negligible_mass = 1e-4;
// A fractional part up to this counts as whole.
constexpr double whole_tolerance = 1e-4;
// No displayed coefficient needs more rounds or a larger factor than these;
// beyond them the amounts are not whole in any useful way.
constexpr int max_whole_rounds = 8;
constexpr double max_whole_factor = 1000.0;

double fraction(double v)
{
    return v - std::floor(v);
}

// How far the worst amount is from a whole number.
double distance_from_whole(const std::vector<double>& values)
{
    double worst = 0.0;
    for (double v : values)
        worst = std::max(worst, std::abs(v - std::round(v)));
    return worst;
}

class Derivation {
public:
    Derivation(const SpeciesList& after, const SpeciesList& before, std::vector<Equation>& equations,
               const DerivationFlags& flags, const Stuff* liquid)
        : after_(after), before_(before), equations_(equations), flags_(flags), liquid_(liquid)
    {
    }

    void derive(Stuff& mixture, bool is_liquid)
    {
        mixture.report_cursor = 0;
        double amount = 0.0;
        while (const Reaction* reaction = mixture.next_reaction_report(amount))
            derive(*reaction, amount, is_liquid);
    }

private:
    void derive(const Reaction& reaction, double amount, bool is_liquid)
    {
        SpeciesAmounts left(*reaction.reactants);
        SpeciesAmounts right(*reaction.products);
        // The mixture reports the grams of its reactants that reacted, not an
        // extent: scaling that by a molar mass again ranked a light gas
        // dissolving above the reaction that really ran.
        double reactant_mass = left.total_mass();
        double moles = reactant_mass > 0.0 ? amount / reactant_mass : 0.0;
        double mass = amount;
        bool charged = left.positive_charge() != 0 || left.negative_charge() != 0 || right.positive_charge() != 0 ||
                       right.negative_charge() != 0;
        if ((flags_.ionic || !charged) && mass > shown_mass && left.count() > 0 && right.count() > 0) {
            add(std::move(left), std::move(right), amount, mass, flags_.ionic);
            return;
        }

        auto counter_ion = [&](int sign) {
            return liquid_ ? liquid_->strongest_counter_ion(sign, *reaction.reactants, *reaction.products) : nullptr;
        };
        std::int32_t t = left.total_charge();
        if (t != 0) {
            const Species* ion = counter_ion(t > 0 ? 1 : -1);
            if (!ion)
                return;
            double n = -static_cast<double>(t) / ion->charge;
            left.add(n, ion);
            right.add(n, ion);
            pair(left, right, amount, moles, is_liquid);
            return;
        }

        // Ions take part on a neutral side: the strongest anion and cation of
        // the liquid stand by to turn both sides into salts.
        const Species* anion = counter_ion(1);
        const Species* cation = counter_ion(-1);
        auto with_counter_ions = [&](SpeciesAmounts side) {
            double positive = std::max(left.positive_charge(), right.positive_charge());
            double negative = std::max(left.negative_charge(), right.negative_charge());
            side.add(positive / std::abs(anion->charge), anion);
            side.add(negative / cation->charge, cation);
            return side;
        };
        bool counter_ions = anion && cation;
        if (is_liquid) {
            // Twice: as the sides stand, then as salts of the counter ions
            // (or as they stand again when one is missing).
            pair(left, right, amount, moles, true);
            if (counter_ions)
                pair(with_counter_ions(left), with_counter_ions(right), amount, moles, true);
            else
                pair(left, right, amount, moles, true);
            return;
        }
        if (left.positive_charge() > 0 || right.positive_charge() > 0) {
            if (counter_ions)
                pair(with_counter_ions(left), with_counter_ions(right), amount, moles, false);
            return;
        }
        pair(left, right, amount, moles, false);
    }

    // Every way of writing the sides as salts whose salts the lists show
    // before and after the step.
    void pair(const SpeciesAmounts& left, const SpeciesAmounts& right, double amount, double moles, bool is_liquid)
    {
        std::vector<SpeciesAmounts> rights = right.pair_ions();
        for (const SpeciesAmounts& left_salts : left.pair_ions()) {
            if (!left_salts.all_listed(before_))
                continue;
            for (const SpeciesAmounts& right_salts : rights) {
                if (!right_salts.all_listed(after_))
                    continue;
                SpeciesAmounts l = left_salts;
                SpeciesAmounts r = right_salts;
                if (!flags_.ionic)
                    whole_coefficients(l, r);
                if (!is_liquid && l.equal_formulas(r))
                    continue;
                double mass = l.total_mass() * moles;
                if (!(mass > shown_mass) || l.count() == 0 || r.count() == 0)
                    continue;
                if (is_liquid && std::abs(l.total_mass() - r.total_mass()) > balance_tolerance)
                    continue;
                add(std::move(l), std::move(r), amount, mass, false);
            }
        }
    }

    void add(SpeciesAmounts left, SpeciesAmounts right, double amount, double mass, bool use_formulas)
    {
        Equation equation(std::move(left), std::move(right));
        equation.use_formulas = use_formulas;
        equation.extent = amount;
        equation.mass = mass;
        equation.cancel_common();
        // Sides that read the same show nothing happening: a weak acid's
        // ionisation written as the salt of its own ions is the acid again.
        if (equation.left.formula_text() == equation.right.formula_text())
            return;
        if (flags_.show_verification && chem_audit)
            equation.verified = chem_audit->is_audited(equation.audit_keys(), flags_.heated, flags_.aqueous);
        equations_.push_back(std::move(equation));
    }

    const SpeciesList& after_;
    const SpeciesList& before_;
    std::vector<Equation>& equations_;
    const DerivationFlags& flags_;
    const Stuff* liquid_;
};

// Ascending by extent or mass, so the main reaction comes last; then the
// negligible ones go.
void sort_and_prune(std::vector<Equation>& equations, bool order_by_moles)
{
    auto key = [order_by_moles](const Equation& e) { return order_by_moles ? e.extent : e.mass; };
    std::stable_sort(equations.begin(), equations.end(),
                     [&key](const Equation& a, const Equation& b) { return key(a) < key(b); });
    double sum = 0.0;
    for (const Equation& e : equations)
        sum += key(e);
    double floor = order_by_moles ? negligible_extent : negligible_mass;
    std::erase_if(equations, [&](const Equation& e) { return key(e) < negligible_share * sum || key(e) < floor; });
}

}  // namespace

void derive_equations(const SpeciesList& after, const SpeciesList& before, std::vector<Equation>& equations,
                      const DerivationFlags& flags, Stuff* liquid, Stuff* gas)
{
    Derivation derivation(after, before, equations, flags, liquid);
    if (liquid)
        derivation.derive(*liquid, true);
    if (gas)
        derivation.derive(*gas, false);
    sort_and_prune(equations, flags.order_by_moles);
}

void whole_coefficients(SpeciesAmounts& left, SpeciesAmounts& right)
{
    std::vector<double> values(left.amounts().begin(), left.amounts().end());
    values.insert(values.end(), right.amounts().begin(), right.amounts().end());

    double factor = 1.0;
    double best_factor = 1.0;
    double best_distance = distance_from_whole(values);
    for (int round = 0; round < max_whole_rounds; ++round) {
        double smallest = 1.0;
        for (double v : values)
            if (fraction(v) > whole_tolerance)
                smallest = std::min(smallest, fraction(v));
        if (smallest == 1.0) {
            best_factor = factor;
            break;
        }
        factor /= smallest;
        if (factor > max_whole_factor)
            break;
        for (double& v : values)
            v /= smallest;
        double distance = distance_from_whole(values);
        if (distance < best_distance) {
            best_distance = distance;
            best_factor = factor;
        }
    }
    for (std::size_t i = 0; i < left.count(); ++i)
        left.set_amount(i, left.amount(i) * best_factor);
    for (std::size_t i = 0; i < right.count(); ++i)
        right.set_amount(i, right.amount(i) * best_factor);
}

}  // namespace chemistry
