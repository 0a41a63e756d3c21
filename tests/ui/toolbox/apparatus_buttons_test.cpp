// The toolbox buttons of the bench apparatus: each builds its body left of the
// pointer and starts it as the laboratory expects; the gas jar comes full of
// tap water and turned over, the syringe with its plunger in its barrel.

#include <string>
#include <vector>

#include "support/bitmap_file.h"
#include "button_fixture.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/heating/heater.h"
#include "apparatus/plumbing/syringe.h"
#include "apparatus/solids/avery.h"
#include "apparatus/solids/spill.h"
#include "apparatus/vessels/filter_paper.h"
#include "apparatus/vessels/gas_collector.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/image/indexed_image.h"
#include "platform/resources.h"
#include "ui/toolbox/plain_buttons.h"

namespace {

// Writes a toolbox entry as text and has the program's own reader make the button, so the tests
// cover the reading too. The keyword is passed apart from the entry and picks the kind of button.
std::unique_ptr<ui::ResourceButton> button(const std::string& keyword, const std::string& prototype,
                                           const std::string& icon = "none")
{
    chemistry::DataFile in(chemistry::DataSource::in_memory(
                               "buttons", "=BPos 0 0 \"s44w044\"\n=Name \"Null\"\n=IPos 2 2 \"" + icon +
                                              "\"\n=Bubble \"\"\n=Group \"\"\n=ReagentType \"\"\n=Proto " +
                                              prototype + "\nEFile\n"),
                           chemistry::DataFile::Mode::strict);
    return ui::read_resource_button(keyword, in);
}

// The picture of a white tile, which the laboratory itself does not ship.
const std::vector<unsigned char> white_tile = test_support::bitmap_file(6, 5);
// The entry keeps bare pointers into white_tile, so the vector must be defined above it and never
// change. Objects in one file are initialised in the order they are defined.
const platform::ResourceEntry tile_pictures[] = {
    {"KMFDIB", "wbtile_bodybmp.bmp", white_tile.data(), white_tile.data() + white_tile.size()},
};
const platform::ResourceSetRegistration tile_picture_set{tile_pictures};

class ApparatusButtons : public test_support::ButtonFixture {};

TEST_F(ApparatusButtons, EachBuildsItsBodyLeftOfThePointerAndStartsIt)
{
    const struct {
        const char* keyword;
        const char* prototype;
        // How far left of the pointer the body's origin lies; negative is to the right. The
        // heater's pointer is at 300 and its origin at 290, the spill's at 600 and 604.
        int dx;
        bool steps;
    } cases[] = {
        {"=Heater", "heater", 10, true},        {"=Avery", "avery", 20, true},
        {"=Spill", "spill", -4, true},          {"=Tile", "xspill", 10, false},
        {"=FilterPaper", "filter_paper", 2, false}, {"=Bunsen", "bunsen", 20, true},
        {"=PlatinumWire", "platinumwire", -4, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keyword);
        // The case's index, taken from its address, sets the bodies 150 apart.
        kernel::RigidBody* built = button(c.keyword, c.prototype)->create_body(scene(), 300 + 150 * (&c - cases), 500, toolbox);
        ASSERT_NE(built, nullptr);
        EXPECT_EQ(built->name, c.prototype);
        EXPECT_EQ(built->give_transform().tx, 300.0 + 150.0 * static_cast<double>(&c - cases) - c.dx);
        EXPECT_EQ(built->pending_process != nullptr, c.steps);
    }
    // The heater, built first, is body 1 and the others follow in case order, so the tile as
    // fourth case is body 4.
    EXPECT_NE(dynamic_cast<apparatus::Heater*>(scene().bodies().get(1)), nullptr);
    auto* tile = dynamic_cast<apparatus::Spill*>(scene().bodies().get(4));
    ASSERT_NE(tile, nullptr);
    EXPECT_EQ(tile->spill_state, apparatus::Spill::fresh);
}

TEST_F(ApparatusButtons, ATileIconBringsThePictureOfItsTileWhenTheLaboratoryHasOne)
{
    // Taken from the prototype and compared by address below: a body with its own picture shares
    // the prototype's and has no copy.
    const kernel::IndexedImage* own = test_support::prototype("tripod").picture.get();
    ASSERT_NE(own, nullptr);
    enum Shown { tile, own_picture, parts };
    // wtile and ktile are taken as tile icons, tiles and tripod_icon are not. A tile icon without
    // a picture leaves the body with none at all; it does not fall back on the prototype's.
    const struct {
        const char* keyword;
        const char* prototype;
        const char* icon;
        Shown shown;
    } cases[] = {
        {"=Tile", "spill", "wtile", tile},
        {"=Thing", "tripod", "wtile", tile},
        {"=Thing", "tripod", "ktile", parts},  // no such tile
        {"=Thing", "tripod", "tripod_icon", own_picture},
        {"=Thing", "tripod", "tiles", own_picture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.prototype) + " " + c.icon);
        const int x = 200 + 150 * static_cast<int>(&c - cases);
        kernel::RigidBody* built = button(c.keyword, c.prototype, c.icon)->create_body(scene(), x, 500, toolbox);
        ASSERT_NE(built, nullptr);
        const kernel::IndexedImage* picture = built->picture.get();
        // The tile is known by its size, 6 by 5, the same as the bitmap registered above. Each
        // case checks all three outcomes, so exactly one may hold.
        EXPECT_EQ(picture && picture->width() == 6 && picture->height() == 5, c.shown == tile);
        EXPECT_EQ(picture == own, c.shown == own_picture);
        EXPECT_EQ(picture == nullptr, c.shown == parts);
    }
}

TEST_F(ApparatusButtons, TheGasJarComesFullOfTapWaterAndTurnedOver)
{
    auto* jar = dynamic_cast<apparatus::GasCollector*>(
        button("=GasCollector", "gas_collector")->create_body(scene(), 400, 500, toolbox));
    ASSERT_NE(jar, nullptr);
    // The half turn that puts the jar's mouth down.
    EXPECT_EQ(static_cast<int>(jar->angle), 2880);
    ASSERT_NE(jar->incomp_contents(), nullptr);
    // A tolerance, because the volume is a computed amount and need not match the constant to the
    // last bit.
    EXPECT_NEAR(jar->incomp_contents()->give_stuff()->volume, apparatus::GasCollector::toolbox_water, 0.01);
    EXPECT_NE(jar->pending_process, nullptr);
    // The jar has its gas space from the start, even while it is full of water.
    EXPECT_NE(jar->give_gas_space(), nullptr);
}

TEST_F(ApparatusButtons, TheSyringeComesWithItsPlungerInItsBarrel)
{
    auto* syringe =
        dynamic_cast<apparatus::Syringe*>(button("=Syringe", "syringe")->create_body(scene(), 400, 500, toolbox));
    ASSERT_NE(syringe, nullptr);
    // 20 left of the pointer at 400.
    EXPECT_EQ(syringe->give_transform().tx, 380.0);
    // The syringe is the current body, although the plunger was made along with it.
    EXPECT_EQ(scene().current_body(), syringe);
    apparatus::Plunger* plunger = syringe->plunger();
    ASSERT_NE(plunger, nullptr);
    EXPECT_EQ(plunger->name, "plunger");
    EXPECT_EQ(plunger->parent, syringe);
    // The plunger's place is fixed relative to the upper left corner of the syringe's bounds, not
    // to its origin.
    EXPECT_EQ(plunger->give_transform().tx - syringe->bounds.min_x, apparatus::Syringe::plunger_at.x);
    EXPECT_EQ(plunger->give_transform().ty - syringe->bounds.min_y, apparatus::Syringe::plunger_at.y);
    EXPECT_TRUE(syringe->flags & kernel::body_placed);
    EXPECT_TRUE(plunger->flags & kernel::body_placed);
    // The pointer cannot pick the plunger up as a body of its own.
    EXPECT_FALSE(plunger->flags & kernel::body_pickable);
    EXPECT_EQ(syringe->reading, " 0.0cm");

    // Landing on another body, the two are carried off together.
    auto* second =
        dynamic_cast<apparatus::Syringe*>(button("=Syringe", "syringe")->create_body(scene(), 420, 500, toolbox));
    ASSERT_NE(second, nullptr);
    // Built only 20 to the right of the first, the second syringe lands on it. Neither of its
    // parts may count as placed: a plunger left placed would stay behind when the syringe is
    // carried off.
    EXPECT_FALSE(second->flags & kernel::body_placed);
    EXPECT_FALSE(second->plunger()->flags & kernel::body_placed);
}

}  // namespace
