#pragma once
// "Configure Information Window": what the information window shows of each
// phase, the physical properties, verification and order, the decimals and
// how equations are written. A phase's column boxes are offered only while
// "Show Information" and that phase's "Display" are ticked; they keep their
// ticks meanwhile.

#include <map>

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ui {

class CEzoDoc;

class CInfoWindowDlg final : public QDialog {
public:
    // The boxes by their control numbers.
    static constexpr int show_information = 1054;
    static constexpr int show_physical_properties = 1052;
    static constexpr int show_verification = 1053;
    static constexpr int order_by_moles = 1058;

    CInfoWindowDlg(CEzoDoc& document, QWidget* parent);

    QCheckBox& box(int id) const { return *boxes_.at(id); }
    QLineEdit& normal_decimals() const { return *normal_; }
    QLineEdit& concentration_decimals() const { return *concentration_; }
    QRadioButton& verbose() const { return *verbose_; }
    QRadioButton& ionic() const { return *ionic_; }
    QRadioButton& symbolic() const { return *symbolic_; }
    void accept() override;

private:
    void apply_enabling_rule();

    CEzoDoc& document_;
    std::map<int, QCheckBox*> boxes_;
    QLineEdit* normal_;
    QLineEdit* concentration_;
    QRadioButton* verbose_;
    QRadioButton* ionic_;
    QRadioButton* symbolic_;
};

}  // namespace ui
