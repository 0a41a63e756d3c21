#pragma once
// The credits: the program's name and version.

#include <QDialog>

namespace ui {

class CreditsDlg final : public QDialog {
public:
    explicit CreditsDlg(QWidget* parent);
};

}  // namespace ui
