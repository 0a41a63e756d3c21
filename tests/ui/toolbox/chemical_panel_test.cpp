#include <string>
#include <vector>

#include <QBuffer>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QMovie>

#include <gtest/gtest.h>

#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "dialog_driver.h"
#include "lab_window_fixture.h"
#include "platform/resources.h"
#include "ui/dialogs/select_animation_dlg.h"
#include "ui/toolbox/chemical_panel.h"

namespace {

using chemistry::Phase;
using test_support::place;

constexpr int liquid = static_cast<int>(Phase::liquid);
constexpr int gas = static_cast<int>(Phase::gas);
constexpr int ice = static_cast<int>(Phase::solid_compound);
constexpr int solid = static_cast<int>(Phase::solid);
constexpr int dissolved = static_cast<int>(Phase::aqueous);

class ChemicalPanelTest : public test_support::LabWindowFixture {
protected:
    ChemicalPanelTest() { panel.create_panel(&main_frame()); }

    apparatus::Vessel& beaker(bool with_water)
    {
        auto& vessel = dynamic_cast<apparatus::Vessel&>(place(*ui::current_document, "beaker_250", 300, 400));
        if (with_water) {
            chemistry::DataFile in(
                chemistry::DataSource::in_memory("test", "SChem\n=Temp 25\n=Spec H2O[l] 100\nEChem\nEnd\n"),
                chemistry::DataFile::Mode::strict);
            in.read_identifier();
            vessel.add_stuff(std::make_unique<chemistry::Stuff>(in, 0.0), 0);
            vessel.create_gas();
        }
        return vessel;
    }
    // The main reaction as the chemistry pass writes it on the vessel.
    static void react(apparatus::Vessel& vessel, std::vector<std::pair<std::string, int>> reactants,
                      std::pair<std::string, int> product)
    {
        vessel.equation = "written";
        vessel.reactant_names.clear();
        vessel.reactant_phases.clear();
        for (const auto& [name, phase] : reactants) {
            vessel.reactant_names.push_back(name);
            vessel.reactant_phases.push_back(phase);
        }
        vessel.product_names = {product.first};
        vessel.product_phases = {product.second};
        vessel.reactant_count = static_cast<int>(reactants.size());
        vessel.product_count = 1;
    }
    std::string drawn_keys() const
    {
        std::string text;
        for (const ui::PanelRun& run : panel.key_runs())
            text += run.text;
        return text;
    }

    ui::ChemicalPanel panel;
};

TEST_F(ChemicalPanelTest, EveryClipLoopsThroughSeveralFramesAndEveryKeyPictureLoads)
{
    for (const char* name : {"AVIBOIL", "AVICONDSE", "AVIFREEZE", "AVIGAS", "AVILIQUID", "AVIMELT", "AVISOLID"}) {
        const auto clip = platform::find_resource("AVI", name);
        ASSERT_TRUE(clip) << name;
        QByteArray bytes(reinterpret_cast<const char*>(clip->data()), static_cast<qsizetype>(clip->size()));
        QBuffer buffer(&bytes);
        QMovie movie(&buffer, "GIF");
        ASSERT_TRUE(movie.isValid()) << name;
        EXPECT_GT(movie.frameCount(), 2) << name;
        EXPECT_EQ(movie.loopCount(), -1) << name;
        ASSERT_TRUE(movie.jumpToFrame(0));
        EXPECT_EQ(movie.currentImage().size(), QSize(180, 180)) << name;
    }
    for (const char* name : {"NONE", "SOLID", "GAS", "LIQUID", "FREEZE", "MELT", "BOIL", "CONDSE", "PRECIP"}) {
        const auto picture = platform::find_resource("KMFDIB", std::string("KEY") + name);
        ASSERT_TRUE(picture) << name;
        QImage image;
        EXPECT_TRUE(image.loadFromData(reinterpret_cast<const uchar*>(picture->data()),
                                       static_cast<int>(picture->size()), "BMP"))
            << name;
    }
}

TEST_F(ChemicalPanelTest, TheAnimationFollowsWhatHappensInTheVessel)
{
    EXPECT_EQ(panel.choose_animation(nullptr), 208);
    EXPECT_EQ(panel.choose_animation(&beaker(false)), 207);
    apparatus::Vessel& water = beaker(true);
    EXPECT_EQ(panel.choose_animation(&water), 209);
    EXPECT_EQ(panel.key_texts[0], "H_2!O");

    struct Case {
        std::vector<std::pair<std::string, int>> reactants;
        std::pair<std::string, int> product;
        int id;
    };
    const std::vector<Case> cases = {
        {{{"H_2!O", ice}}, {"H_2!O", liquid}, 211},
        {{{"H_2!O", liquid}}, {"H_2!O", ice}, 210},
        {{{"H_2!O", liquid}}, {"H_2!O", gas}, 212},
        {{{"H_2!O", gas}}, {"H_2!O", liquid}, 213},
        {{{"AgNO_3!", dissolved}, {"NaCl", dissolved}}, {"AgCl", ice}, 214},
        {{{"Mg", solid}, {"HCl", dissolved}}, {"MgCl_2!", dissolved}, 208},
    };
    for (const Case& c : cases) {
        react(water, c.reactants, c.product);
        EXPECT_EQ(panel.choose_animation(&water), c.id) << c.product.first;
    }
    EXPECT_EQ(panel.key_texts[0], "MgCl_2!");
}

// The room air's carbon dioxide seeping into the water is no reaction the
// vessel is seen to do: water and salt water keep their liquid's animation
// tick after tick, and a precipitate shows its own while it forms.
TEST_F(ChemicalPanelTest, TheRoomAirSeepingInIsNotTheVesselsReaction)
{
    const struct {
        const char* label;
        // Solutions poured into the water one after the other.
        std::vector<const char*> poured;
        int forming, after;
    } cases[] = {
        {"water", {}, 209, 209},
        {"salt water", {"=Spec H2O[l] 20\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n"}, 209, 209},
        {"silver chloride",
         {"=Spec H2O[l] 20\n=Spec Na+[aq] 0.1\n=Spec Cl-[aq] 0.1\n", "=Spec H2O[l] 20\n=Spec Ag+[aq] 0.1\n=Spec NO3-[aq] 0.1\n"},
         214,
         209},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        apparatus::Vessel& water = beaker(true);
        for (const char* solution : c.poured) {
            chemistry::DataFile in(
                chemistry::DataSource::in_memory("test", std::string("SChem\n=Temp 25\n") + solution + "EChem\nEnd\n"),
                chemistry::DataFile::Mode::strict);
            in.read_identifier();
            water.add_stuff(std::make_unique<chemistry::Stuff>(in, 0.0), 0);
        }
        document().scene()->set_framed_body(&water);
        run_ticks(1);
        EXPECT_EQ(panel.choose_animation(&water), c.forming) << water.equation;
        run_ticks(100);
        EXPECT_EQ(panel.choose_animation(&water), c.after) << water.equation;
        document().scene()->set_framed_body(nullptr);
    }
}

TEST_F(ChemicalPanelTest, APrecipitationDrawsOneOfItsThreeKeysAndPlaysNoClip)
{
    apparatus::Vessel& water = beaker(true);
    react(water, {{"AgNO_3!", dissolved}, {"NaCl", dissolved}}, {"AgCl", ice});
    panel.update_from(&water);
    EXPECT_EQ(panel.current_animation, 214);
    EXPECT_EQ(panel.key_texts[1], "NaCl");
    EXPECT_EQ(panel.key_texts[2], "AgCl");
    EXPECT_EQ(panel.title()->text().toStdString(), "Precipitation");
    EXPECT_EQ(panel.key_count, 1);
    EXPECT_EQ(drawn_keys(), "AgNO3");
    EXPECT_EQ(panel.movie(), nullptr);
}

TEST_F(ChemicalPanelTest, ADoubleClickedChoiceStaysUntilTheVesselsOwnChoiceChanges)
{
    apparatus::Vessel& water = beaker(true);
    panel.update_from(&water);
    EXPECT_EQ(panel.title()->text().toStdString(), "Liquid");
    test_support::when_shown<ui::CSelectAnimationDlg>([](ui::CSelectAnimationDlg& dialog) {
        dialog.list().setCurrentIndex(3);
        dialog.accept();
    });
    panel.double_click();
    EXPECT_EQ(panel.chosen_index, 3);
    EXPECT_EQ(panel.title()->text().toStdString(), "Gas");
    ASSERT_NE(panel.movie(), nullptr);
    EXPECT_EQ(panel.movie()->state(), QMovie::Running);
    EXPECT_FALSE(panel.key_picture()->pixmap().isNull());
    EXPECT_EQ(drawn_keys(), "Molecule");
    panel.update_from(&water);
    EXPECT_EQ(panel.title()->text().toStdString(), "Gas");
    react(water, {{"H_2!O", liquid}}, {"H_2!O", gas});
    panel.update_from(&water);
    EXPECT_EQ(panel.title()->text().toStdString(), "Boiling");

    test_support::when_shown<ui::CSelectAnimationDlg>([](ui::CSelectAnimationDlg& dialog) { dialog.reject(); });
    panel.double_click();
    EXPECT_EQ(panel.title()->text().toStdString(), "Boiling");
}

}  // namespace
