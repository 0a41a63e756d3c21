#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "kernel/scene/clamp_drawing.h"
#include "kernel/scene/foreground_object.h"
#include "kernel/scene/legend.h"
#include "kernel/image/palette_indices.h"
#include "platform/archive.h"
#include "scene_fixture.h"

namespace {

using kernel::BoundingBox;
using kernel::ForegroundObject;
using kernel::Legend;
namespace index = kernel::palette_index;

// A filled square overlay of a given size, placed by its lower-left corner.
class Square : public ForegroundObject {
public:
    Square(kernel::VariableThings* scene, int depth, int x0, int y0, int w, int h, std::uint8_t colour)
        : ForegroundObject(scene, depth), colour(colour)
    {
        width = w;
        height = h;
        move_by(x0, y0);
    }
    void draw(kernel::IndexedImage& target) override { target.fill_rect(x, y, x + width - 1, y + height - 1, colour); }

    std::uint8_t colour;
};

class DrawingObjectTest : public test_support::SceneTest {};

TEST_F(DrawingObjectTest, IsOnScreenOnlyWhenInsideTheLaboratoryApartFromBelow)
{
    const struct {
        int x, y, w, h;
        bool on_screen;
    } cases[] = {
        {10, 10, 20, 20, true},
        {300, 10, 20, 20, false},  // right edge reaches the width
        {299, 10, 20, 20, true},
        {10, 220, 20, 20, false},  // top edge reaches the height
        {-1, 10, 20, 20, false},
        {10, -5, 20, 20, true},
    };
    for (const auto& c : cases) {
        const Square square(nullptr, 50, c.x, c.y, c.w, c.h, index::black);
        EXPECT_EQ(square.is_on_screen(lab_width, lab_height), c.on_screen) << c.x << "," << c.y;
    }
}

TEST_F(DrawingObjectTest, ShowDrawsAndHideRestoresThePixelsUnderneath)
{
    auto& screen = *scene.give_screen();
    screen.fill_rect(0, 0, 99, 99, index::grey);
    Square square(&scene, 50, 20, 30, 10, 5, index::black);
    square.show(screen);
    EXPECT_TRUE(square.is_shown());
    EXPECT_EQ(screen.get_pixel(25, lab_height - 1 - 32), index::black);
    square.hide(screen);
    EXPECT_FALSE(square.is_shown());
    EXPECT_EQ(screen.get_pixel(25, lab_height - 1 - 32), index::grey);
    ASSERT_EQ(scene.dirty_rectangles().size(), 1u);
    EXPECT_EQ(scene.dirty_rectangles()[0]->box, BoundingBox(18, 28, 31, 36));
}

TEST_F(DrawingObjectTest, AnEmptyObjectIsNeverShownButItsHideStillMarksItsBox)
{
    auto& screen = *scene.give_screen();
    Square square(&scene, 50, 20, 30, 0, 5, index::black);
    square.show(screen);
    EXPECT_FALSE(square.is_shown());
    square.hide(screen);
    EXPECT_EQ(scene.dirty_rectangles().size(), 1u);
}

TEST_F(DrawingObjectTest, CentreOnKeepsTheObjectAboveTheBottomEdge)
{
    Square square(nullptr, 50, 0, 0, 11, 8, index::black);
    square.centre_on({100, 50});
    EXPECT_EQ(square.give_rect(), BoundingBox(93, 44, 107, 55));
    square.centre_on({100, 2});
    EXPECT_EQ(square.give_rect(), BoundingBox(93, -2, 107, 9));
}

TEST_F(DrawingObjectTest, NotesSnapToTheSixteenPixelGrid)
{
    Legend note(2, 2, "x", &scene);
    EXPECT_EQ(note.give_x(), 0);
    EXPECT_EQ(note.give_y(), 0);
    const BoundingBox placed = note.give_bb();
    note.move_to(23, 40);
    EXPECT_EQ(note.give_x(), 16);
    EXPECT_EQ(note.give_y(), 48);
    EXPECT_EQ(note.give_bb(), BoundingBox(placed.min_x + 16, placed.min_y + 48, placed.max_x + 16, placed.max_y + 48));
    note.move_to(-9, 8);
    EXPECT_EQ(note.give_x(), -16);
    EXPECT_EQ(note.give_y(), 16);
}

TEST_F(DrawingObjectTest, NoteTextKeepsPercentSignsAndLineBreaksThroughEditing)
{
    const struct {
        const char* typed;
        const char* stored;
        const char* edit;
        int lines;
    } cases[] = {
        {"50% H_2!O", "50%% H_2!O", "50% H_2!O", 1},
        {"one\r\ntwo", "one\\two", "one\r\ntwo", 2},
        {"a\\b", "a\\b", "a\r\nb", 2},
    };
    for (const auto& c : cases) {
        const Legend note(0, 0, c.typed, &scene);
        EXPECT_EQ(note.give_text(), c.stored) << c.typed;
        EXPECT_EQ(note.give_edit_text(), c.edit) << c.typed;
        EXPECT_EQ(note.give_bb().max_y - note.give_bb().min_y, 14 * c.lines + 2) << c.typed;
        const Legend rebuilt(0, 0, note.give_edit_text(), &scene);
        EXPECT_EQ(rebuilt.give_text(), note.give_text()) << c.typed;
    }
}

TEST_F(DrawingObjectTest, FortyLineBreaksAllSurviveEditing)
{
    std::string typed = "top";
    for (int i = 0; i < 40; ++i)
        typed += "\r\nline";
    const Legend note(0, 0, typed, &scene);
    const std::string edit = note.give_edit_text();
    int pairs = 0;
    for (std::size_t at = edit.find("\r\n"); at != std::string::npos; at = edit.find("\r\n", at + 2))
        ++pairs;
    EXPECT_EQ(pairs, 40);
    EXPECT_EQ(edit, typed);
}

TEST_F(DrawingObjectTest, NoteBoxCoversItsTextWidth)
{
    const Legend note(32, 48, "abcd", &scene);
    EXPECT_EQ(note.give_bb(), BoundingBox(32, 48, 32 + 24 + 12, 48 + 14 + 2));
}

TEST_F(DrawingObjectTest, ANoteFarFromTheLaboratoryIsRefused)
{
    for (const int far : {kernel::near_lab_limit + 16, 1 << 30, -(1 << 30)}) {
        SCOPED_TRACE(far);
        for (const bool across : {true, false}) {
            const Legend note(across ? far : 0, across ? 0 : far, "note", &scene);
            platform::ArchiveWriter out;
            out.write_object(&note);
            platform::ArchiveReader in(out.bytes());
            EXPECT_THROW(in.take_object<Legend>(), platform::ArchiveError);
        }
    }
}

TEST_F(DrawingObjectTest, APickedNoteLeavesTheBackgroundOnlyWhileTextEditingIsOn)
{
    auto owned = std::make_unique<Legend>(32, 48, "note", &scene);
    Legend* note = owned.get();
    scene.add_background(std::move(owned));

    EXPECT_FALSE(note->pick({40, 50}, 0));
    EXPECT_EQ(scene.background_objects().size(), 1u);

    hooks.editing = true;
    EXPECT_TRUE(note->pick({40, 50}, 0));
    EXPECT_TRUE(scene.background_objects().empty());
    EXPECT_EQ(scene.note_under_edit.get(), note);
    EXPECT_EQ(hooks.placed_note, note);
    EXPECT_EQ(hooks.grab_offset, (kernel::Point2D{8, 2}));
}

TEST_F(DrawingObjectTest, ClampsStandAtTheBodysSidesAndAreTransient)
{
    const kernel::OutlineCorner square[] = {{{0, 0}, {0, 0}}, {{10, 0}, {10, 0}}, {{10, 10}, {10, 10}},
                                            {{0, 10}, {0, 10}}};
    kernel::ClampShape left{kernel::PolyCurve(square), nullptr, index::dark_grey, {10, 5}};
    kernel::ClampShape right{kernel::PolyCurve(square), nullptr, index::dark_grey, {0, 5}};
    kernel::Transform2D placement;
    placement.set_translation(100, 50);
    const kernel::ClampDrawing clamps(kernel::background_depth::clamp, BoundingBox(0, 0, 40, 60), placement, left,
                                      right);
    EXPECT_TRUE(clamps.is_transient());
    EXPECT_EQ(clamps.give_depth(), 900);
    const BoundingBox box = clamps.give_bb();
    EXPECT_EQ(clamps.give_x(), box.min_x);
    EXPECT_EQ(clamps.give_y(), box.min_y);
    EXPECT_EQ(box.max_x - box.min_x, clamps.give_image().width());
    // The left clamp ends at the body's left side (x 100), the right begins at
    // its right side (x 140), both centred on its mid-height (y 80).
    EXPECT_LE(box.min_x, 90);
    EXPECT_GE(box.max_x, 150);
    EXPECT_LE(box.min_y, 75);
    EXPECT_GE(box.max_y, 85);
}

}  // namespace
