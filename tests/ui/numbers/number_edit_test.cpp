/*
 * Checks the number box as a user meets it: text typed in, read back as a clamped value and
 * coloured, and a spin button held down on a manual clock. The box and its spin share one number,
 * so a step continues from the typed text.
 */
#include "ui/numbers/number_edit.h"

#include <QApplication>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include "platform/clock.h"

namespace {

class NumberBox : public testing::Test {
protected:
    NumberBox() { platform::set_clock(&clock); }
    // The clock is a member of the fixture, so the platform must let go of it before it is
    // destroyed.
    ~NumberBox() override { platform::set_clock(nullptr); }

    platform::ManualClock clock{1000};
    QWidget parent;
    ui::NumberEdit edit{&parent, 10, 40, 50, 18, QApplication::font(), "50.00"};
};

TEST_F(NumberBox, ItReadsEveryChangeAndShowsOutOfRangeTextRed)
{
    EXPECT_EQ(edit.text(), "50");
    // The given y of 40 is the bottom edge: 40 - 18 = 22. The width is 50 + 3.
    EXPECT_EQ(edit.geometry(), QRect(10, 22, 53, 18));
    const struct {
        const char* typed;
        double value;
        bool red;
    } cases[] = {{"300", 250, true}, {"12.5", 12.5, false}, {"abc", 0, false}, {"-1", 0, true}, {"nan", 0, false}};
    for (const auto& c : cases) {
        edit.setText(c.typed);
        EXPECT_DOUBLE_EQ(edit.give_value(), c.value) << c.typed;
        EXPECT_EQ(edit.shows_red(), c.red) << c.typed;
    }
    edit.setText("12.5");
    EXPECT_EQ(edit.value_text(), "12.500000");
}

TEST_F(NumberBox, ItsSpinStepsFasterTheLongerItIsHeld)
{
    edit.setText("120");
    ui::NumberSpin& spin = edit.spin();
    QTest::mousePress(&spin.up(), Qt::LeftButton);
    const std::int64_t pressed = spin.pressed_at;
    EXPECT_EQ(pressed, clock.milliseconds());
    const struct {
        int held;
        int acceleration;
    } cases[] = {{1000, 1}, {2000, 1}, {3000, 2}, {5000, 2}, {6000, 3}, {20000, 3}};
    for (const auto& c : cases) {
        clock.set(pressed + c.held);
        EXPECT_EQ(spin.acceleration(), c.acceleration) << c.held;
    }
    clock.set(pressed);
    QTest::mouseRelease(&spin.up(), Qt::LeftButton);
    EXPECT_EQ(spin.pressed_at, 0);
    EXPECT_DOUBLE_EQ(edit.give_value(), 120.1);
    EXPECT_EQ(edit.text(), "120.1");

    spin.pressed_at = clock.milliseconds();
    clock.advance(3000);
    spin.on_delta(-1);
    // A delta of -1 raises the number. After 3 seconds the acceleration is 2, so 120.1 goes to
    // 121.
    EXPECT_DOUBLE_EQ(edit.give_value(), 121.0);
    spin.on_delta(1);
    EXPECT_DOUBLE_EQ(edit.give_value(), 120.0);
}

}  // namespace
