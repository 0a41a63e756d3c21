#include "ui/numbers/number_edit.h"

#include <QPalette>

#include "platform/text.h"

namespace ui {

namespace {

constexpr int extra_width = 3;

double leading_number_or_zero(std::string_view text)
{
    std::size_t consumed = 0;
    const auto number = platform::scan_double(platform::trim(text), consumed);
    return number.value_or(0.0);
}

}  // namespace

NumberSpin::NumberSpin(NumberEdit& edit) : AcceleratingSpin(&edit, number_held_limits) {}

NumberEdit::NumberEdit(QWidget* parent, int x, int bottom, int width, int height, const QFont& font,
                       std::string_view initial_text)
    : QLineEdit(parent), spin_(*this)
{
    setGeometry(x, bottom - height, width + extra_width, height);
    setup(font, initial_text, false);
    show();
}

NumberEdit::NumberEdit(QWidget* parent, const QFont& font, std::string_view initial_text, bool fixed)
    : QLineEdit(parent), spin_(*this)
{
    setup(font, initial_text, fixed);
}

NumberEdit::~NumberEdit()
{
    live = 0;
}

void NumberEdit::setup(const QFont& font, std::string_view initial_text, bool fixed)
{
    setFont(font);
    setFocusPolicy(Qt::ClickFocus);
    setTextMargins(0, 0, spin_width, 0);
    number.set(leading_number_or_zero(initial_text), CNumber::no_prefix, "", number_range);
    connect(this, &QLineEdit::textChanged, this, &NumberEdit::on_text_changed);
    spin_.on_delta = [this](int delta) { on_spin(delta); };
    setText(QString::fromStdString(number.give_text(fixed)));
}

std::string NumberEdit::value_text() const
{
    return platform::format_fixed(number.value, 6);
}

void NumberEdit::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    spin_.setGeometry(width() - spin_width - 1, 1, spin_width, height() - 2);
}

void NumberEdit::on_text_changed(const QString& text)
{
    const int status = number.parse_text(text.toStdString());
    const bool red = status == 2 || status == 4;
    if (red == red_)
        return;
    red_ = red;
    QPalette colours = palette();
    colours.setColor(QPalette::Text, red ? QColor(255, 0, 0) : QColor(0, 0, 0));
    setPalette(colours);
}

void NumberEdit::on_spin(int delta)
{
    const int a = spin_.acceleration();
    number.step(delta < 0 ? a : -a);
    setText(QString::fromStdString(number.give_text(false)));
}

}  // namespace ui
