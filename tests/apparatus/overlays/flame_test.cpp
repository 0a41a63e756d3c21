// The burner's flame: whole or cut with the lap of its cut, drawn in the
// burner's palette slots, and its small archive, which a burner never writes.

#include <limits>

#include "burner_fixture.h"
#include "kernel/image/palette_manager.h"
#include "platform/archive.h"

namespace apparatus::test {

class FlameTest : public BurnerLab {
protected:
    std::unique_ptr<Flame> flame(int kind, int y, int cut_y)
    {
        return std::make_unique<Flame>(&session->scene(), 400, y, kind, cut_y, burner);
    }
};

TEST_F(FlameTest, AFlameWhollyAboveOrBelowTheCutIsWhole)
{
    for (int kind = 1; kind <= 3; ++kind) {
        SCOPED_TRACE(kind);
        const int h = Flame::frame_picture(kind, 3)->height();
        const int w = Flame::frame_picture(kind, 3)->width();
        for (const int cut_y : {300 - 4, 300 + h - 3}) {
            const auto whole = flame(kind, 300, cut_y);
            EXPECT_FALSE(whole->is_cut());
            EXPECT_EQ(whole->give_height(), h);
            EXPECT_EQ(whole->give_width(), w);
            EXPECT_EQ(whole->give_x(), 400 + (1 - w) / 2);
            EXPECT_EQ(whole->give_rect(), (kernel::BoundingBox{whole->give_x(), 296, whole->give_x() + w, 300 + h + 4}));
        }
    }
}

TEST_F(FlameTest, TheCutChoosesTheLapAndTheLapWidensTheFlame)
{
    const int h = Flame::frame_picture(3, 3)->height();
    const struct {
        int cut_by;
        int lap;
    } cases[] = {{1, 0}, {17, 0}, {18, 1}, {35, 1}, {36, 2}, {80, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cut_by);
        // The flame is cut 4 pixels above the limit it is given.
        const auto cut = flame(3, 300, 300 + h - c.cut_by - 4);
        ASSERT_TRUE(cut->is_cut());
        EXPECT_EQ(cut->lap_series(), c.lap);
        EXPECT_EQ(cut->give_height(), h - c.cut_by);
        EXPECT_EQ(cut->give_width(), std::max(Flame::frame_picture(3, 0)->width(),
                                              Flame::lap_picture(c.lap + 1, 0)->width()));
        ASSERT_NE(cut->give_image(), nullptr);
        EXPECT_EQ(cut->give_image()->height(), h - c.cut_by);
        // The lap lies against the cut.
        const kernel::IndexedImage& image = *cut->give_image();
        bool top_row_painted = false;
        for (int x = 0; x < image.width(); ++x)
            top_row_painted = top_row_painted || image.get_pixel(x, image.height() - 1) != 234;
        EXPECT_TRUE(top_row_painted);
    }
}

TEST_F(FlameTest, ItsZonesShowTheBurnersSlotsAndASlotChangeRecoloursIt)
{
    const auto lit = flame(2, 300, 2000);
    const kernel::IndexedImage* image = lit->give_image();
    ASSERT_NE(image, nullptr);
    std::array<int, 3> found{};
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x) {
            const std::uint8_t p = image->get_pixel(x, y);
            EXPECT_TRUE(p < 238 || p > 240) << x << "," << y;
            for (std::size_t zone = 0; zone < 3; ++zone)
                found[zone] += p == burner->palette_slots[zone];
        }
    for (std::size_t zone = 0; zone < 3; ++zone)
        EXPECT_GT(found[zone], 0) << zone;
    const std::vector<std::uint8_t> pixels = image->pixels().data;
    burner->set_flame_colours({230, 90, 30}, burner->default_flame_colours[1], burner->default_flame_colours[2]);
    EXPECT_EQ(lit->give_image(), image);
    EXPECT_EQ(image->pixels().data, pixels);
    EXPECT_EQ(kernel::palette_manager.rgb_of(burner->palette_slots[0]) & 0xFFFFFF, 0xE65A1Eu);
}

TEST_F(FlameTest, ItKeepsItsKindAndCutThroughAnArchiveButNotInTheScene)
{
    const auto lit = flame(2, 300, 340);
    EXPECT_FALSE(lit->stored_with_scene());
    EXPECT_EQ(lit->give_kind(), 3);
    platform::ArchiveWriter out;
    out.write_object(lit.get());
    kernel::BodyScene* previous = kernel::loading_scene;
    kernel::loading_scene = &session->scene();
    platform::ArchiveReader in(out.bytes());
    const std::unique_ptr<Flame> back = in.take_object<Flame>();
    kernel::loading_scene = previous;
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->kind, 2);
    EXPECT_EQ(back->cut, 344);
    EXPECT_EQ(back->give_rect(), lit->give_rect());
}

TEST_F(FlameTest, ADocumentsFlameMustBeOfKindOneToThree)
{
    for (const int kind : {0, 4, -1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(kind);
        auto bad = flame(1, 300, 2000);
        bad->kind = kind;
        platform::ArchiveWriter out;
        out.write_object(bad.get());
        platform::ArchiveReader in(out.bytes());
        EXPECT_THROW(in.take_object<Flame>(), platform::ArchiveError);
    }
}

}  // namespace apparatus::test
