// Every picture and cursor the program carries loads through the loaders with
// the flags its user passes, at the size its drawing relies on, in exactly the
// colours it was drawn in.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "kernel/image/bitmap_resources.h"
#include "kernel/image/palette_manager.h"
#include "platform/resources.h"

namespace {

using namespace kernel;

struct PictureUse {
    int width, height;
    bool transparent_key;
    bool mark_keys;
};

// Each picture of resources/KMFDIB with the flags its user loads it with and
// the size that user's drawing needs. A picture added to the folder is added
// here too.
const std::map<std::string, PictureUse> picture_uses = {
    {"qvbutton_bmp", {14, 14, false, false}},
    {"qvbuttonp_bmp", {14, 14, false, false}},
    {"qvslh_bmp", {40, 4, false, false}},
    {"qvslhb_bmp", {40, 14, false, false}},
    {"qvslv_bmp", {4, 40, false, false}},
    {"qvslvb_bmp", {14, 40, false, false}},
    {"grains_bmp", {320, 320, true, false}},
    {"finegrains_bmp", {320, 320, true, false}},
    {"drop0_bmp", {12, 14, true, false}},
    {"drop1_bmp", {12, 14, true, false}},
    {"drop2_bmp", {12, 14, true, false}},
    {"drop3_bmp", {12, 14, true, false}},
    {"wood_bmp", {32, 16, false, false}},
    {"about_bmp", {96, 96, false, false}},
    // The chemical panel's key pictures.
    {"KEYNONE", {24, 24, false, false}},
    {"KEYSOLID", {24, 24, false, false}},
    {"KEYGAS", {24, 24, false, false}},
    {"KEYLIQUID", {24, 24, false, false}},
    {"KEYFREEZE", {24, 24, false, false}},
    {"KEYMELT", {24, 24, false, false}},
    {"KEYBOIL", {24, 24, false, false}},
    {"KEYCONDSE", {24, 24, false, false}},
    {"KEYPRECIP", {24, 24, false, false}},
    {"beaker_100_bodybmp", {34, 40, true, false}},
    {"beaker_250_bodybmp", {48, 64, true, false}},
    {"conical_flask_bodybmp", {64, 89, true, false}},
    {"round_flask_bodybmp", {60, 87, true, false}},
    {"test_tube_bodybmp", {16, 28, true, false}},
    {"boiling_tube_bodybmp", {20, 44, true, false}},
    {"measuring_cylinder_bodybmp", {34, 77, true, false}},
    {"20cc_pipette_bodybmp", {14, 103, true, false}},
    {"5cc_pipette_bodybmp", {14, 63, true, false}},
    {"x5cc_pipette_bodybmp", {14, 63, true, false}},
    {"burette_bodybmp", {30, 225, true, false}},
    {"xburette_bodybmp", {30, 225, true, false}},
    {"dropper_bodybmp", {10, 38, true, false}},
    {"dropper$bigger_bodybmp", {12, 46, true, false}},
    {"toolbar_bmp", {512, 32, false, false}},
    {"infobar_bmp", {38, 18, false, false}},
    {"readout_r_bmp", {15, 15, false, false}},
    {"readout_a_bmp", {15, 15, false, false}},
    {"readout_v_bmp", {15, 15, false, false}},
    {"readout_g_bmp", {15, 15, false, false}},
    {"readout_mask_bmp", {15, 15, false, false}},
    {"movie_playing_bmp", {16, 16, false, false}},
    {"movie_recording_bmp", {16, 16, false, false}},
    // The recording editor's buttons, drawn over the button face.
    {"movie_rewind_bmp", {20, 20, true, false}},
    {"movie_play_bmp", {20, 20, true, false}},
    {"movie_record_bmp", {20, 20, true, false}},
    {"movie_stop_bmp", {20, 20, true, false}},
    {"movie_wind_bmp", {20, 20, true, false}},
    {"movie_annotate_bmp", {20, 20, true, false}},
    {"movie_save_bmp", {20, 20, true, false}},
    {"burview_bmp", {80, 80, true, false}},
    {"gasview_bmp", {70, 48, false, false}},
    {"dragdest_bmp", {13, 13, true, false}},
    {"spark0_bmp", {5, 5, true, false}},
    {"spark1_bmp", {7, 7, true, false}},
    {"spark2_bmp", {9, 9, true, false}},
    {"spark3_bmp", {11, 11, true, false}},
    {"rotate_handle", {16, 16, true, false}},
    {"marked_handle", {16, 16, true, false}},
    {"bunsen_bodybmp", {42, 100, true, false}},
    {"tripod_bodybmp", {93, 140, true, false}},
    {"platinumwire_bodybmp", {81, 5, true, false}},
    {"blackspill_bodybmp", {80, 5, true, false}},
    {"spill_bodybmp", {80, 5, true, false}},
    {"glowingspill1_bodybmp", {80, 5, true, false}},
    {"glowingspill2_bodybmp", {80, 5, true, false}},
    {"glowingspill3_bodybmp", {80, 5, true, false}},
    {"gas_collector_bodybmp", {30, 76, true, false}},
    {"trough_bodybmp", {300, 60, true, false}},
    {"filter_paper_bodybmp", {41, 40, true, false}},
    {"spigot$L_bodybmp", {71, 97, true, false}},
    {"spigot$LS_bodybmp", {71, 97, true, false}},
    {"spigot$S_bodybmp", {71, 97, true, false}},
    {"spigot$SS_bodybmp", {71, 97, true, false}},
    {"spigot$T_bodybmp", {71, 97, true, false}},
    {"glass_tube_bodybmp", {41, 81, true, false}},
    {"thistle_bodybmp", {44, 101, true, false}},
    {"tap2_bodybmp", {61, 111, true, false}},
    {"salt_bridge_bodybmp", {100, 66, true, false}},
    {"ammeter_bodybmp", {60, 40, true, false}},
    {"voltmeter_bodybmp", {60, 40, true, false}},
    {"coulomb_bodybmp", {70, 40, true, false}},
    {"battery_bodybmp", {70, 40, true, false}},
    {"heater_bodybmp", {116, 40, true, false}},
    {"avery_bodybmp", {120, 30, true, false}},
    {"unlitbulb_bmp", {40, 50, true, false}},
    {"halflitbulb_bmp", {40, 50, true, false}},
    {"litbulb_bmp", {40, 50, true, false}},
    {"overlitbulb_bmp", {40, 50, true, false}},
    {"deadbulb_bmp", {40, 50, true, false}},
    {"sqbut_bmp", {11, 11, false, false}},
    {"thermometer_bodybmp", {9, 160, true, false}},
    {"prober_bodybmp", {10, 140, true, false}},
    {"probea_bodybmp", {10, 140, true, false}},
    {"probev_bodybmp", {10, 140, true, false}},
    {"probeg_bodybmp", {10, 140, true, false}},
    {"syringe_bodybmp", {135, 59, true, false}},
    {"plunger_bodybmp", {121, 19, true, false}},
    {"quflame1_bmp", {12, 40, true, true}},
    {"quflame2_bmp", {12, 40, true, true}},
    {"quflame3_bmp", {12, 40, true, true}},
    {"quflame4_bmp", {12, 40, true, true}},
    {"halfflame1_bmp", {16, 62, true, true}},
    {"halfflame2_bmp", {16, 62, true, true}},
    {"halfflame3_bmp", {16, 62, true, true}},
    {"halfflame4_bmp", {16, 62, true, true}},
    {"newflame1_bmp", {20, 86, true, true}},
    {"newflame2_bmp", {20, 86, true, true}},
    {"newflame3_bmp", {20, 86, true, true}},
    {"newflame4_bmp", {20, 86, true, true}},
    {"qufmlap1_bmp", {26, 10, true, true}},
    {"qufmlap2_bmp", {26, 10, true, true}},
    {"qufmlap3_bmp", {26, 10, true, true}},
    {"qufmlap4_bmp", {26, 10, true, true}},
    {"halffmlap1_bmp", {34, 12, true, true}},
    {"halffmlap2_bmp", {34, 12, true, true}},
    {"halffmlap3_bmp", {34, 12, true, true}},
    {"halffmlap4_bmp", {34, 12, true, true}},
    {"newfmlap1_bmp", {44, 14, true, true}},
    {"newfmlap2_bmp", {44, 14, true, true}},
    {"newfmlap3_bmp", {44, 14, true, true}},
    {"newfmlap4_bmp", {44, 14, true, true}},
    {"reagent_bottle_bodybmp", {40, 64, true, false}},
    {"powder_jar_bodybmp", {46, 46, true, false}},
    {"erase_data_bmp", {32, 32, false, false}},
    {"condenser_bodybmp", {42, 120, true, false}},
    {"s22w180r_bmp", {180, 22, false, false}},
    {"s22w180p_bmp", {180, 22, false, false}},
    {"s44w044r_bmp", {44, 44, false, false}},
    {"s44w044p_bmp", {44, 44, false, false}},
    {"myDrop_bmp", {180, 22, false, false}},
    {"myDropp_bmp", {180, 22, false, false}},
    {"beaker_100_icon_bmp", {32, 32, false, false}},
    {"beaker_250_icon_bmp", {32, 32, false, false}},
    {"boiling_tube_icon_bmp", {32, 32, false, false}},
    {"bottle_icon_bmp", {32, 32, false, false}},
    {"bunsen_icon_bmp", {32, 32, false, false}},
    {"tripod_icon_bmp", {32, 32, false, false}},
    {"platinumwire_icon_bmp", {32, 32, false, false}},
    {"rod_icon_bmp", {32, 32, false, false}},
    {"chunk_icon_bmp", {32, 32, false, false}},
    {"condenser_icon_bmp", {32, 32, false, false}},
    {"conical_flask_icon_bmp", {32, 32, false, false}},
    {"cylinder_icon_bmp", {32, 32, false, false}},
    {"jar_icon_bmp", {32, 32, false, false}},
    {"round_flask_icon_bmp", {32, 32, false, false}},
    {"test_tube_icon_bmp", {32, 32, false, false}},
    {"gas_cylinder_icon_bmp", {32, 32, false, false}},
    {"gas_collector_icon_bmp", {32, 32, false, false}},
    {"trough_icon_bmp", {32, 32, false, false}},
    {"filter_paper_icon_bmp", {32, 32, false, false}},
    {"spigot_L_icon_bmp", {32, 32, false, false}},
    {"spigot_LS_icon_bmp", {32, 32, false, false}},
    {"spigot_S_icon_bmp", {32, 32, false, false}},
    {"spigot_SS_icon_bmp", {32, 32, false, false}},
    {"spigot_T_icon_bmp", {32, 32, false, false}},
    {"glass_tube_icon_bmp", {32, 32, false, false}},
    {"thistle_icon_bmp", {32, 32, false, false}},
    {"tap2_icon_bmp", {32, 32, false, false}},
    {"salt_bridge_icon_bmp", {32, 32, false, false}},
    {"heater_icon_bmp", {32, 32, false, false}},
    {"avery_icon_bmp", {32, 32, false, false}},
    {"spill_icon_bmp", {32, 32, false, false}},
    {"syringe_icon_bmp", {32, 32, false, false}},
    {"ammeter_icon_bmp", {32, 32, false, false}},
    {"voltmeter_icon_bmp", {32, 32, false, false}},
    {"coulomb_icon_bmp", {32, 32, false, false}},
    {"battery_icon_bmp", {32, 32, false, false}},
    {"bulb_icon_bmp", {32, 32, false, false}},
    {"probe_icon_bmp", {32, 32, false, false}},
    {"thermometer_icon_bmp", {32, 32, false, false}},
    {"pipette_20_icon_bmp", {32, 32, false, false}},
    {"pipette_5_icon_bmp", {32, 32, false, false}},
    {"burette_icon_bmp", {32, 32, false, false}},
};

std::vector<std::string> resource_names(const char* type)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(QUORVEL_RESOURCE_DIR) / type))
        if (entry.is_regular_file() && entry.path().filename().string()[0] != '.' &&
            entry.path().extension() != ".md")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::uint32_t read32(std::span<const std::byte> b, std::size_t at)
{
    return std::to_integer<std::uint32_t>(b[at]) | std::to_integer<std::uint32_t>(b[at + 1]) << 8 |
           std::to_integer<std::uint32_t>(b[at + 2]) << 16 | std::to_integer<std::uint32_t>(b[at + 3]) << 24;
}

class Assets : public ::testing::Test {
protected:
    void SetUp() override { palette_manager.create_palette(); }
};

TEST_F(Assets, EveryPictureHasAKnownUse)
{
    for (const auto& name : resource_names("KMFDIB"))
        EXPECT_TRUE(picture_uses.contains(name)) << name << " is not in picture_uses";
    for (const auto& [name, use] : picture_uses)
        EXPECT_TRUE(platform::find_resource("KMFDIB", name)) << name;
}

TEST_F(Assets, EveryPictureLoadsAtItsSizeInItsOwnColours)
{
    for (const auto& name : resource_names("KMFDIB")) {
        SCOPED_TRACE(name);
        auto use = picture_uses.find(name);
        if (use == picture_uses.end())
            continue;
        std::unique_ptr<IndexedImage> image;
        ASSERT_EQ(load_bmp_resource(name, image, use->second.transparent_key, use->second.mark_keys), nullptr);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), use->second.width);
        EXPECT_EQ(image->height(), use->second.height);
        EXPECT_EQ(image->name(), name.substr(0, 10));

        // Each pixel lands on a palette entry of exactly its file colour, or
        // on 234 where it is the key.
        auto file = *platform::find_resource("KMFDIB", name);
        const std::uint32_t used = read32(file, 46);
        const std::size_t rows_at = 54 + 4 * (used ? used : 256);
        const std::size_t stride = (static_cast<std::size_t>(image->width()) + 3) & ~std::size_t{3};
        const auto key = std::to_integer<int>(file[rows_at]);
        // A picture whose pixels are marked names its three marked colours in
        // the top row's first three pixels, which are then transparent.
        const std::size_t top_row = rows_at + static_cast<std::size_t>(image->height() - 1) * stride;
        int transparent = 0;
        for (int y = 0; y < image->height(); ++y) {
            for (int x = 0; x < image->width(); ++x) {
                const int raw = std::to_integer<int>(file[rows_at + y * stride + x]);
                const int got = image->get_pixel(x, y);
                // A keyed picture whose top-left pixel is not the key names its
                // substitution colours in the top row's first three pixels.
                const bool substitution = use->second.transparent_key && y == image->height() - 1 && x < 3 &&
                                          std::to_integer<int>(file[rows_at + y * stride]) != key;
                if (use->second.transparent_key && (raw == key || substitution)) {
                    ASSERT_EQ(got, 234) << x << "," << y;
                    ++transparent;
                    continue;
                }
                if (use->second.mark_keys) {
                    int marked = -1;
                    for (int k = 0; k < 3; ++k)
                        if (raw == std::to_integer<int>(file[top_row + static_cast<std::size_t>(k)]))
                            marked = 238 + k;
                    if (marked >= 0) {
                        ASSERT_EQ(got, marked) << x << "," << y;
                        continue;
                    }
                }
                const std::size_t c = 54 + 4 * static_cast<std::size_t>(raw);
                const std::uint32_t rgb = std::to_integer<std::uint32_t>(file[c + 2]) << 16 |
                                          std::to_integer<std::uint32_t>(file[c + 1]) << 8 |
                                          std::to_integer<std::uint32_t>(file[c]);
                ASSERT_EQ(palette_manager.rgb_of(got), rgb) << x << "," << y;
                // Indices that sprite drawing skips or recolours never come from a file colour.
                ASSERT_TRUE(got != 234 && got != 218 && (got < 235 || got > 237)) << x << "," << y << ": " << got;
            }
        }
        if (use->second.transparent_key) {
            EXPECT_GT(transparent, 0);
            EXPECT_LT(transparent, image->width() * image->height());
        }
    }
}

TEST_F(Assets, PowderTexturesKeepTheDefaultSubstitutionColours)
{
    for (const char* name : {"grains_bmp", "finegrains_bmp"}) {
        SCOPED_TRACE(name);
        std::unique_ptr<IndexedImage> image;
        ASSERT_EQ(load_bmp_resource(name, image, true, false), nullptr);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(image->substitution(k), 210);
        EXPECT_EQ(image->get_pixel(0, 0), 234);
        EXPECT_EQ(image->get_pixel(0, image->height() - 1), 234);
    }
}

TEST_F(Assets, EveryCursorLoadsAsABlackAndWhiteMarkOnTransparency)
{
    const auto names = resource_names("KMFCUR");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), (std::set<std::string>{"lab_cur", "nogo_cur", "plus_cur", "move_cur", "turn_cur", "group_cur"}));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        std::unique_ptr<IndexedImage> image;
        int index0 = -1;
        int index1 = -1;
        ASSERT_EQ(load_cur_resource(name, image, index0, index1), nullptr);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->width(), 32);
        EXPECT_EQ(image->height(), 32);
        EXPECT_EQ(palette_manager.rgb_of(index0), 0x000000u);
        EXPECT_EQ(palette_manager.rgb_of(index1), 0xFFFFFFu);
        // The group frame copies every pixel that differs from the first one.
        EXPECT_EQ(image->get_pixel(0, 0), 234);
        std::map<int, int> counts;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                ++counts[image->get_pixel(x, y)];
        EXPECT_EQ(counts.size(), 3u);
        EXPECT_GT(counts[index0], 0);
        EXPECT_GT(counts[index1], 0);
    }
}

}  // namespace
