// The fume cupboard read from the laboratory definition: its vent tests, its
// picture, its archive form and its place in a new scene's background.

#include <gtest/gtest.h>

#include "chemistry/database/laboratory.h"
#include "chemistry/temp_working_folder.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/fume_cupboard.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/scene/variable_things.h"
#include "support/well_known_species_text.h"

namespace {

using kernel::BoundingBox;
using kernel::FumeCupboard;
using kernel::Point2D;

const std::string small_database = std::string("SChemFile\nDCol black 0 0 0\nDCol red 255 0 0\n") +
                                   test_support::well_known_species_text + "DSpec N2[g]\nEChemFile\n";

// A square cupboard from 10 to 40 filled with a one-cell red pattern; its vent
// box runs from 15 to 35.
std::string definition(const char* visible)
{
    return std::string("SFile \"Lab\" 100 100\nNPat dots 1 1\n=Row red\nSBkg\n=FumeCupboard\nNPcv 4\n"
                       "=Pnl 10 10 10 10\n=Pnl 40 10 40 10\n=Pnl 40 40 40 40\n=Pnl 10 40 10 40\n=Pat dots\n"
                       "=Col black\n=VentBox 15 15 35 35\n=Visible ") +
           visible + "\n=EBkg\nEFile\n";
}

class FumeCupboardTest : public testing::Test {
protected:
    void SetUp() override { kernel::palette_manager.create_palette(); }

    FumeCupboard& build(const char* visible)
    {
        lab.reset();
        lab = std::make_unique<chemistry::Laboratory>(
            chemistry::DataSource::in_memory("min.kmf", definition(visible)),
            chemistry::DataSource::in_memory("chems.kmf", small_database), kernel::kernel_laboratory_hooks());
        return *kernel::lab_definition().fume_cupboard;
    }

    TempWorkingFolder folder;
    std::unique_ptr<chemistry::Laboratory> lab;
};

TEST_F(FumeCupboardTest, TheVentHoldsPointsAndBoxesOnlyWhenVisible)
{
    struct Case {
        const char* visible;
        Point2D point;
        BoundingBox box;
        bool holds_point;
        bool holds_box;
    };
    const Case cases[] = {
        {"False", {25, 25}, {20, 20, 30, 30}, false, false},
        {"True", {25, 25}, {20, 20, 30, 30}, true, true},
        {"True", {15, 35}, {15, 15, 35, 35}, true, true},
        {"True", {14, 25}, {14, 20, 30, 30}, false, false},
        {"True", {25, 36}, {20, 20, 30, 36}, false, false},
    };
    for (const Case& c : cases) {
        const FumeCupboard& cupboard = build(c.visible);
        EXPECT_EQ(cupboard.vent_holds_point(c.point), c.holds_point) << c.visible << " " << c.point.x;
        EXPECT_EQ(cupboard.vent_holds_box(c.box), c.holds_box) << c.visible << " " << c.box.min_x;
        EXPECT_EQ(kernel::vented_point(c.point), c.holds_point);
        EXPECT_EQ(kernel::vented_box(c.box), c.holds_box);
    }
}

TEST_F(FumeCupboardTest, ThePictureIsTheBoxOneWiderEachWayFilledWithThePattern)
{
    const FumeCupboard& cupboard = build("True");
    // Each vertex ±1, then the box's margin.
    EXPECT_EQ(cupboard.give_bb(), (BoundingBox{7, 7, 43, 43}));
    const kernel::IndexedImage& image = cupboard.give_image();
    EXPECT_EQ(image.width(), 37);
    EXPECT_EQ(image.height(), 37);
    EXPECT_EQ(image.get_pixel(18, 18), cupboard.give_pattern()->cell(0, 0));
    EXPECT_EQ(image.get_pixel(0, 0), kernel::palette_index::transparent);
    EXPECT_EQ(cupboard.give_pattern()->cell(0, 0), kernel::palette_manager.nearest_index(0x0000FF));
}

TEST_F(FumeCupboardTest, AnArchiveRoundTripKeepsEveryFieldAndRebuildsThePicture)
{
    const FumeCupboard& cupboard = build("True");
    platform::ArchiveWriter out;
    out.write_object(&cupboard);
    platform::ArchiveReader in(out.bytes());
    const std::unique_ptr<FumeCupboard> read = in.take_object<FumeCupboard>();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(in.at_end());
    EXPECT_EQ(read->give_depth(), kernel::background_depth::fume_cupboard);
    EXPECT_EQ(read->give_bb(), cupboard.give_bb());
    EXPECT_EQ(read->give_vent_box(), cupboard.give_vent_box());
    EXPECT_EQ(read->give_colour(), cupboard.give_colour());
    EXPECT_TRUE(read->is_visible());
    EXPECT_TRUE(read->vent_holds_point({15, 15}));
    ASSERT_EQ(read->give_image().width(), cupboard.give_image().width());
    for (int y = 0; y < cupboard.give_image().height(); ++y)
        for (int x = 0; x < cupboard.give_image().width(); ++x)
            ASSERT_EQ(read->give_image().get_pixel(x, y), cupboard.give_image().get_pixel(x, y)) << x << "," << y;

    const std::vector<std::byte> cut(out.bytes().begin(), out.bytes().end() - 4);
    platform::ArchiveReader short_in(cut);
    EXPECT_THROW(short_in.take_object<FumeCupboard>(), platform::ArchiveError);
}

TEST_F(FumeCupboardTest, ANewSceneShowsAVisibleCupboardAndNeverStoresIt)
{
    for (const char* visible : {"True", "False"}) {
        const FumeCupboard& cupboard = build(visible);
        kernel::VariableThings scene;
        scene.initialise(nullptr, true);
        scene.redraw_all();
        const std::uint8_t shown = scene.give_background_image()->get_pixel(25, 25);
        if (cupboard.is_visible()) {
            ASSERT_EQ(scene.background_objects().size(), 1U);
            EXPECT_TRUE(scene.background_objects()[0]->is_transient());
            EXPECT_EQ(shown, cupboard.give_pattern()->cell(0, 0));
        } else {
            EXPECT_TRUE(scene.background_objects().empty());
            EXPECT_EQ(shown, kernel::VariableThings::background_fill);
        }
        platform::ArchiveWriter out;
        scene.store(out);
        platform::ArchiveReader in(out.bytes());
        in.read_i32();
        in.read_i32();
        EXPECT_EQ(in.read_count(), 0U) << visible;
        scene.clear();
    }
}

}  // namespace
