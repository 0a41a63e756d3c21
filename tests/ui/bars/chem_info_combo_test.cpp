#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include <QAction>

#include "apparatus/services/lab_services.h"
#include "apparatus/vessels/info_bar.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/constants.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "lab_window_fixture.h"
#include "ui/bars/chem_info_combo.h"
#include "ui/bars/main_toolbar.h"
#include "ui/commands/document_commands.h"

namespace {

using test_support::place;

class ChemInfo : public test_support::LabWindowFixture {
protected:
    ChemInfo() : beaker(dynamic_cast<apparatus::Vessel&>(place(document(), "beaker_250", 300, 400))) {}

    void fill(const std::string& species)
    {
        const std::string block = "SChem\n=Temp 25\n=Spec H2O[l] 100\n" + species + "EChem\nEnd\n";
        chemistry::DataFile in(chemistry::DataSource::in_memory("test", block), chemistry::DataFile::Mode::strict);
        in.read_identifier();
        beaker.add_stuff(std::make_unique<chemistry::Stuff>(in, 0.0), 0);
    }
    ui::CEzoDoc& document() const { return *ui::current_document; }
    ui::ChemInfoCombo& combo() const { return main_frame().info_bar().chem_info_combo(); }
    std::string closed_text() const
    {
        std::string text;
        for (const ui::PanelRun& run : combo().closed_field_runs())
            text += run.text;
        return text;
    }
    // The panel's texts on the line of the one that reads `anchor`.
    std::vector<ui::PanelText> line_of(const std::string& anchor) const
    {
        const auto& texts = combo().panel_layout().texts;
        auto found = std::find_if(texts.begin(), texts.end(), [&](const auto& t) { return t.text == anchor; });
        EXPECT_NE(found, texts.end()) << anchor;
        std::vector<ui::PanelText> line;
        if (found != texts.end())
            std::copy_if(texts.begin(), texts.end(), std::back_inserter(line),
                         [&](const auto& t) { return t.y == found->y; });
        return line;
    }

    // The chemistry's species lists, which the panel's tables read.
    apparatus::ApparatusInstallation installation;
    apparatus::Vessel& beaker;
};

TEST_F(ChemInfo, DroppingDownPausesTheSimulationAndClosingResetsTheBar)
{
    run_ticks(2);
    const auto time = document().scheduler()->time;
    apparatus::info_bar_state.shown_line = 2;
    combo().showPopup();
    ASSERT_TRUE(combo().panel_open());
    EXPECT_TRUE(document().flags().pause_mask & kernel::pause_dialog);
    run_ticks(5);
    EXPECT_EQ(document().scheduler()->time, time);
    combo().hidePopup();
    EXPECT_FALSE(document().flags().pause_mask & kernel::pause_dialog);
    EXPECT_EQ(apparatus::info_bar_state.shown_line, -1);
    run_ticks(1);
    EXPECT_GT(document().scheduler()->time, time);
}

TEST_F(ChemInfo, ClosingBringsTheMainToolbarsButtonsUpToDate)
{
    const QAction* pause = main_frame().toolbar().command(ui::DocumentCommands::pause_id);
    ASSERT_NE(pause, nullptr);
    combo().showPopup();
    main_frame().commands().update();
    ASSERT_TRUE(pause->isChecked());
    // At once, not at the next idle moment.
    combo().hidePopup();
    EXPECT_FALSE(pause->isChecked());
}

TEST_F(ChemInfo, TheClosedFieldShowsTheMarkedVesselsEquationWhileItFits)
{
    document().flags().marked_vessel = &beaker;
    beaker.equations_text = std::string(71, 'x');
    EXPECT_EQ(closed_text(), std::string(71, 'x'));
    beaker.equations_text = std::string(72, 'x');
    EXPECT_EQ(closed_text(), "Insufficent space to display equation; please look in the drop down panel");
    document().flags().marked_vessel = nullptr;
}

TEST_F(ChemInfo, ASelectedBeakerIsListedButNotShownInTheClosedField)
{
    fill("");
    document().scene()->set_framed_body(&beaker);
    run_ticks(2);
    beaker.equations_text = "H_2!O(l) => H_2!O(g)";
    EXPECT_EQ(closed_text(), "");
    document().flags().equation_view = kernel::EquationView::symbolic;
    combo().showPopup();
    EXPECT_FALSE(line_of("Liquids").empty());
    EXPECT_FALSE(line_of("H_2!O").empty());
    combo().hidePopup();
}

TEST_F(ChemInfo, ColumnsStandAtTheirOffsetsWithTheirUnits)
{
    fill("=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n");
    document().scene()->set_framed_body(&beaker);
    document().options.dissolved_display = 1 | 2 | 4 | 8;
    document().options.gases_display = 1 | 2;
    run_ticks(2);
    combo().showPopup();
    const auto dissolved = line_of("Dissolved Chemicals");
    ASSERT_EQ(dissolved.size(), 4u);
    EXPECT_EQ(dissolved[1].x, 8 + 300);
    EXPECT_EQ(dissolved[1].text, "Mass (g)");
    EXPECT_EQ(dissolved[2].x, 8 + 400);
    EXPECT_EQ(dissolved[2].text.rfind("Conc.", 0), 0u);
    EXPECT_EQ(dissolved[3].x, 8 + 500);
    EXPECT_EQ(dissolved[3].text, "Moles");
    combo().hidePopup();
}

TEST_F(ChemInfo, AGasSectionWithOnlyPercentVolumeHasOneColumn)
{
    fill("");
    ASSERT_NE(beaker.create_gas(), nullptr);
    document().options.gases_display = 1 | 2;
    document().scene()->set_framed_body(&beaker);
    run_ticks(2);
    combo().showPopup();
    const auto gases = line_of("Gases");
    ASSERT_EQ(gases.size(), 2u);
    EXPECT_EQ(gases[1].x, 8 + 300);
    EXPECT_EQ(gases[1].text, "% Volume");
    combo().hidePopup();
}

TEST_F(ChemInfo, ValuesTooSmallForTheirDecimalsReadTrace)
{
    EXPECT_EQ(ui::panel_value(0.004, 2), "Trace");
    EXPECT_EQ(ui::panel_value(0.005, 2), "0.01");
    EXPECT_EQ(ui::panel_value(12.345, 0), "12");
}

TEST_F(ChemInfo, AnUndefinedPhReadsADash)
{
    fill("");
    document().scene()->set_framed_body(&beaker);
    document().options.show_physical_properties = 1;
    run_ticks(1);
    const_cast<chemistry::Stuff*>(beaker.give_liquid_stuff())->ph = chemistry::undefined_ph;
    combo().showPopup();
    const auto ph = line_of("pH");
    ASSERT_EQ(ph.size(), 2u);
    EXPECT_EQ(ph[1].text, "-");
    combo().hidePopup();
}

}  // namespace
