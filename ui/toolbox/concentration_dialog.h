#pragma once
// The Concentration dialog: the custom concentration of a toolbox list, in
// mol/L, typed into a number box beside "M". OK takes the box's value;
// Cancel keeps the value the dialog was opened with.

#include <QDialog>

class QFont;

namespace ui {

class NumberEdit;

class ConcentrationDialog final : public QDialog {
public:
    ConcentrationDialog(QWidget* parent, const QFont& font, double concentration);

    // The value the dialog ends with.
    double value() const;
    NumberEdit& edit() const { return *edit_; }

private:
    double opened_with_;
    NumberEdit* edit_;
};

}  // namespace ui
