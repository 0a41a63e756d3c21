// The laboratory view's mouse on the real main window: bodies carried, put
// down and let go, turned by a frame's handle and clamped by its box, thrown
// away outside the view, built from a toolbox button, and notes edited; every
// tick is run by hand through the view's timer slot.

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include <QAction>
#include <QPlainTextEdit>
#include <QTest>

#include "apparatus/frames/group_frame.h"
#include "apparatus/frames/object_frame.h"
#include "apparatus/frames/scene_frames.h"
#include "apparatus/vessels/labelled_vessel.h"
#include "dialog_driver.h"
#include "kernel/connections/connection.h"
#include "kernel/geometry/angle.h"
#include "kernel/pipe_fixture.h"
#include "kernel/scene/label.h"
#include "kernel/scene/legend.h"
#include "lab_window_fixture.h"
#include "ui/bars/main_toolbar.h"
#include "ui/commands/document_commands.h"
#include "ui/dialogs/edit_text_dlg.h"
#include "ui/views/dragged_button.h"
#include "ui/views/mouse_actions.h"
#include "water.h"

namespace {

using kernel::Point2D;

// A toolbox button that builds a beaker where it is asked to.
class StandInButton final : public ui::DraggedButton {
public:
    kernel::RigidBody* create_dragged_body(kernel::VariableThings& scene, int x, int y) override
    {
        asked_at = {x, y};
        std::unique_ptr<kernel::RigidBody> body = test_support::prototype("beaker_100").clone(&scene);
        body->flags |= kernel::body_placed;
        body->set_position(x, y, kernel::Angle(0));
        built = body.get();
        scene.bodies().add(body.release());
        return built;
    }
    void drag_finished() override { ++finished; }

    Point2D asked_at;
    kernel::RigidBody* built = nullptr;
    int finished = 0;
};

}  // namespace

class LabMouse : public test_support::LabWindowFixture {
protected:
    LabMouse()
    {
        beaker = &test_support::place(document(), "beaker_100", 300, 300);
        run_ticks(80);
        start_box = beaker->bounds;
    }

    kernel::VariableThings& scene() const { return *document().scene(); }
    QWidget* viewport() const { return view().viewport(); }
    QPoint client(Point2D lab) const
    {
        const Point2D c = view().lab_to_client(lab);
        return {c.x, c.y};
    }
    static Point2D centre(const kernel::BoundingBox& box) { return box.give_centre(); }

    // The pointer goes there and a tick records it, as the press reads it.
    void point_at(QPoint at)
    {
        // Qt drops a move to where it last saw the pointer, where an earlier
        // test may have left it: come from a pixel away.
        QTest::mouseMove(viewport(), at + QPoint(1, 0));
        QTest::mouseMove(viewport(), at);
        run_ticks(1);
    }
    void press_at(QPoint at)
    {
        point_at(at);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
        run_ticks(1);
    }
    void release_at(QPoint at)
    {
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
        run_ticks(1);
    }
    // Carries the beaker by its middle to the offset, over that many ticks,
    // and lets go there.
    void carry_by(int dx, int dy, int ticks)
    {
        const QPoint from = client(centre(beaker->bounds));
        press_at(from);
        for (int i = 1; i <= ticks; ++i) {
            QTest::mouseMove(viewport(), from + QPoint(dx * i / ticks, -dy * i / ticks));
            run_ticks(1);
        }
        release_at(from + QPoint(dx, -dy));
    }
    bool in_scene(const kernel::RigidBody* body) const
    {
        for (int i = 0; i < scene().bodies().count(); ++i)
            if (scene().bodies().get(i) == body)
                return true;
        return false;
    }
    bool sound_requested(const char* file) const
    {
        return std::any_of(audio.requests().begin(), audio.requests().end(),
                           [file](const auto& r) { return r.path.find(file) != std::string::npos; });
    }

    kernel::RigidBody* beaker = nullptr;
    kernel::BoundingBox start_box;
};

TEST_F(LabMouse, ACarriedBodyStaysFramedWhereItWasPutAndFallsWhenLetGo)
{
    const std::size_t snapshots = document().undo_table.entries().size();
    carry_by(200, 150, 10);
    EXPECT_EQ(beaker->bounds.min_x - start_box.min_x, 200);
    EXPECT_EQ(beaker->bounds.min_y - start_box.min_y, 150);
    const apparatus::ObjectFrame* frame = apparatus::selection_frame_of(scene());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(scene().framed_body, beaker);
    EXPECT_TRUE(frame->hits_rotate_handle(frame->give_points()[2] + frame->give_position()));
    EXPECT_GT(document().undo_table.entries().size(), snapshots);
    run_ticks(20);
    EXPECT_EQ(beaker->bounds.min_y - start_box.min_y, 150);

    // A press on empty bench lets it go.
    const QPoint empty(viewport()->width() - 40, client({0, start_box.max_y + 200}).y());
    press_at(empty);
    release_at(empty);
    EXPECT_EQ(apparatus::selection_frame_of(scene()), nullptr);
    run_ticks(100);
    EXPECT_NEAR(beaker->bounds.min_x - start_box.min_x, 200, 2);
    EXPECT_EQ(beaker->bounds.min_y, start_box.min_y);
    EXPECT_EQ(beaker->flags & kernel::body_unsettled, 0u);
}

TEST_F(LabMouse, ManyMovesInOneTickGiveOneMoveAtThatTicksPointer)
{
    const QPoint from = client(centre(beaker->bounds));
    press_at(from);
    for (int i = 1; i <= 5; ++i)
        QTest::mouseMove(viewport(), from + QPoint(10 * i, -10 * i));
    const kernel::Action* held = document().scheduler()->held_mouse_move();
    ASSERT_NE(dynamic_cast<const ui::Mouse_Move*>(held), nullptr);
    run_ticks(1);
    EXPECT_EQ(beaker->bounds.min_x - start_box.min_x, 50);
    EXPECT_EQ(beaker->bounds.min_y - start_box.min_y, 50);
    EXPECT_EQ(document().scheduler()->held_mouse_move(), nullptr);
    // The same point again is no move at all.
    view().OnMouseMove(ui::key_left, {from.x() + 50, from.y() - 50});
    EXPECT_EQ(document().scheduler()->held_mouse_move(), nullptr);
    release_at(from + QPoint(50, -50));
}

TEST_F(LabMouse, APickBringsTheInformationBarsButtonsUpToDateInItsTick)
{
    test_support::pour_water(*beaker, 50.0);
    run_ticks(1);
    const QAction* mark = main_frame().info_bar().command(ui::DocumentCommands::mark_vessel_id);
    ASSERT_NE(mark, nullptr);
    ASSERT_FALSE(mark->isEnabled());
    // Carried, the vessel with contents can be marked; put down, no body is
    // current and it cannot.
    const QPoint at = client(centre(beaker->bounds));
    press_at(at);
    ASSERT_EQ(scene().current, beaker);
    EXPECT_TRUE(mark->isEnabled());
    release_at(at);
    EXPECT_FALSE(mark->isEnabled());
}

TEST_F(LabMouse, AQuarterTurnOfTheCornerHandleTurnsTheBodyAndItsFrame)
{
    carry_by(0, 120, 4);
    const apparatus::ObjectFrame* frame = apparatus::selection_frame_of(scene());
    ASSERT_NE(frame, nullptr);
    const Point2D corner = frame->give_points()[2] + frame->give_position();
    const Point2D pivot = frame->give_rect().give_centre();
    const kernel::Angle before = beaker->angle;
    press_at(client(corner));
    EXPECT_EQ(apparatus::selection_frame_of(scene()), nullptr);
    const double radius = std::hypot(corner.x - pivot.x, corner.y - pivot.y);
    const double start = std::atan2(corner.y - pivot.y, corner.x - pivot.x);
    for (int i = 1; i <= 20; ++i) {
        const double a = start + (M_PI / 2) * i / 20;
        const Point2D p{pivot.x + static_cast<int>(std::lround(radius * std::cos(a))),
                        pivot.y + static_cast<int>(std::lround(radius * std::sin(a)))};
        QTest::mouseMove(viewport(), client(p));
        run_ticks(1);
    }
    const int turned = static_cast<int>(kernel::Angle(beaker->angle - before).normalised_signed());
    // In the pointer's direction, counter-clockwise, by most of the quarter
    // turn the pointer made.
    EXPECT_GT(turned, 720);
    EXPECT_LE(turned, 1640);
    EXPECT_GE(beaker->bounds.min_y, scene().give_bench()->bounds.max_y - 1);
    release_at(client(corner));
    const apparatus::ObjectFrame* back = apparatus::selection_frame_of(scene());
    ASSERT_NE(back, nullptr);
    // The frame's bottom edge now runs up the screen.
    const Point2D p0 = back->give_points()[0];
    const Point2D p1 = back->give_points()[1];
    EXPECT_GT(std::abs(p1.y - p0.y), std::abs(p1.x - p0.x));
}

TEST_F(LabMouse, APressInAClampBoxClampsTheFramedBody)
{
    carry_by(100, 0, 4);
    const apparatus::ObjectFrame* frame = apparatus::selection_frame_of(scene());
    ASSERT_NE(frame, nullptr);
    const Point2D inner = frame->give_points()[4] + frame->give_position();
    const Point2D outer = frame->give_points()[6] + frame->give_position();
    audio.clear_requests();
    press_at(client({(inner.x + outer.x) / 2, (inner.y + outer.y) / 2}));
    EXPECT_NE(beaker->flags & kernel::body_clamped, 0u);
    EXPECT_EQ(document().clamped_bodies.front(), beaker);
    EXPECT_NE(beaker->clamp_drawing, nullptr);
    EXPECT_TRUE(sound_requested("openclmp.wav"));
    EXPECT_EQ(scene().selection_frame, nullptr);
}

TEST_F(LabMouse, ABodyLetGoLeftOfTheViewGoesAndOneBelowItIsPutDown)
{
    const QPoint from = client(centre(beaker->bounds));
    press_at(from);
    QTest::mouseMove(viewport(), QPoint(-40, from.y()));
    run_ticks(1);
    release_at(QPoint(-40, from.y()));
    EXPECT_FALSE(in_scene(beaker));
    EXPECT_TRUE(sound_requested("glwood.wav"));

    kernel::RigidBody& other = test_support::place(document(), "beaker_100", 500, 300);
    run_ticks(60);
    const QPoint at = client(centre(other.bounds));
    const QPoint below(at.x(), viewport()->height() + 30);
    press_at(at);
    QTest::mouseMove(viewport(), below);
    run_ticks(1);
    release_at(below);
    EXPECT_TRUE(in_scene(&other));
    // Put down there and then, framed, not still carried.
    EXPECT_EQ(other.flags & kernel::body_carried, 0u);
    EXPECT_EQ(scene().drag_state[0], 0);
    EXPECT_EQ(scene().current, nullptr);
    EXPECT_EQ(scene().framed_body, &other);
    // The pointer coming back no longer takes it along.
    const kernel::BoundingBox put_down = other.bounds;
    QTest::mouseMove(viewport(), at);
    run_ticks(5);
    EXPECT_EQ(other.bounds, put_down);
    // A press below the laboratory does nothing.
    QTest::mousePress(viewport(), Qt::LeftButton, {}, below);
    EXPECT_EQ(document().scheduler()->held_mouse_move(), nullptr);
    run_ticks(1);
    EXPECT_TRUE(in_scene(&other));
    release_at(below);
}

TEST_F(LabMouse, ALabelledBottleLiftedOverABeakerShowsItsLabelOnceSetDown)
{
    auto& bottle = static_cast<apparatus::LabelledVessel&>(test_support::place(document(), "reagent_bottle", 700, 300));
    bottle.set_label(std::make_unique<kernel::Label>(&scene(), &bottle, "HCl", 0, "0.10M", 0, bottle.give_label_pos(), 0));
    run_ticks(80);
    const auto shown = [&] {
        const auto& list = scene().foreground_objects();
        return std::count(list.begin(), list.end(), bottle.give_label());
    };
    ASSERT_EQ(shown(), 1);
    // Carried onto the beaker, the bottle is lifted with its label; carried
    // on past it, the group is set down.
    const QPoint from = client(centre(bottle.bounds));
    const QPoint onto = client(centre(beaker->bounds));
    press_at(from);
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(viewport(), from + (onto - from) * i / 10);
        run_ticks(1);
    }
    ASSERT_NE(scene().drag_frame, nullptr);
    EXPECT_EQ(shown(), 0);
    EXPECT_FALSE(bottle.give_label()->is_shown());
    const QPoint past = onto - QPoint(250, 0);
    for (int i = 1; i <= 10; ++i) {
        QTest::mouseMove(viewport(), onto + (past - onto) * i / 10);
        run_ticks(1);
    }
    ASSERT_EQ(scene().drag_frame, nullptr);
    EXPECT_EQ(shown(), 1);
    release_at(past);
    EXPECT_EQ(shown(), 1);
    EXPECT_TRUE(bottle.give_label()->is_shown());
}

TEST_F(LabMouse, AClickedToolboxButtonMetInTheViewGivesACarriedBody)
{
    const QPoint at = client({700, start_box.max_y + 150});
    point_at(at - QPoint(3, 0));
    StandInButton button;
    view().toolbox_drag_move(button, viewport()->mapToGlobal(at), Qt::NoButton, {});
    ASSERT_NE(button.built, nullptr);
    const Point2D lab = view().client_to_lab({at.x(), at.y()});
    EXPECT_EQ(button.asked_at, (Point2D{lab.x - 10, lab.y}));
    EXPECT_NE(button.built->flags & kernel::body_wins_pick, 0u);
    EXPECT_NE(button.built->flags & kernel::body_carried, 0u);
    EXPECT_EQ(button.finished, 1);
    run_ticks(1);
    view().toolbox_drag_release(button, viewport()->mapToGlobal(at), Qt::NoButton, {});
    run_ticks(1);
    EXPECT_EQ(button.built->flags & kernel::body_carried, 0u);
    EXPECT_EQ(scene().framed_body, button.built);
}

TEST_F(LabMouse, ANoteClickedWithoutMovingOpensTheDialogAndCancelKeepsIt)
{
    document().options.text_editing = 1;
    scene().add_background(std::make_unique<kernel::Legend>(640, start_box.max_y + 300, "Acid", &scene()));
    run_ticks(1);
    const kernel::BoundingBox box = scene().background_objects().front()->give_bb();
    const QPoint at = client(centre(box));
    press_at(at);
    ASSERT_EQ(view().mouse_mode(), ui::mouse_placing_note);
    bool asked = false;
    test_support::when_shown<ui::CEditTextDlg>([&asked](ui::CEditTextDlg& dialog) {
        asked = dialog.edit().toPlainText() == "Acid";
        dialog.reject();
    });
    release_at(at);
    EXPECT_TRUE(asked);
    EXPECT_EQ(view().mouse_mode(), ui::mouse_normal);
    const auto* note = dynamic_cast<const kernel::Legend*>(scene().background_objects().front().get());
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->give_edit_text(), "Acid");
    EXPECT_EQ(note->give_bb().give_min(), box.give_min());
    EXPECT_TRUE(view().timer().isActive());
    view().timer().stop();
}

TEST_F(LabMouse, APipeIsLaidFromStubToStubAndAClickOnItsStubRemovesIt)
{
    kernel::RigidBody& other = test_support::place(document(), "beaker_100", 600, 300);
    run_ticks(60);
    for (kernel::RigidBody* body : {beaker, &other}) {
        body->stubs = kernel::test::read_stubs("NStubs 1\n=Stub 20 30 0 Pipe\n", *body);
        body->set_transform(body->give_transform());
    }
    kernel::Stub& first = beaker->give_stub(0);
    kernel::Stub& second = other.give_stub(0);

    press_at(client(first.position));
    release_at(client(first.position));
    EXPECT_EQ(view().mouse_mode(), ui::mouse_laying_pipe);
    ASSERT_NE(view().mouse().connection, nullptr);

    point_at(client(second.position));
    EXPECT_EQ(view().mouse().hovered_stub, &second);
    EXPECT_NE(view().mouse().hover_marker, nullptr);

    press_at(client(second.position));
    release_at(client(second.position));
    EXPECT_EQ(view().mouse_mode(), ui::mouse_normal);
    ASSERT_NE(first.connection, nullptr);
    EXPECT_EQ(first.connection, second.connection);
    EXPECT_NE(dynamic_cast<kernel::Pipe*>(first.connection), nullptr);
    EXPECT_EQ(kernel::Connection::of_scene(scene()).size(), 1u);

    view().set_mouse_mode(ui::mouse_laying_pipe);
    document().scheduler()->schedule_now(
        std::make_unique<ui::Mouse_Click>(second.position.x, second.position.y, ui::key_left));
    run_ticks(1);
    EXPECT_TRUE(kernel::Connection::of_scene(scene()).empty());
    EXPECT_EQ(first.connection, nullptr);
    EXPECT_EQ(view().mouse_mode(), ui::mouse_normal);
}

TEST_F(LabMouse, APipetteEmptiedByAPressGivesHalfADropLessThanByARelease)
{
    test_support::pour_water(*beaker, 50.0);
    const auto held_volume = [](kernel::RigidBody& vessel) {
        return dynamic_cast<apparatus::Vessel&>(vessel).give_incomp()->give_stuff()->volume;
    };
    double given[2] = {};
    for (const bool pressed : {true, false}) {
        SCOPED_TRACE(pressed);
        kernel::RigidBody& pipette = test_support::place(document(), "beaker_100", 1000, 300);
        run_ticks(40);
        test_support::pour_water(pipette, 10.0);
        const QPoint at = client(centre(beaker->bounds));
        point_at(at);
        const double before = held_volume(*beaker);
        // The pipette waits over the beaker, lifted in its frame.
        scene().drag_frame = std::make_unique<apparatus::GroupFrame>(&scene(), beaker->bounds, nullptr, true);
        scene().transfer = {1, &pipette, beaker};
        if (pressed)
            view().OnLButtonDown(ui::key_left, {at.x(), at.y()});
        else
            view().OnLButtonUp(0, {at.x(), at.y()});
        EXPECT_EQ(scene().transfer.flag, 0);
        EXPECT_EQ((pipette.flags & kernel::body_wins_pick) != 0, !pressed);
        run_ticks(1);
        given[pressed ? 0 : 1] = held_volume(*beaker) - before;
        scene().drag_frame.reset();
        scene().transfer = {};
    }
    // The beaker's water evaporates a few nanolitres in the tick.
    EXPECT_NEAR(given[1], 10.0, 1e-4);
    EXPECT_NEAR(given[1] - given[0], 0.0005, 1e-5);
}

TEST_F(LabMouse, APressWaitingForItsTickStaysOutOfASnapshot)
{
    const QPoint at = client(centre(beaker->bounds));
    point_at(at);
    QTest::mousePress(viewport(), Qt::LeftButton, {}, at);
    const auto snapshot = document().take_snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(document().restore_snapshot(*snapshot));
    QTest::mouseRelease(viewport(), Qt::LeftButton, {}, at);
}
