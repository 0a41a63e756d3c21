#include "kernel/image/palette_manager.h"

#include <gtest/gtest.h>

#include "support/message_capture.h"

namespace {

using kernel::PaletteManager;

class PaletteManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        palette.create_palette();
        test_support::warnings().clear();
    }
    PaletteManager palette;
};

TEST_F(PaletteManagerTest, HandsOutTheDynamicSlotsInOrderThenTheFallback)
{
    EXPECT_EQ(palette.count_free_slots(), 189);
    for (int expected = 20; expected <= 208; ++expected)
        ASSERT_EQ(palette.allocate_slot(), expected);
    EXPECT_EQ(palette.count_free_slots(), 0);
    EXPECT_TRUE(test_support::warnings().empty());

    EXPECT_EQ(palette.allocate_slot(), 19);
    ASSERT_EQ(test_support::warnings().size(), 1u);
    EXPECT_EQ(test_support::warnings()[0],
              "Colour palette exhaused. Colours won't be accurate until you delete a few objects.");
    EXPECT_EQ(palette.count_free_slots(), 0);

    palette.free_slot(19);
    EXPECT_EQ(palette.count_free_slots(), 0);
    palette.free_slot(25);
    EXPECT_EQ(palette.count_free_slots(), 1);
    EXPECT_EQ(palette.allocate_slot(), 25);
}

TEST_F(PaletteManagerTest, ANewDocumentFreesEverySlot)
{
    const int slot = palette.allocate_slot();
    palette.set_slot_colour(slot, 0xFFFFFF);
    palette.create_palette();
    EXPECT_EQ(palette.count_free_slots(), 189);
    EXPECT_EQ(palette.rgb_of(slot), 0u);
}

TEST_F(PaletteManagerTest, ProgramAndSystemColours)
{
    struct Case {
        int index;
        std::uint32_t rgb;
    } cases[] = {
        {0, 0x000000},   {7, 0xC0C0C0},   {9, 0xA6CAF0},   {19, 0x000000},  {100, 0x000000},
        {219, 0xFFFFFF}, {221, 0xC04646}, {226, 0x606060}, {227, 0xA0A0A0}, {234, 0x969664},
        {241, 0xA0A0F0}, {242, 0xC0C0C0}, {245, 0xFF6600}, {248, 0x808080}, {255, 0xFFFFFF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(palette.rgb_of(c.index), c.rgb) << c.index;
    EXPECT_EQ(palette.rgb_of(256 + 219), 0xFFFFFFu);
    EXPECT_EQ(palette.description()[5].flags, 0);
    EXPECT_EQ(palette.description()[100].flags, PaletteManager::reserved);
    EXPECT_EQ(palette.description()[250].flags, 0);
}

TEST_F(PaletteManagerTest, ButtonFaceIsTakenAtCreation)
{
    palette.set_button_face_colour(0x102030);
    palette.create_palette();
    EXPECT_EQ(palette.rgb_of(242), 0x302010u);
}

TEST_F(PaletteManagerTest, SlotColourChangesTheEntryAndNearestLookups)
{
    palette.set_slot_colour(30, 10 | 20 << 8 | 30 << 16);
    EXPECT_EQ(palette.rgb_of(30), 0x0A141Eu);
    EXPECT_EQ(palette.rgb565_of(30), (10 >> 3) << 11 | (20 >> 2) << 5 | (30 >> 3));
    palette.set_slot_colour(31, 0xFFFFFF);
    EXPECT_EQ(palette.rgb565_of(31), 0xFFFF);
    EXPECT_EQ(palette.rgb565_of(219), 0xFFFF) << "the fixed entries have theirs from the start";
    EXPECT_EQ(palette.description()[30].red, 0);
    EXPECT_EQ(palette.nearest_index(10 | 20 << 8 | 30 << 16), 30);
}

TEST_F(PaletteManagerTest, NearestIndexPrefersTheLowestOfEqualCandidates)
{
    EXPECT_EQ(palette.nearest_index(0x000000), 0);
    EXPECT_EQ(palette.nearest_index(0xFFFFFF), 219);
    EXPECT_EQ(palette.nearest_index(150 | 150 << 8 | 100 << 16), 234);
    EXPECT_EQ(palette.nearest_index(250 | 2 << 8 | 3 << 16), 249);
}

}  // namespace
