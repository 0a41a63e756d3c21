// The overlays over the bench: the scale views' marks and numbers, the text
// frame, the highlight's pictures, the filled outline shown only once built,
// the missing picture that stops the program, and every overlay through an
// archive, damaged ones refused.

#include <cmath>
#include <functional>
#include <limits>
#include <set>

#include "apparatus/overlays/fg_polycurve.h"
#include "apparatus/overlays/markers.h"
#include "apparatus/overlays/scale_views.h"
#include "apparatus/overlays/shared_pictures.h"
#include "apparatus/overlays/text_frame.h"
#include "apparatus_fixture.h"
#include "kernel/image/palette_manager.h"
#include "platform/archive.h"
#include "support/fatal_message.h"

namespace apparatus::test {

namespace {

std::uint8_t black() { return static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(0)); }

// The columns of a row in that index, within [from, to).
std::set<int> columns_in(const kernel::IndexedImage& image, int row, std::uint8_t index, int from, int to)
{
    std::set<int> found;
    for (int x = from; x < to; ++x)
        if (image.get_pixel(x, row) == index)
            found.insert(x);
    return found;
}

const kernel::OutlineCorner square[] = {{{0, 0}, {0, 0}}, {{20, 0}, {20, 0}}, {{20, 20}, {20, 20}}, {{0, 20}, {0, 20}}};

}  // namespace

class Overlays : public ApparatusLab {
protected:
    kernel::VariableThings& scene() { return session->scene(); }

    // The object written and read back into the scene as a document holds it.
    template <class T>
    std::unique_ptr<T> round_trip(const T& object)
    {
        platform::ArchiveWriter out;
        out.write_object(&object);
        kernel::BodyScene* previous = kernel::loading_scene;
        kernel::loading_scene = &scene();
        platform::ArchiveReader in(out.bytes());
        std::unique_ptr<T> back;
        try {
            back = in.take_object<T>();
        } catch (...) {
            kernel::loading_scene = previous;
            throw;
        }
        kernel::loading_scene = previous;
        return back;
    }
};

TEST_F(Overlays, AWholeBuretteReadingPutsTheLongMarkAndItsNumberOnTheMiddleRow)
{
    for (const double reading : {0.0, 12.0, 37.0, 49.0}) {
        SCOPED_TRACE(reading);
        BuretteView view(&scene(), {300, 400}, 50.0);
        view.set_reading(reading, 3);
        const kernel::IndexedImage& image = *view.give_image();
        const int middle = image.height() / 2;
        const int sx = view.scale_x;
        EXPECT_EQ(sx, 53);
        // The long mark: 8 pixels left of the scale; the short ones above and
        // below it 5.
        EXPECT_EQ(columns_in(image, middle, black(), sx - 9, sx + 3),
                  (std::set<int>{sx - 8, sx - 7, sx - 6, sx - 5, sx - 4, sx - 3, sx - 2, sx - 1, sx}));
        // The marks stop at the scale's top (rows lower down read more).
        EXPECT_EQ(columns_in(image, middle - 5, black(), sx - 9, sx + 3).size(), reading > 0.0 ? 6u : 0u);
        EXPECT_EQ(columns_in(image, middle + 5, black(), sx - 9, sx + 3).size(), 6u);
        // The number stands left of the mark, 10 pixels off, about the row.
        const std::string number = std::to_string(static_cast<int>(50.0 - reading));
        const platform::TextExtent extent = platform::label_fonts.normal.measure(number);
        int inked = 0;
        for (int row = middle - extent.cy; row <= middle + extent.cy; ++row) {
            inked += static_cast<int>(columns_in(image, row, black(), sx - 10 - extent.cx, sx - 10).size());
            EXPECT_TRUE(columns_in(image, row, black(), 17, sx - 11 - extent.cx).empty()) << row;
        }
        if (platform::label_fonts.normal.render(number)) {
            EXPECT_GT(inked, 0);
        }
        // Liquid pixels take the given colour when drawn.
        EXPECT_EQ(view.colour, 3);
    }
}

TEST_F(Overlays, TheGasTrapViewDrawsAtMostSevenMarks)
{
    for (const double reading : {0.0, 3.3, 10.0, 17.75, 49.9}) {
        SCOPED_TRACE(reading);
        GasTrapView view(&scene(), {300, 400}, 50.0);
        EXPECT_EQ(view.give_rect(), (kernel::BoundingBox{299, 399, 370, 448}));
        view.set_reading(reading, 3);
        const kernel::IndexedImage& image = *view.give_image();
        int marks = 0;
        for (int row = 0; row < image.height(); ++row)
            marks += image.get_pixel(view.scale_x - 3, row) == black();
        EXPECT_GE(marks, 3);
        EXPECT_LE(marks, GasTrapView::most_marks);
    }
}

TEST_F(Overlays, TheTextFrameIsADashedFrameThatFollowsItsGrabPoint)
{
    TextFrame frame(&scene(), {5, 3}, 100, 200, 160, 230);
    EXPECT_EQ(frame.give_rect(), (kernel::BoundingBox{99, 199, 165, 235}));
    EXPECT_EQ(frame.give_kind(), 10);
    const kernel::IndexedImage& image = *frame.give_image();
    EXPECT_EQ(image.width(), 67);
    EXPECT_EQ(image.height(), 37);
    // Dashed: eight drawn, eight left out along the bottom edge.
    EXPECT_EQ(image.get_pixel(1, 1), 0);
    EXPECT_EQ(image.get_pixel(8, 1), 0);
    EXPECT_EQ(image.get_pixel(9, 1), 234);
    EXPECT_EQ(image.get_pixel(17, 1), 0);
    frame.centre_on({300, 400});
    EXPECT_EQ(frame.give_position(), (kernel::Point2D{295, 397}));
    EXPECT_EQ(frame.give_rect(), (kernel::BoundingBox{293, 395, 361, 433}));
}

class TrackedImage : public kernel::IndexedImage {
public:
    TrackedImage(int& freed) : kernel::IndexedImage(4, 6, 1, false), freed(freed) {}
    ~TrackedImage() override { ++freed; }
    int& freed;
};

TEST_F(Overlays, TheHighlightKeepsItsCentreAndFreesAnOwnedPictureItReplaces)
{
    int freed = 0;
    FGHighlight highlight(&scene(), 100, 100, std::make_unique<TrackedImage>(freed));
    EXPECT_EQ(highlight.give_rect(), (kernel::BoundingBox{98, 97, 102, 103}));
    const kernel::IndexedImage borrowed(10, 2, 5, false);
    highlight.set_image(&borrowed);
    EXPECT_EQ(freed, 1);
    EXPECT_FALSE(highlight.owns_image());
    EXPECT_EQ(highlight.give_centre(), (kernel::Point2D{100, 100}));
    EXPECT_EQ(highlight.give_rect(), (kernel::BoundingBox{95, 99, 105, 101}));
    highlight.set_image(std::make_unique<TrackedImage>(freed));
    highlight.set_image(std::make_unique<TrackedImage>(freed));
    EXPECT_EQ(freed, 2);
    EXPECT_TRUE(highlight.owns_image());
    const auto back = round_trip(highlight);
    EXPECT_EQ(back->give_picture(), nullptr);
    EXPECT_FALSE(back->owns_image());
}

TEST_F(Overlays, ACopiedFilledOutlineIsDrawnOnlyOnceRebuilt)
{
    FGPolyCurve original(&scene(), kernel::PolyCurve(square), 0, 252, 201);
    const auto on_list = [this](const kernel::ForegroundObject* object) {
        const auto& list = scene().foreground_objects();
        return std::find(list.begin(), list.end(), object) != list.end();
    };
    EXPECT_FALSE(on_list(&original));
    const std::unique_ptr<kernel::FGPolyCurveHost> copy = original.copy(202);
    auto& copied = dynamic_cast<FGPolyCurve&>(*copy);
    EXPECT_TRUE(copied.is_withdrawn());
    EXPECT_EQ(copied.give_image(), nullptr);
    copied.withdraw();
    EXPECT_FALSE(on_list(&copied));
    kernel::Transform2D shift;
    shift.set_translation(300, 400);
    copied.rebuild(shift);
    EXPECT_TRUE(on_list(&copied));
    ASSERT_NE(copied.give_image(), nullptr);
    const kernel::BoundingBox placed = copied.give_rect();
    EXPECT_LE(placed.min_x, 300);
    EXPECT_GE(placed.max_x, 320);
    const int inside_x = 310 - placed.min_x;
    const int inside_y = 410 - placed.min_y;
    EXPECT_EQ(copied.give_image()->get_pixel(inside_x, inside_y), 252);
    EXPECT_EQ(copied.give_depth(), 202);
    const auto back = round_trip(copied);
    ASSERT_NE(back->give_image(), nullptr);
    EXPECT_EQ(back->give_image()->get_pixel(inside_x, inside_y), 252);
    copied.withdraw();
    EXPECT_FALSE(on_list(&copied));
    EXPECT_TRUE(copied.is_withdrawn());
}

TEST_F(Overlays, EveryOverlayComesBackWithItsKindAndPlace)
{
    TextFrame frame(&scene(), {5, 3}, 100, 200, 160, 230);
    BuretteView burette(&scene(), {300, 400}, 50.0);
    burette.set_reading(12.5, 9);
    GasTrapView trap(&scene(), {500, 400}, 100.0);
    trap.set_reading(40.0, 9);
    FGDragDest marker(&scene(), 200, 300);
    Hand hand;
    hand.plus = 1;
    const auto frame_back = round_trip(frame);
    EXPECT_EQ(frame_back->grab_offset, frame.grab_offset);
    ASSERT_NE(frame_back->give_image(), nullptr);
    for (const ScaleView* view : {static_cast<const ScaleView*>(&burette), static_cast<const ScaleView*>(&trap)}) {
        const auto back = round_trip(*view);
        EXPECT_EQ(back->give_kind(), view->give_kind());
        EXPECT_EQ(back->level, view->level);
        EXPECT_EQ(back->top, view->top);
        EXPECT_EQ(back->colour, 9);
        EXPECT_EQ(back->give_rect(), view->give_rect());
        EXPECT_EQ(back->give_image()->pixels().data, view->give_image()->pixels().data);
    }
    EXPECT_EQ(round_trip(marker)->give_position(), (kernel::Point2D{194, 294}));
    EXPECT_EQ(round_trip(hand)->plus, 1);
    EXPECT_EQ(burette.give_kind(), 0);
    EXPECT_EQ(trap.give_kind(), 1);
    EXPECT_EQ(hand.give_kind(), 2);
    EXPECT_EQ(marker.give_kind(), 4);
    EXPECT_NE(Hand::plus_picture(), nullptr);
    EXPECT_NE(FGDragDest::picture(), nullptr);
}

TEST_F(Overlays, DamagedScaleViewsAreRefused)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        const char* label;
        std::function<void(ScaleView&)> damage;
    } cases[] = {
        {"reading no number", [nan](ScaleView& v) { v.level = nan; }},
        {"top infinite", [](ScaleView& v) { v.top = std::numeric_limits<double>::infinity(); }},
        {"top beyond 10000", [](ScaleView& v) { v.top = 10000.5; }},
        {"top negative", [](ScaleView& v) { v.top = -1.0; }},
        {"scale beyond the picture", [](ScaleView& v) { v.scale_x = 80; }},
        {"scale left of the picture", [](ScaleView& v) { v.scale_x = -1; }},
        {"half height beyond the picture", [](ScaleView& v) { v.half_height = 81; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        BuretteView view(&scene(), {300, 400}, 50.0);
        c.damage(view);
        EXPECT_THROW(round_trip(view), platform::ArchiveError);
    }
}

TEST_F(Overlays, APictureThatFailsToLoadStopsWithTheLoadersMessage)
{
    std::unique_ptr<kernel::IndexedImage> picture;
    const std::string message = test_support::fatal_message([&] { load_shared_picture("nosuch_bmp", picture, true, false); });
    EXPECT_NE(message.find("Not found"), std::string::npos) << message;
    EXPECT_NE(message.find("nosuch_bmp"), std::string::npos) << message;
}

}  // namespace apparatus::test
