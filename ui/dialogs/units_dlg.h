#pragma once
// "Units": the temperature unit. The dialog takes every quantity's unit
// choice and gives them back, but offers only the temperature's.

#include <array>

#include <QDialog>

class QRadioButton;

namespace ui {

class CUnitsDlg final : public QDialog {
public:
    explicit CUnitsDlg(QWidget* parent);

    void set_choice(int quantity, int value);
    int give_choice(int quantity) const;
    QRadioButton& choice_button(int unit) const { return *buttons_[static_cast<std::size_t>(unit)]; }
    void accept() override;

    int temperature_unit = 0;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::array<QRadioButton*, 3> buttons_{};
};

}  // namespace ui
