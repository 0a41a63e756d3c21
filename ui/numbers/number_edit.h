#pragma once
// An edit box for a number, with spin buttons inside its right edge: the
// toolbox's amount box and the Concentration dialog's box. Its number has
// the range 0 to 250 and no prefix; every change of the text is read back at
// once, and the text turns red while what was typed lies outside the range
// (the number then holds the nearest value in it). The spin buttons step the
// number by its fourth significant digit, faster the longer they are held.

#include <string>
#include <string_view>

#include <QLineEdit>

#include "ui/numbers/accelerating_spin.h"
#include "ui/numbers/number.h"

namespace ui {

class NumberEdit;

class NumberSpin final : public AcceleratingSpin {
public:
    explicit NumberSpin(NumberEdit& edit);
};

class NumberEdit final : public QLineEdit {
public:
    static constexpr int live_marker = 830220;
    static constexpr int number_range = 6;
    static constexpr int spin_width = 14;

    // A box of its own: its rectangle runs from (x, bottom − height) to
    // (x + width, bottom), 3 pixels wider.
    NumberEdit(QWidget* parent, int x, int bottom, int width, int height, const QFont& font,
               std::string_view initial_text);
    // A dialog's box, laid out by the dialog; with fixed the text has two
    // decimals.
    NumberEdit(QWidget* parent, const QFont& font, std::string_view initial_text, bool fixed);
    ~NumberEdit() override;

    double give_value() const { return number.value; }
    // The value with six decimals.
    std::string value_text() const;
    bool shows_red() const { return red_; }
    NumberSpin& spin() { return spin_; }

    int live = live_marker;
    CNumber number;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setup(const QFont& font, std::string_view initial_text, bool fixed);
    void on_text_changed(const QString& text);
    void on_spin(int delta);

    bool red_ = false;
    NumberSpin spin_;
};

}  // namespace ui
