// Selection frames, group frames and knob handles: where a press hits them,
// what their pictures hold, where their extent stops, and that two frames put
// back the screen they covered.

#include <algorithm>
#include <vector>

#include "apparatus/frames/group_frame.h"
#include "apparatus/frames/handle_manager.h"
#include "apparatus/frames/object_frame.h"
#include "apparatus_fixture.h"
#include "kernel/bodies/rigid_body_list.h"
#include "kernel/image/palette_indices.h"
#include "kernel/scene/variable_things.h"
#include "platform/clock.h"

namespace apparatus::test {

namespace {

class CountingHost final : public HandleHost {
public:
    void checkpoint() override { ++checkpoints; }
    void set_normal_cursor() override {}
    int checkpoints = 0;
};

kernel::Transform2D turned(int sixteenths, kernel::Point2D about)
{
    kernel::Transform2D t;
    t.set_rotation(about, kernel::Angle(sixteenths));
    return t;
}

bool all_transparent(const kernel::IndexedImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.get_pixel(x, y) != kernel::palette_index::transparent)
                return false;
    return true;
}

}  // namespace

class SelectionFrames : public ApparatusLab {
protected:
    kernel::VariableThings& scene() { return session->scene(); }

    // The frame point k in laboratory coordinates.
    static kernel::Point2D lab_point(const ObjectFrame& frame, int k)
    {
        return frame.give_points()[static_cast<std::size_t>(k)] + frame.give_position();
    }

    const kernel::BoundingBox rect{300, 200, 360, 300};
};

TEST_F(SelectionFrames, PressesHitCornersClampBoxesAndKnobsWithinTheirReach)
{
    const ObjectFrame rotatable(&scene(), rect, turned(480, {330, 250}), true, true, false);
    const ObjectFrame fixed(&scene(), rect, turned(480, {330, 250}), false, false, false);
    const kernel::Point2D corner = lab_point(rotatable, 2);
    // The left clamp box's middle, half way along its inner and outer edges.
    const kernel::Point2D inner = lab_point(fixed, 4);
    const kernel::Point2D outer = lab_point(fixed, 6);
    const kernel::Point2D left_box{(inner.x + outer.x) / 2, (inner.y + outer.y) / 2};
    struct Case {
        const char* what;
        const ObjectFrame& frame;
        kernel::Point2D at;
        bool rotate;
        bool clamp;
    };
    const Case cases[] = {
        {"4 px from a turned corner on both axes", rotatable, corner + kernel::Point2D{4, 4}, true, false},
        {"4 px the other way", rotatable, corner + kernel::Point2D{-4, -4}, true, false},
        {"5 px across", rotatable, corner + kernel::Point2D{5, 0}, false, false},
        {"5 px up", rotatable, corner + kernel::Point2D{0, 5}, false, false},
        {"a corner of a frame that does not turn", fixed, lab_point(fixed, 2), false, false},
        {"a clamp box that was not drawn", fixed, left_box, false, true},
        {"the middle of the body", fixed, {330, 250}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.frame.hits_rotate_handle(c.at), c.rotate);
        EXPECT_EQ(c.frame.hits_clamp_box(c.at), c.clamp);
    }

    Vessel& beaker = place("beaker_250");
    CountingHost host;
    HandleManager handles(host);
    handles.add_handle({500, 140, 510, 120}, beaker);
    for (const auto& [point, starts] : std::vector<std::pair<kernel::Point2D, bool>>{
             {{497, 130}, true}, {{513, 117}, true}, {{496, 130}, false}, {{505, 144}, false}}) {
        SCOPED_TRACE(testing::Message() << point.x << "," << point.y);
        EXPECT_EQ(handles.hit_test(point), starts);
        EXPECT_EQ(handles.give_active(), starts ? &beaker : nullptr);
        EXPECT_EQ(handles.release(point), starts);
    }
    EXPECT_EQ(host.checkpoints, 2);
    handles.remove_handle(beaker, true);
    EXPECT_EQ(handles.find_handle(beaker), nullptr);
}

TEST_F(SelectionFrames, APlainFrameIsTransparentAndItsExtentStaysNearTheLaboratory)
{
    const ObjectFrame plain(&scene(), rect, kernel::Transform2D{}, false, false, false);
    ASSERT_NE(plain.give_image(), nullptr);
    EXPECT_TRUE(all_transparent(*plain.give_image()));

    const ObjectFrame drawn(&scene(), rect, kernel::Transform2D{}, true, true, false);
    EXPECT_FALSE(all_transparent(*drawn.give_image()));

    // A corner 11 px left of the laboratory and its square stay out, the clamp
    // box's inner edge 7 px left counts; a bottom edge 10 px below counts.
    const ObjectFrame low(&scene(), {-11, -10, 30, 60}, kernel::Transform2D{}, true, true, false);
    EXPECT_EQ(low.give_position(), (kernel::Point2D{-7 - 2, -10 - 2}));
    // Beyond the laboratory's width and height only the points inside count:
    // across, the frame ends 26 px short of the far side; up, at the clamp
    // boxes' lower edges on the top itself.
    const int w = scene().lab_width();
    const int h = scene().lab_height();
    const ObjectFrame high(&scene(), {w - 30, h - 30, w + 40, h + 40}, kernel::Transform2D{}, true, true, false);
    EXPECT_EQ(high.give_rect().max_x, w - 26 + 2 + 6);
    EXPECT_EQ(high.give_rect().max_y, h + 2 + 6);
}

TEST_F(SelectionFrames, OnlyAGroupFrameOf35PixelsTakesTheCentreMark)
{
    for (const int side : {34, 35}) {
        SCOPED_TRACE(side);
        GroupFrame frame(&scene(), {100, 100, 100 + side - 1, 100 + side - 1}, nullptr, false);
        ASSERT_EQ(frame.frame_width(), side);
        const kernel::IndexedImage before = *frame.give_image();
        const int centre = side / 2;
        frame.mark_refused();
        const kernel::IndexedImage& after = *frame.give_image();
        const bool changed = !std::equal(before.pixels().data.begin(), before.pixels().data.end(),
                                         after.pixels().data.begin());
        EXPECT_EQ(changed, side >= 35);
        EXPECT_EQ(after.get_pixel(centre, centre) != kernel::palette_index::transparent, side >= 35);
    }
}

TEST_F(SelectionFrames, TwoFramesOfOneMillisecondHideNewestFirstAndGiveTheScreenBack)
{
    kernel::IndexedImage& screen = *scene().give_screen();
    // A screen with something to lose under each frame.
    for (int y = 150; y < 350; ++y)
        screen.fill_span(250, 420, y, static_cast<std::uint8_t>(20 + (y % 7)));
    const std::vector<std::uint8_t> before = screen.pixels().data;
    platform::ManualClock clock(5000);
    platform::set_clock(&clock);
    ObjectFrame older(&scene(), rect, kernel::Transform2D{}, true, true, false);
    ObjectFrame newer(&scene(), rect, turned(240, {330, 250}), false, false, true);
    ASSERT_TRUE(newer.is_newer_than(older));
    ASSERT_FALSE(older.is_newer_than(newer));
    platform::set_clock(nullptr);
    older.show(screen);
    newer.show(screen);
    ASSERT_NE(screen.pixels().data, before);
    // Given the older first, the newer still goes first.
    hide_newer_first(screen, &older, &newer);
    EXPECT_EQ(screen.pixels().data, before);
}

}  // namespace apparatus::test
