#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "apparatus/vessels/contents_table.h"
#include "apparatus/vessels/info_bar.h"
#include "apparatus/vessels/shown_reactions.h"
#include "apparatus/vessels/vessel_listing.h"
#include "apparatus_fixture.h"
#include "chemistry/mixture/standalone_hosts.h"
#include "chemistry/reactions/reaction.h"
#include "chemistry/species/species.h"
#include "chemistry/species/species_set.h"
#include "platform/clock.h"
#include "platform/text_raster.h"

namespace apparatus::test {
namespace {

using chemistry::Phase;

const chemistry::Species& species(const char* formula, Phase phase)
{
    const chemistry::Species* found = chemistry::find_species(formula, phase, false);
    EXPECT_NE(found, nullptr) << formula;
    return *found;
}

std::unique_ptr<chemistry::Equation> equation(const chemistry::Species& reactant, const chemistry::Species& product,
                                              double mass)
{
    chemistry::SpeciesAmounts left;
    left.add(1.0, &reactant);
    chemistry::SpeciesAmounts right;
    right.add(1.0, &product);
    auto made = std::make_unique<chemistry::Equation>(left, right);
    made->mass = mass;
    return made;
}

class VesselInfo : public ApparatusLab {
protected:
    void SetUp() override
    {
        platform::set_clock(&clock);
        reset_info_bar_lines();
        info_bar_state.last_equation_clock = 0;
        info_bar_state.drawn_text.clear();
    }
    void TearDown() override { platform::set_clock(nullptr); }

    // A list of the entries (species, amount in mol) in order.
    chemistry::SpeciesList list_of(const std::vector<std::pair<const chemistry::Species*, double>>& entries)
    {
        chemistry::SpeciesList list(host, chemistry::ListTime::before_step, chemistry::ListKind::molecular, nullptr,
                                    nullptr);
        for (const auto& [listed, amount] : entries) {
            chemistry::StuffComponent entry;
            entry.species = listed;
            double left = amount;
            list.add(chemistry::ListedSpecies(entry, left, chemistry::ListTime::before_step));
        }
        return list;
    }

    const chemistry::Species& ice = species("H2O", Phase::solid_compound);
    const chemistry::Species& water = species("H2O", Phase::liquid);
    const chemistry::Species& steam = species("H2O", Phase::gas);
    platform::ManualClock clock{10000};
    chemistry::StandaloneVessel host{100.0, 0.0, 298.0};
};

TEST_F(VesselInfo, TheReactionsUnderWayAreShownAndTheStrongestStaysMarkedWhenAllStop)
{
    Vessel& beaker = place("beaker_250");
    session->scene().hooks().flags().equation_view = kernel::EquationView::symbolic;
    beaker.candidate_reactions[kernel::molecular].push_back(equation(ice, water, 1.0));
    beaker.candidate_reactions[kernel::molecular].push_back(equation(water, steam, 2.0));
    EXPECT_EQ(beaker.sync_reactions(kernel::molecular), 1);
    beaker.show_equations(kernel::molecular);
    const std::string melting = equation(ice, water, 0)->text(true);
    EXPECT_EQ(info_bar_state.drawn_text, "(Main reaction) " + melting);
    EXPECT_EQ(beaker.equations_text, melting);
    EXPECT_EQ(kernel::equations_shown_in_tick, 1);

    beaker.candidate_reactions[kernel::molecular].clear();
    EXPECT_EQ(beaker.sync_reactions(kernel::molecular), 1);
    ASSERT_TRUE(is_single_marked(beaker.shown_reactions[kernel::molecular]));
    const std::string boiling = equation(water, steam, 0)->text(true);
    EXPECT_EQ(beaker.shown_reactions[kernel::molecular].front()->equation.text(true), boiling);
    beaker.show_equations(kernel::molecular);
    EXPECT_EQ(beaker.equations_text, " " + boiling);

    // Still nothing: the marked entry stays; the same reaction again replaces it.
    EXPECT_EQ(beaker.sync_reactions(kernel::molecular), 1);
    beaker.candidate_reactions[kernel::molecular].push_back(equation(water, steam, 0.5));
    beaker.sync_reactions(kernel::molecular);
    ASSERT_EQ(beaker.shown_reactions[kernel::molecular].size(), 1u);
    EXPECT_EQ(beaker.shown_reactions[kernel::molecular].front()->mark, 0);

    beaker.candidate_reactions[kernel::molecular].clear();
    beaker.shown_reactions[kernel::molecular].clear();
    EXPECT_EQ(beaker.sync_reactions(kernel::molecular), 0);
}

TEST_F(VesselInfo, DuplicatesAndReversesLeaveThePanelsList)
{
    ShownReactions list;
    for (const auto& made : {equation(ice, water, 1), equation(ice, water, 1), equation(water, ice, 1),
                             equation(water, steam, 1)})
        list.push_back(std::make_unique<ShownReaction>(ShownReaction{*made, 1.0, 0}));
    remove_duplicate_reactions(list);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_TRUE(list.front()->equation.same_as(*equation(water, steam, 0)));
}

TEST_F(VesselInfo, LongLinesGiveWayToTheirMessages)
{
    Vessel& beaker = place("beaker_250");
    struct Case {
        std::size_t length;
        bool shown;
    };
    for (const Case c : {Case{100, true}, Case{101, false}}) {
        const std::string text(c.length, 'x');
        beaker.show_contents(text);
        EXPECT_EQ(info_bar_state.drawn_text == text, c.shown) << c.length;
    }
    EXPECT_EQ(info_bar_state.drawn_text, "Not enough space to display contents. Look in the drop-down panel");
    for (const Case c : {Case{101, true}, Case{102, false}})
        EXPECT_EQ(fit_equation_line(std::string(c.length, 'x')) == std::string(c.length, 'x'), c.shown) << c.length;
    EXPECT_EQ(fit_equation_line(std::string(102, 'x')),
              "Not enough space to display the equation, or too many equations. Look in the drop-down panel.");
}

TEST_F(VesselInfo, AContentsLineWaitsFourHundredMillisecondsAfterAnEquation)
{
    Vessel& beaker = place("beaker_250");
    beaker.show_equations(kernel::molecular);
    clock.advance(399);
    beaker.show_contents("H_2!O");
    EXPECT_EQ(info_bar_state.drawn_text, "");
    clock.advance(1);
    beaker.show_contents("H_2!O");
    EXPECT_EQ(info_bar_state.drawn_text, "H_2!O");
}

TEST_F(VesselInfo, TwoLinesOfferedInTurnLeaveTheFirstShown)
{
    EXPECT_EQ(choose_info_line("first", false), "first");
    for (int tick = 0; tick < 50; ++tick) {
        EXPECT_FALSE(choose_info_line("second", false).has_value()) << tick;
        EXPECT_FALSE(choose_info_line("first", false).has_value()) << tick;
    }
    // Offered again and again, a new line wins; forced, any line is drawn.
    std::optional<std::string> drawn;
    for (int tick = 0; tick < 5 && !drawn; ++tick)
        drawn = choose_info_line("second", false);
    EXPECT_EQ(drawn, "second");
    EXPECT_EQ(choose_info_line("third", true), "third");
    EXPECT_EQ(info_bar_state.shown_text, "second");
}

TEST_F(VesselInfo, TheLineIsLaidOutFromTheBarsLeftInItsFonts)
{
    const std::vector<InfoLineSegment> runs = layout_info_line("H_2!O");
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].text, "H");
    EXPECT_EQ(runs[0].x, 67 + 3);
    EXPECT_EQ(runs[0].y, 5 + 2);
    EXPECT_EQ(runs[1].style, kernel::RichTextStyle::subscript);
    EXPECT_EQ(runs[1].x, runs[0].x + platform::label_fonts.normal.measure("H").cx + 1);
    EXPECT_EQ(runs[1].y, 5 + 7);
    EXPECT_EQ(runs[2].x, runs[1].x + platform::label_fonts.small.measure("2").cx + 1);
    EXPECT_EQ(runs[2].y, 5 + 2);
}

TEST_F(VesselInfo, TheContentsLineNamesTheFirstThirtyEntriesLargestFirst)
{
    const auto table = chemistry::species_table();
    std::vector<std::pair<const chemistry::Species*, double>> entries;
    for (std::size_t i = 0; entries.size() < 30; ++i)
        if (table[i]->display_formula() != "Ag")
            entries.emplace_back(table[i].get(), 0.001);
    entries.emplace_back(&species("Ag", Phase::solid), 100.0);
    const std::string line = contents_line(list_of(entries), true);
    EXPECT_EQ(line.find("Ag , "), std::string::npos) << line;
    EXPECT_EQ(line.rfind(entries.front().first->display_formula(), 0), 0u) << line;

    const std::string ordered =
        contents_line(list_of({{&ice, 0.5}, {&water, 1.0}, {&steam, 0.5}, {&water, 2.0}}), false);
    EXPECT_EQ(ordered, water.name + " , " + ice.name + " , " + steam.name);
}

TEST_F(VesselInfo, TheTableKeepsThirtyTwoRowsAndAddsARepeatedSpeciesIntoItsRow)
{
    const auto table = chemistry::species_table();
    std::vector<std::pair<const chemistry::Species*, double>> entries;
    for (std::size_t i = 0; entries.size() < 33; ++i)
        if (table[i]->phase != Phase::gas && table[i]->molar_mass > 0.0)
            entries.emplace_back(table[i].get(), 0.1);
    entries.emplace_back(entries.front().first, 0.2);
    const std::vector<ContentsRow> rows = contents_rows(list_of(entries), true, 298.0);
    ASSERT_EQ(rows.size(), 32u);
    EXPECT_NEAR(rows.front().amount, 0.3, 1e-12);
    EXPECT_NEAR(rows.front().mass, 0.3 * entries.front().first->molar_mass, 1e-9);
    for (const ContentsRow& row : rows)
        EXPECT_EQ(row.gas_fraction, 0.0);
    EXPECT_NE(rows.back().name, listed_name(*list_of({entries[32]}).item(0), true));
}

TEST_F(VesselInfo, TheMainReactionIsWrittenTermByTerm)
{
    Vessel& beaker = place("beaker_250");
    const chemistry::Species* hydrogen = &species("H2", Phase::gas);
    const chemistry::Species* oxygen = &species("O2", Phase::gas);
    const chemistry::Species* formed = &water;
    const std::vector<const chemistry::Species*> left{hydrogen, oxygen};
    const std::vector<const chemistry::Species*> right{formed};
    struct Written : chemistry::Reaction {};
    Written reaction;
    reaction.reactants = std::make_unique<chemistry::SpeciesSet>(left, std::vector<int>{2, 1});
    reaction.products = std::make_unique<chemistry::SpeciesSet>(right, std::vector<int>{2});
    beaker.set_equation(reaction, 0.25);
    EXPECT_EQ(beaker.equation, "2H_2!+O_2!=>2H_2!O");
    EXPECT_EQ(beaker.reactant_count, 2);
    EXPECT_EQ(beaker.product_count, 1);
    EXPECT_EQ(beaker.reactant_coefficients, (std::vector<int>{2, 1}));
    EXPECT_EQ(beaker.product_phases, (std::vector<int>{static_cast<int>(Phase::liquid)}));
    EXPECT_EQ(beaker.largest_step(), 0.25);
}

}  // namespace
}  // namespace apparatus::test
