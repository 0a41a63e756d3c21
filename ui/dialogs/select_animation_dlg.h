#pragma once
// "Select Animation": the user picks the chemical panel's animation.

#include <QDialog>

class QComboBox;

namespace ui {

class CSelectAnimationDlg final : public QDialog {
public:
    explicit CSelectAnimationDlg(QWidget* parent);

    // The list's entry on showing and, after OK, the one picked; −1 none.
    int choice = -1;

    int exec() override;
    void accept() override;
    QComboBox& list() const { return *list_; }

private:
    QComboBox* list_ = nullptr;
};

}  // namespace ui
