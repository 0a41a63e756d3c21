#include "kernel/scene/variable_things.h"

#include <algorithm>
#include <memory>
#include <span>
#include <vector>

#include <gtest/gtest.h>

#include "chemistry/mixture/atmosphere.h"
#include "chemistry/database/data_file.h"
#include "kernel/scene/clamp_drawing.h"
#include "kernel/image/palette_indices.h"
#include "scene_fixture.h"
#include "support/fatal_message.h"

namespace {

using kernel::BackgroundObject;
using kernel::BoundingBox;
using kernel::ForegroundObject;
using kernel::IndexedImage;
using kernel::Legend;
namespace index = kernel::palette_index;

// An overlay that fills its rectangle with one colour.
class Patch : public ForegroundObject {
    QV_DECLARE_PERSISTENT()

public:
    Patch() = default;
    Patch(kernel::VariableThings* scene, int depth, BoundingBox area, std::uint8_t colour)
        : ForegroundObject(scene, depth), colour(colour)
    {
        width = area.max_x - area.min_x;
        height = area.max_y - area.min_y;
        move_by(area.min_x, area.min_y);
    }
    void draw(IndexedImage& target) override { target.fill_rect(x, y, x + width - 1, y + height - 1, colour); }
    void store(platform::ArchiveWriter& out) const override
    {
        ForegroundObject::store(out);
        out.write_u8(colour);
    }
    void load(platform::ArchiveReader& in) override
    {
        ForegroundObject::load(in);
        colour = in.read_u8();
    }
    int give_x() const { return x; }

    std::uint8_t colour = 0;
};
QV_IMPLEMENT_PERSISTENT(Patch, ForegroundObject, 1);

// A background object that fills its box with one colour.
class Panel : public BackgroundObject {
public:
    Panel(int depth, BoundingBox area, std::uint8_t colour) : BackgroundObject(depth), colour(colour) { box = area; }
    BoundingBox draw(IndexedImage& target, const BoundingBox& own) override
    {
        target.fill_rect(own.min_x, own.min_y, own.max_x, own.max_y, colour);
        return own;
    }

    std::uint8_t colour;
};

// Laboratory pixel of a bottom-up image.
std::uint8_t background_at(const IndexedImage& image, int x, int y)
{
    return image.get_pixel(x, y);
}

class VariableThingsTest : public test_support::SceneTest {
protected:
    std::uint8_t screen_at(int x, int y) const { return scene.give_screen()->get_pixel(x, lab_height - 1 - y); }

    std::vector<int> foreground_depths() const
    {
        std::vector<int> depths;
        for (const ForegroundObject* object : scene.foreground_objects())
            depths.push_back(object->give_depth());
        return depths;
    }
};

TEST_F(VariableThingsTest, ForegroundListKeepsDepthOrderAndInsertionOrderAmongEquals)
{
    auto first = std::make_unique<Patch>(&scene, 100, BoundingBox(10, 10, 30, 30), index::black);
    auto deepest = std::make_unique<Patch>(&scene, 600, BoundingBox(0, 0, 1, 1), index::black);
    auto second = std::make_unique<Patch>(&scene, 100, BoundingBox(20, 20, 40, 40), index::grey);
    auto shallowest = std::make_unique<Patch>(&scene, 10, BoundingBox(0, 0, 1, 1), index::black);
    EXPECT_EQ(foreground_depths(), (std::vector<int>{10, 100, 100, 600}));
    EXPECT_EQ(scene.foreground_objects()[1], first.get());
    EXPECT_EQ(scene.foreground_objects()[2], second.get());

    // Drawn from the lowest depth up: of equal depths the later lies on top.
    scene.show_foreground();
    EXPECT_EQ(screen_at(25, 25), index::grey);
    scene.hide_foreground();
    EXPECT_EQ(screen_at(25, 25), scene.give_screen()->get_pixel(0, 0));

    deepest.reset();
    EXPECT_EQ(foreground_depths(), (std::vector<int>{10, 100, 100}));
}

TEST_F(VariableThingsTest, BackgroundIsDrawnFromTheHighestDepthDownOlderOnTopAmongEquals)
{
    scene.add_background(std::make_unique<Panel>(30, BoundingBox(10, 10, 30, 30), index::black));
    scene.add_background(std::make_unique<Panel>(30, BoundingBox(20, 20, 40, 40), index::grey));
    scene.add_background(std::make_unique<Panel>(900, BoundingBox(0, 0, 50, 50), index::dark_grey));
    scene.add_background(std::make_unique<Panel>(5, BoundingBox(100, 100, 101, 101), index::black));
    std::vector<int> depths;
    for (const auto& object : scene.background_objects())
        depths.push_back(object->give_depth());
    EXPECT_EQ(depths, (std::vector<int>{5, 30, 30, 900}));

    scene.redraw_all();
    const IndexedImage& background = *scene.give_background_image();
    EXPECT_EQ(background_at(background, 25, 25), index::black);
    EXPECT_EQ(background_at(background, 35, 35), index::grey);
    EXPECT_EQ(background_at(background, 45, 45), index::dark_grey);
    EXPECT_EQ(background_at(background, 200, 200), kernel::VariableThings::background_fill);
    // The damaged area (the laboratory's inside after reset) went to the screen.
    EXPECT_EQ(screen_at(25, 25), index::black);
    EXPECT_EQ(scene.damaged_area, BoundingBox());
}

TEST_F(VariableThingsTest, RemovedBackgroundObjectIsClearedAndHandedBack)
{
    auto panel = std::make_unique<Panel>(30, BoundingBox(10, 10, 30, 30), index::black);
    Panel* held = panel.get();
    scene.add_background(std::move(panel));
    scene.redraw_all();
    auto taken = scene.remove_background(held);
    EXPECT_EQ(taken.get(), held);
    EXPECT_TRUE(scene.background_objects().empty());
    EXPECT_EQ(background_at(*scene.give_background_image(), 20, 20), index::white);
    EXPECT_EQ(scene.remove_background(held), nullptr);
}

TEST_F(VariableThingsTest, DirtyRectangleAbsorbsLaterRecordsButNotEarlierOnes)
{
    scene.add_dirty_rect(BoundingBox(0, 0, 20, 20));       // A
    scene.add_dirty_rect(BoundingBox(100, 100, 110, 110));  // B
    scene.add_dirty_rect(BoundingBox(10, 30, 40, 40));      // C
    // Misses A, absorbs C, and grown by C reaches A, which was passed already.
    scene.add_dirty_rect(BoundingBox(30, 15, 50, 35));
    const auto& records = scene.dirty_rectangles();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0]->box, BoundingBox(0, 0, 20, 20));
    EXPECT_EQ(records[1]->box, BoundingBox(100, 100, 110, 110));
    EXPECT_EQ(records[2]->box, BoundingBox(10, 15, 50, 40));

    // Absorbs the first record, then, grown by it, the second one that the
    // new box alone would have missed.
    scene.flush_dirty_rects();
    scene.add_dirty_rect(BoundingBox(0, 0, 10, 12));
    scene.add_dirty_rect(BoundingBox(14, 10, 30, 20));
    scene.add_dirty_rect(BoundingBox(5, 2, 15, 9));
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0]->box, BoundingBox(0, 0, 30, 20));
}

TEST_F(VariableThingsTest, DirtyRectangleIsClippedToTheLaboratory)
{
    scene.add_dirty_rect(BoundingBox(-20, -20, 400, 300));
    scene.add_dirty_rect(BoundingBox(500, 10, 600, 20));
    ASSERT_EQ(scene.dirty_rectangles().size(), 1u);
    EXPECT_EQ(scene.dirty_rectangles()[0]->box, BoundingBox(0, 0, lab_width, lab_height - 1));
}

TEST_F(VariableThingsTest, FlushInvalidatesEveryRecordInWindowCoordinates)
{
    scene.add_dirty_rect(BoundingBox(10, 20, 30, 40));
    hooks.scroll = {5, 7};
    scene.flush_dirty_rects();
    EXPECT_TRUE(scene.dirty_rectangles().empty());
    using Inv = test_support::RecordingHooks::Invalidation;
    ASSERT_EQ(hooks.invalidations.size(), 1u);
    EXPECT_EQ(hooks.invalidations[0], (Inv{10 - 5, lab_height - 40 - 7, 31 - 5 + 1, lab_height - 20 - 7, false}));

    hooks.invalidations.clear();
    hooks.magnify = true;
    hooks.scroll = {};
    scene.invalidate_area(10, 40, 31, 20, true);
    EXPECT_EQ(hooks.invalidations.at(0), (Inv{20, (lab_height - 40) * 2, 63, (lab_height - 20) * 2, true}));

    hooks.invalidations.clear();
    hooks.visible = false;
    scene.redraw_all();
    scene.add_dirty_rect(BoundingBox(10, 20, 30, 40));
    scene.flush_dirty_rects();
    EXPECT_TRUE(hooks.invalidations.empty());
}

TEST_F(VariableThingsTest, MixtureArrayGrowsByDoublingAndClosesGaps)
{
    chemistry::Stuff* const mixtures[6] = {reinterpret_cast<chemistry::Stuff*>(0x10),
                                           reinterpret_cast<chemistry::Stuff*>(0x20),
                                           reinterpret_cast<chemistry::Stuff*>(0x30),
                                           reinterpret_cast<chemistry::Stuff*>(0x40),
                                           reinterpret_cast<chemistry::Stuff*>(0x50),
                                           reinterpret_cast<chemistry::Stuff*>(0x60)};
    for (int i = 0; i < 5; ++i)
        scene.add_stuff(mixtures[i]);
    EXPECT_EQ(scene.stuff_capacity(), 5u);
    scene.add_stuff(mixtures[5]);
    EXPECT_EQ(scene.stuff_capacity(), 10u);

    scene.remove_stuff_at(0);
    scene.remove_stuff_at(-1);
    EXPECT_EQ(scene.stuff_count(), 5);
    EXPECT_EQ(scene.get_stuff(0), mixtures[1]);
    EXPECT_EQ(scene.stuff_index(mixtures[5], true), 4);
    EXPECT_EQ(scene.stuff_index(mixtures[0], false), -1);
    EXPECT_EQ(test_support::fatal_message([&] { scene.stuff_index(mixtures[0], true); }),
              "Could not find Stuff (VariableThings::stuff_index())");
}

TEST_F(VariableThingsTest, ContentsBoxStaysInsideTheLaboratory)
{
    const Patch patch(&scene, 50, BoundingBox(40, 30, 60, 50), index::black);
    auto note = std::make_unique<Legend>(-40, 224, "wide note", &scene);
    scene.add_background(std::move(note));
    scene.add_background(std::make_unique<Panel>(110, BoundingBox(0, 0, 319, 239), index::grey));
    const kernel::WindowRect rect = scene.contents_box();
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 61);
    EXPECT_EQ(rect.bottom, lab_height - 28 - 3);
}

TEST_F(VariableThingsTest, ClearDeletesTheOverlaysNoHolderTook)
{
    new Patch(&scene, 50, BoundingBox(0, 0, 5, 5), index::black);
    auto held = std::make_unique<Patch>(&scene, 60, BoundingBox(0, 0, 5, 5), index::black);
    held.reset();
    EXPECT_EQ(scene.foreground_objects().size(), 1u);
    scene.clear();
    EXPECT_TRUE(scene.foreground_objects().empty());
}

std::vector<std::byte> stored_scene(const kernel::VariableThings& scene)
{
    platform::ArchiveWriter out;
    scene.store(out);
    return out.bytes();
}

TEST_F(VariableThingsTest, ArchiveRoundTripOfDrawingObjectsSkipsClamps)
{
    scene.add_background(std::make_unique<Legend>(32, 64, "50% H_2!O\r\nline", &scene));
    const kernel::OutlineCorner square[] = {{{0, 0}, {0, 0}}, {{8, 0}, {8, 0}}, {{8, 8}, {8, 8}}, {{0, 8}, {0, 8}}};
    const kernel::ClampShape clamp{kernel::PolyCurve(square), nullptr, index::grey, {4, 4}};
    scene.add_background(std::make_unique<kernel::ClampDrawing>(kernel::background_depth::clamp,
                                                                BoundingBox(0, 0, 20, 20), kernel::Transform2D{},
                                                                clamp, clamp));
    const Patch patch(&scene, 100, BoundingBox(40, 30, 60, 50), index::black);
    const auto bytes = stored_scene(scene);

    test_support::RecordingHooks other_hooks;
    kernel::VariableThings copy;
    copy.initialise(&other_hooks, true);
    platform::ArchiveReader in(bytes);
    copy.load(in);
    EXPECT_TRUE(in.at_end());

    ASSERT_EQ(copy.background_objects().size(), 1u);
    const auto* note = dynamic_cast<const Legend*>(copy.background_objects()[0].get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->give_text(), "50%% H_2!O\\line");
    EXPECT_EQ(note->give_bb(), scene.background_objects()[0]->give_bb());
    EXPECT_EQ(note->give_kind(), BackgroundObject::note_kind);

    ASSERT_EQ(copy.foreground_objects().size(), 1u);
    const auto* read = dynamic_cast<const Patch*>(copy.foreground_objects()[0]);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->give_scene(), &copy);
    EXPECT_EQ(read->give_rect(), patch.give_rect());
    EXPECT_EQ(read->give_depth(), 100);
    // Shown into the screen once read.
    EXPECT_TRUE(read->is_shown());
    EXPECT_EQ(copy.give_screen()->get_pixel(45, lab_height - 1 - 35), index::black);
    copy.destroy_all();
}

TEST_F(VariableThingsTest, DamagedSceneIsRefusedAndTheSceneKeepsWhatItHad)
{
    scene.add_background(std::make_unique<Legend>(32, 64, "note", &scene));
    const Patch patch(&scene, 100, BoundingBox(40, 30, 60, 50), index::black);
    const auto bytes = stored_scene(scene);

    test_support::RecordingHooks other_hooks;
    kernel::VariableThings copy;
    copy.initialise(&other_hooks, true);
    copy.add_background(std::make_unique<Legend>(0, 0, "kept", &copy));
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        platform::ArchiveReader in(std::span<const std::byte>(bytes).first(cut));
        EXPECT_THROW(copy.load(in), platform::ArchiveError) << "cut at " << cut;
        ASSERT_EQ(copy.background_objects().size(), 1u);
        EXPECT_TRUE(copy.foreground_objects().empty());
    }
    copy.destroy_all();
}

TEST_F(VariableThingsTest, NoteTextTheNotationRefusesIsADamagedDocument)
{
    scene.add_background(std::make_unique<Legend>(32, 64, "abc", &scene));
    auto bytes = stored_scene(scene);
    // The stored "abc" becomes "%qc".
    const std::byte abc[] = {std::byte{'a'}, std::byte{'b'}, std::byte{'c'}};
    const auto at = std::search(bytes.begin(), bytes.end(), std::begin(abc), std::end(abc));
    ASSERT_NE(at, bytes.end());
    at[0] = std::byte{'%'};
    at[1] = std::byte{'q'};

    kernel::VariableThings copy;
    copy.initialise(nullptr, true);
    platform::ArchiveReader in(bytes);
    EXPECT_THROW(copy.load(in), platform::ArchiveError);
    EXPECT_TRUE(copy.background_objects().empty());
    copy.destroy_all();
}

TEST_F(VariableThingsTest, TheRoomAirIsTheScenesOwnCopyOfTheLaboratorysMadeAnewEachTime)
{
    EXPECT_EQ(scene.room_air(), nullptr) << "a laboratory without room air gives none";
    chemistry::DataFile in(chemistry::DataSource::in_memory("min.kmf", "=Spec O2[g] 0.21\nEChem\n"),
                           chemistry::DataFile::Mode::strict);
    laboratory.set_room_air(std::make_unique<chemistry::Atmosphere>(in, 1.0e6));
    laboratory.atmosphere->message_text = "Toxic gas";

    kernel::VariableThings other;
    other.initialise(&hooks, true);
    chemistry::Atmosphere* air = other.room_air();
    ASSERT_NE(air, nullptr);
    EXPECT_NE(air, laboratory.atmosphere.get());
    EXPECT_EQ(air->scene, static_cast<chemistry::SceneHost*>(&other));
    EXPECT_DOUBLE_EQ(air->capacity, 1.0e6);
    EXPECT_EQ(other.atmosphere_message(), "Toxic gas");

    // The end of an advancing tick evaluates the hazard (here: one delayed
    // evaluation counted off); the next one starts from the laboratory's air.
    air->hazard_delay = 2;
    other.update_atmosphere();
    EXPECT_EQ(air->hazard_delay, 1);
    other.renew_atmosphere();
    EXPECT_EQ(other.room_air()->hazard_delay, 0);
    other.destroy_all();
    EXPECT_EQ(other.room_air(), nullptr);
}

}  // namespace
