// How a rod looks: its zones and their palette slots, its spark, its flame,
// and the palette entries it gives back.

#include "apparatus/overlays/markers.h"
#include "kernel/bodies/burning.h"
#include "kernel/image/palette_manager.h"
#include "lump_fixture.h"
#include "platform/archive.h"

namespace apparatus::test {

namespace {

using chemistry::PackedColour;

// A solid of that colour word (red, green, blue, shine from the low byte up).
chemistry::Species solid_of(PackedColour colour)
{
    chemistry::Species s("Qq[s]", chemistry::Phase::solid);
    s.colour = colour;
    s.thickness = 1e-4;
    return s;
}

// The palette's colour of an index, in the colour words' byte order.
PackedColour colour_at(int index)
{
    const std::uint32_t rgb = kernel::palette_manager.rgb_of(index);
    return (rgb >> 16 & 0xFF) | (rgb & 0xFF00) | (rgb & 0xFF) << 16;
}

}  // namespace

class LumpPicture : public LumpInBeaker {
protected:
    // The palette index of the image's middle column at image row y.
    int middle_at(const Lump& rod, int y) const { return rod.image->get_pixel(rod.image->width() / 2 + 1, y); }
    int slot(const Lump& rod, int i) const { return rod.lump_palette_slots[static_cast<std::size_t>(i)]; }
};

struct SparkCase {
    PackedColour colour;
    const char* picture;
};

class RodSpark : public LumpPicture, public testing::WithParamInterface<SparkCase> {};

TEST_P(RodSpark, ShineChoosesTheSparkPicture)
{
    chemistry::Species metal = solid_of(GetParam().colour);
    Lump& rod = rod_of("Zn[s]", 5.0);
    rod.set_species(&metal);
    rod.build_image();
    if (!GetParam().picture) {
        EXPECT_EQ(rod.spark, nullptr);
        return;
    }
    ASSERT_NE(rod.spark, nullptr);
    ASSERT_NE(rod.spark->give_picture(), nullptr);
    EXPECT_EQ(rod.spark->give_picture()->name(), GetParam().picture);
    // Where the lit side turns from the top to the left.
    EXPECT_NEAR(rod.spark->give_centre().x, rod.bounds.min_x + 3, 2);
    EXPECT_NEAR(rod.spark->give_centre().y, rod.bounds.max_y - 4, 2);
}

INSTANTIATE_TEST_SUITE_P(Table, RodSpark,
                         testing::Values(SparkCase{0xFF808080, "spark3_bmp"}, SparkCase{0x33808080, "spark0_bmp"},
                                         SparkCase{0x32808080, nullptr}, SparkCase{0x00FFFFFF, nullptr}));

TEST_F(LumpPicture, ADullRodHasItsLayerColourInEveryShade)
{
    chemistry::Species dull = solid_of(0x00336699);
    Lump& rod = rod_of("Zn[s]", 5.0);
    rod.set_species(&dull);
    rod.build_image();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(colour_at(slot(rod, i)), 0x336699u) << i;
    EXPECT_EQ(middle_at(rod, rod.image->height() / 2), slot(rod, 0));
}

TEST_F(LumpPicture, AWhollySubmergedRodShowsItsSubmergedColours)
{
    Lump& rod = rod_of("Zn[s]", 5.0);
    surface_at(rod, rod.y_range + 5);
    ASSERT_EQ(rod.wet_state, Lump::submerged_bit);
    chemistry::Species red = solid_of(0x000000FF);
    rod.submerged_layer.add(&red, 0.5);
    rod.build_image();
    const CoatingList& under = rod.submerged_layer;
    EXPECT_EQ(colour_at(slot(rod, 0)), under.layer_colour);
    EXPECT_EQ(colour_at(slot(rod, 1)), under.light_colour);
    EXPECT_EQ(colour_at(slot(rod, 2)), under.dark_colour);
    EXPECT_EQ(middle_at(rod, rod.image->height() / 2), slot(rod, 0));
    EXPECT_NE(under.layer_colour, spec("Zn[s]")->colour & 0xFFFFFF);
}

TEST_F(LumpPicture, HalfDippedTheRowsUnderTheSurfaceAreTheSubmergedZone)
{
    Lump& rod = rod_of("Zn[s]", 5.0);
    surface_at(rod, rod.y_range / 2);
    ASSERT_EQ(rod.wet_state, 3);
    rod.build_image();
    const int surface_row = rod.crossings[0].y - rod.bounds.min_y;
    EXPECT_EQ(middle_at(rod, surface_row - 3), slot(rod, 3));
    EXPECT_EQ(middle_at(rod, surface_row + 3), slot(rod, 0));
    EXPECT_NE(slot(rod, 0), slot(rod, 3));
}

TEST_F(LumpPicture, TheWettedSideOfTheHighWaterLineIsTheWettedZone)
{
    const struct {
        int c_height, d_height;
        bool upside_down;
    } cases[] = {{10, 20, false}, {20, 10, false}, {10, 20, true}};
    int x = 100;
    for (const auto& c : cases) {
        Lump& rod = rod_of("Zn[s]", 5.0, x += 100);
        rod.wet_state = Lump::clean_bit | Lump::wetted_bit;
        const kernel::Point2D left{rod.bounds.min_x, rod.bounds.min_y + c.c_height};
        const kernel::Point2D right{rod.bounds.max_x, rod.bounds.min_y + c.d_height};
        // C left of D, or D left of C when the marks were made upside down.
        rod.crossings[2] = c.upside_down ? right : left;
        rod.crossings[3] = c.upside_down ? left : right;
        rod.build_image();
        const int last_column = rod.image->width() - 1;
        const int line = c.c_height + (c.d_height - c.c_height) * (last_column / 2 + 1) / last_column;
        const int below = slot(rod, c.upside_down ? 0 : 6);
        const int above = slot(rod, c.upside_down ? 6 : 0);
        EXPECT_EQ(middle_at(rod, line - 4), below) << c.c_height << " " << c.d_height;
        EXPECT_EQ(middle_at(rod, line + 4), above) << c.c_height << " " << c.d_height;
    }
}

TEST_F(LumpPicture, ZoneKindsFromTheZoneIndices)
{
    Lump& rod = rod_of("Zn[s]", 5.0);
    rod.build_outline_image();
    kernel::IndexedImage& picture = *rod.image;
    const int x = picture.width() / 2;
    const int y = picture.height() / 2;
    const struct {
        std::uint8_t index;
        int kind;
    } cases[] = {{211, 2}, {212, 2}, {214, 1}, {216, 1}, {217, 4}, {218, 4}};
    for (const auto& c : cases) {
        picture.put_pixel(x, y, c.index);
        EXPECT_EQ(rod.zone_kind_at(x, y), c.kind) << int(c.index);
    }
    // Off the rod the nearest neighbour inside it answers.
    picture.put_pixel(1, y, 234);
    picture.put_pixel(2, y, 215);
    EXPECT_EQ(rod.zone_kind_at(1, y), 1);
}

TEST_F(LumpPicture, TheFlameFollowsTheTopAndBlackPutsItOut)
{
    const int free_before = kernel::palette_manager.count_free_slots();
    {
        Lump& rod = rod_of("Zn[s]", 5.0);
        rod.build_image();
        const int free_pictured = kernel::palette_manager.count_free_slots();
        rod.set_burning(chemistry::Colour(255, 64, 0));
        ASSERT_NE(rod.burning, nullptr);
        EXPECT_TRUE(rod.surface().is_burning());
        EXPECT_EQ(kernel::palette_manager.count_free_slots(), free_pictured - 2);
        auto flame_on_top = [&](const char* when) {
            const kernel::BoundingBox flame = rod.burning->give_rect();
            EXPECT_NEAR(flame.min_y, rod.bounds.max_y - 2, 2) << when;
            EXPECT_GE(flame.min_x, rod.bounds.min_x) << when;
            EXPECT_LE(flame.max_x, rod.bounds.max_x + 1) << when;
            EXPECT_GE(flame.max_x - flame.min_x, 4) << when;
        };
        flame_on_top("lit");
        rod.move_by(40, 30);
        flame_on_top("moved");
        rod.rotate_by(kernel::Angle(2880), rod.give_cog());
        flame_on_top("turned upside down");

        rod.set_burning(chemistry::Colour(chemistry::ColourPreset::black));
        EXPECT_EQ(rod.burning, nullptr);
        EXPECT_EQ(slot(rod, 9), 0);
        EXPECT_EQ(slot(rod, 10), 0);
        EXPECT_EQ(kernel::palette_manager.count_free_slots(), free_pictured);
        rod.set_burning(chemistry::Colour(255, 64, 0));
        rod.remove_from_lab();
    }
    EXPECT_EQ(kernel::palette_manager.count_free_slots(), free_before);
}

TEST_F(LumpPicture, ARoundTripRebuildsTheSlotsFromTheStoredColours)
{
    const int free_before = kernel::palette_manager.count_free_slots();
    Lump& rod = rod_of("Zn[s]", 5.0);
    surface_at(rod, rod.y_range / 2);
    rod.submerged_layer.add(spec("Cu[s]"), 0.3);
    rod.build_image();
    rod.set_burning(chemistry::Colour(255, 64, 0));
    platform::ArchiveWriter out;
    session->store(out);
    session->load(out.bytes());
    Lump* loaded = nullptr;
    for (int id = 0; !loaded && session->body(id); ++id)
        loaded = dynamic_cast<Lump*>(session->body(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_NE(loaded->burning, nullptr);
    const CoatingList* layers[] = {&loaded->clean_layer, &loaded->submerged_layer, &loaded->wet_layer};
    for (int i = 0; i < 3; ++i) {
        const CoatingList& layer = *layers[i];
        const PackedColour shades[] = {layer.layer_colour, layer.light_colour, layer.dark_colour};
        for (int k = 0; k < 3; ++k) {
            const int s = slot(*loaded, 3 * i + k);
            EXPECT_EQ(s == 0, shades[k] == 0) << i << " " << k;
            if (s) {
                EXPECT_EQ(colour_at(s), shades[k]) << i << " " << k;
            }
        }
    }
    EXPECT_NE(slot(*loaded, 3), 0);
    // The spark is not stored: the loaded picture makes it again.
    EXPECT_EQ(loaded->spark, nullptr);
    loaded->build_image();
    EXPECT_NE(loaded->spark, nullptr);
    loaded->remove_from_lab();
    EXPECT_EQ(kernel::palette_manager.count_free_slots(), free_before);
}

}  // namespace apparatus::test
