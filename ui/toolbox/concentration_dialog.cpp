/*
 * Lays out the number box, its unit and the two buttons, and reports through value() once the
 * dialog has ended.
 */
#include "ui/toolbox/concentration_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "platform/text.h"
#include "ui/numbers/number_edit.h"

namespace ui {

namespace {

// Rounded to two decimals: three written, the last dropped.
std::string two_decimals(double value)
{
    // Adding 0.005 before cutting turns the cut into rounding: 0.126 becomes "0.131", then "0.13".
    std::string text = platform::format_fixed(value + 0.005, 3);
    text.pop_back();
    return text;
}

}  // namespace

ConcentrationDialog::ConcentrationDialog(QWidget* parent, const QFont& font, double concentration)
    : QDialog(parent), opened_with_(concentration), edit_(new NumberEdit(this, font, two_decimals(concentration), true))
{
    setWindowTitle("Concentration");
    auto* row = new QHBoxLayout;
    row->addWidget(edit_);
    row->addWidget(new QLabel("M", this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
}

double ConcentrationDialog::value() const
{
    // Anything but OK returns the opening value in full precision, not the two-decimal text:
    // opened with 0.126, Cancel gives 0.126.
    return result() == QDialog::Accepted ? edit_->give_value() : opened_with_;
}

}  // namespace ui
