// What the information bar and the drop-down panel show of a vessel.

#include <cstddef>
#include <utility>

#include "apparatus/vessels/info_bar.h"
#include "apparatus/vessels/vessel.h"
#include "apparatus/vessels/vessel_listing.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/reactions/reaction.h"
#include "chemistry/species/species_set.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"
#include "platform/clock.h"

namespace apparatus {

namespace {

// A contents line waits this long after an equation line (ms).
constexpr std::int64_t contents_delay = 400;

std::size_t index_of(kernel::ListingKind kind)
{
    return static_cast<std::size_t>(kind);
}

kernel::UiHooks& hooks_of(const Vessel& vessel)
{
    kernel::VariableThings* lab = kernel::laboratory_of(vessel);
    return lab ? lab->hooks() : kernel::null_ui_hooks();
}

void side_terms(const chemistry::SpeciesSet& side, std::string& text, std::vector<std::string>& names,
                std::vector<int>& phases, std::vector<int>& coefficients)
{
    names.clear();
    phases.clear();
    coefficients.clear();
    const auto species = side.species();
    const auto counts = side.coefficients();
    for (std::size_t i = 0; i < species.size(); ++i) {
        const int coefficient = i < counts.size() ? counts[i] : 1;
        if (i > 0)
            text += '+';
        if (coefficient > 1)
            text += std::to_string(coefficient);
        const std::string formula = species[i]->display_formula();
        text += formula;
        names.push_back(formula);
        phases.push_back(static_cast<int>(species[i]->phase));
        coefficients.push_back(coefficient);
    }
}

}  // namespace

const chemistry::SpeciesList* species_list_of(const kernel::SpeciesListing* listing)
{
    const auto* listed = dynamic_cast<const VesselListing*>(listing);
    return listed ? &listed->list : nullptr;
}

const chemistry::SpeciesList* Vessel::previous_species_list(chemistry::ListKind kind) const
{
    return species_list_of(before_lists[kind == chemistry::ListKind::ionic ? kernel::ionic : kernel::molecular].get());
}

bool Vessel::shows_formulas() const
{
    return hooks_of(*this).flags().equation_view != kernel::EquationView::verbose;
}

void Vessel::reset_equation_text()
{
    equation.clear();
    main_reaction_strength = 0.0;
}

int Vessel::sync_reactions(kernel::ListingKind kind)
{
    return apparatus::sync_reactions(candidate_reactions[index_of(kind)], shown_reactions[index_of(kind)]);
}

bool Vessel::has_shown_reactions(kernel::ListingKind kind) const
{
    return !shown_reactions[index_of(kind)].empty();
}

void Vessel::show_equations(kernel::ListingKind kind)
{
    info_bar_state.last_equation_clock = platform::millisecond_clock();
    EquationLines lines = compose_equation_lines(shown_reactions[index_of(kind)], shows_formulas());
    lines.line = fit_equation_line(std::move(lines.line));
    equations_text = lines.all;
    if (!lines.walked)
        return;
    kernel::equations_shown_in_tick = 1;
    if (!lines.line.empty())
        draw_info_line(lines.line, false);
}

void Vessel::show_contents(std::string_view text)
{
    if (platform::millisecond_clock() - info_bar_state.last_equation_clock < contents_delay)
        return;
    draw_info_line(fit_contents_line(text), true);
}

std::string Vessel::list_contents(const kernel::SpeciesListing& listing) const
{
    const chemistry::SpeciesList* list = species_list_of(&listing);
    return list ? contents_line(*list, shows_formulas()) : std::string();
}

void Vessel::empty_shown_lists()
{
    for (ShownReactions& list : shown_reactions)
        list.clear();
}

void Vessel::set_equation(const chemistry::Reaction& reaction, double step)
{
    main_reaction_strength = step;
    equation.clear();
    side_terms(*reaction.reactants, equation, reactant_names, reactant_phases, reactant_coefficients);
    equation += "=>";
    side_terms(*reaction.products, equation, product_names, product_phases, product_coefficients);
    reactant_count = static_cast<std::int32_t>(reactant_names.size());
    product_count = static_cast<std::int32_t>(product_names.size());
}

void Vessel::draw_info_line(std::string_view text, bool force)
{
    if (!(flags & kernel::body_shows_contents)) {
        clear_info_bar();
        return;
    }
    const std::optional<std::string> line = choose_info_line(text, force);
    if (!line)
        return;
    info_bar_state.drawn_text = *line;
    hooks_of(*this).set_info_text(*line);
}

void Vessel::clear_info_bar()
{
    hooks_of(*this).clear_info_bar();
}

int Vessel::fill_contents_table(const chemistry::SpeciesList* list)
{
    table_source = list;
    table_rows.clear();
    if (!list)
        return 0;
    const chemistry::Stuff* liquid = give_liquid_stuff();
    const chemistry::Stuff* gas_mixture = gas ? gas->give_stuff() : nullptr;
    const double temperature = liquid ? liquid->temperature() : gas_mixture ? gas_mixture->temperature() : 300.0;
    table_rows = contents_rows(*list, shows_formulas(), temperature);
    return static_cast<int>(table_rows.size());
}

}  // namespace apparatus
