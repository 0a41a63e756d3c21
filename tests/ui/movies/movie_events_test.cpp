// The five words a movie keeps of an input event, and the event made from
// them again: points relative to the main window wherever the window stands.

#include <memory>

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QWidget>

#include "ui/document/movie_message.h"
#include "ui/movies/movie_events.h"
#include "ui/movies/widget_paths.h"

namespace {

class MovieEvents : public testing::Test {
protected:
    MovieEvents()
    {
        frame.setGeometry(100, 50, 400, 300);
        child = new QWidget(&frame);
        child->setGeometry(30, 20, 200, 100);
        frame.show();
    }
    ui::CEventMsg recorded(const QEvent& event) const
    {
        const std::optional<ui::RecordedInput> input = ui::recorded_input(event, frame);
        EXPECT_TRUE(input);
        return input ? ui::CEventMsg(input->message, input->param_l, input->param_h, 0, 0) : ui::CEventMsg();
    }

    QWidget frame;
    QWidget* child = nullptr;
};

TEST_F(MovieEvents, MouseEventsKeepTheirPointButtonsAndModifiers)
{
    const struct {
        QEvent::Type type;
        Qt::MouseButton button;
        Qt::MouseButtons held;
        std::uint32_t message;
    } cases[] = {
        {QEvent::MouseMove, Qt::NoButton, Qt::LeftButton, 0x200},
        {QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, 0x201},
        {QEvent::MouseButtonRelease, Qt::LeftButton, Qt::NoButton, 0x202},
        {QEvent::MouseButtonDblClick, Qt::LeftButton, Qt::LeftButton, 0x203},
        {QEvent::MouseButtonPress, Qt::RightButton, Qt::RightButton, 0x204},
        {QEvent::MouseButtonRelease, Qt::RightButton, Qt::NoButton, 0x205},
        {QEvent::MouseButtonDblClick, Qt::RightButton, Qt::RightButton, 0x206},
        {QEvent::MouseButtonPress, Qt::MiddleButton, Qt::MiddleButton, 0x207},
        {QEvent::MouseButtonRelease, Qt::MiddleButton, Qt::NoButton, 0x208},
        {QEvent::MouseButtonDblClick, Qt::MiddleButton, Qt::MiddleButton, 0x209},
    };
    // Left of and above the main window, so that both halves are negative.
    const QPoint local(-40, -30);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        const QPoint global = child->mapToGlobal(local);
        const QMouseEvent event(c.type, QPointF(local), QPointF(global), c.button, c.held,
                                Qt::ShiftModifier | Qt::ControlModifier);
        const ui::CEventMsg kept = recorded(event);
        EXPECT_EQ(kept.message, c.message);
        EXPECT_EQ(ui::movie_point(kept), QPoint(-10, -10));
        // The window moved before the movie plays.
        const QPoint home = frame.pos();
        frame.move(home + QPoint(200, 150));
        const std::unique_ptr<QEvent> again = ui::replayed_input(kept, *child, frame);
        frame.move(home);
        ASSERT_TRUE(again);
        const auto& mouse = static_cast<const QMouseEvent&>(*again);
        EXPECT_EQ(mouse.type(), c.type);
        EXPECT_EQ(mouse.position().toPoint(), local);
        EXPECT_EQ(mouse.button(), c.button);
        EXPECT_EQ(mouse.buttons(), c.held);
        EXPECT_EQ(mouse.modifiers(), Qt::ShiftModifier | Qt::ControlModifier);
    }
}

TEST_F(MovieEvents, TheWheelKeepsItsTurnAndKeysTheirCodeTextAndModifiers)
{
    const QPoint local(5, 6);
    const QWheelEvent wheel(QPointF(local), QPointF(child->mapToGlobal(local)), QPoint(), QPoint(0, -120),
                            Qt::NoButton, Qt::AltModifier, Qt::NoScrollPhase, false);
    const ui::CEventMsg turned = recorded(wheel);
    EXPECT_EQ(turned.message, 0x20Au);
    const std::unique_ptr<QEvent> wheel_again = ui::replayed_input(turned, *child, frame);
    ASSERT_TRUE(wheel_again);
    EXPECT_EQ(static_cast<const QWheelEvent&>(*wheel_again).angleDelta(), QPoint(0, -120));
    EXPECT_EQ(static_cast<const QWheelEvent&>(*wheel_again).position().toPoint(), local);
    EXPECT_EQ(static_cast<const QWheelEvent&>(*wheel_again).modifiers(), Qt::AltModifier);

    const struct {
        QEvent::Type type;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* text;
        std::uint32_t message;
        QEvent::Type replayed;
    } cases[] = {
        {QEvent::KeyPress, Qt::Key_A, Qt::ShiftModifier, "A", 0x100, QEvent::KeyPress},
        {QEvent::KeyRelease, Qt::Key_A, Qt::ShiftModifier, "A", 0x101, QEvent::KeyRelease},
        {QEvent::ShortcutOverride, Qt::Key_R, Qt::ControlModifier, "", 0x100, QEvent::KeyPress},
        {QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier, "", 0x100, QEvent::KeyPress},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QKeyEvent key(c.type, c.key, c.modifiers, QString::fromUtf8(c.text));
        const ui::CEventMsg kept = recorded(key);
        EXPECT_EQ(kept.message, c.message);
        const std::unique_ptr<QEvent> again = ui::replayed_input(kept, *child, frame);
        ASSERT_TRUE(again);
        const auto& replayed = static_cast<const QKeyEvent&>(*again);
        EXPECT_EQ(replayed.type(), c.replayed);
        EXPECT_EQ(replayed.key(), c.key);
        EXPECT_EQ(replayed.modifiers(), c.modifiers);
        EXPECT_EQ(replayed.text(), QString::fromUtf8(c.text));
    }
    EXPECT_FALSE(ui::recorded_input(QEvent(QEvent::Paint), frame));
    EXPECT_FALSE(ui::replayed_input(ui::CEventMsg(0x102, 0, 0, 0, 0), *child, frame));
}

TEST_F(MovieEvents, AWidgetIsFoundByItsPathAmongItsShownSiblings)
{
    frame.setObjectName(QStringLiteral("movie_frame"));
    auto* twin = new QWidget(&frame);
    twin->show();
    EXPECT_EQ(ui::widget_path(*child), QStringLiteral("movie_frame/QWidget#0"));
    EXPECT_EQ(ui::widget_path(*twin), QStringLiteral("movie_frame/QWidget#1"));
    EXPECT_EQ(ui::find_widget(ui::widget_id(*twin)), twin);
    // Hidden, the first no longer counts: the second takes its path.
    child->hide();
    EXPECT_EQ(ui::widget_path(*twin), QStringLiteral("movie_frame/QWidget"));
    EXPECT_EQ(ui::find_widget(ui::path_id(QStringLiteral("movie_frame/QWidget#1"))), nullptr);
}

}  // namespace
