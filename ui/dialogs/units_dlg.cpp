#include "ui/dialogs/units_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr int temperature = 0;
constexpr std::array<const char*, 3> unit_texts = {"K (Kelvin)", "°C (degrees Celsius)", "°F (degrees Fahrenheit)"};

}  // namespace

CUnitsDlg::CUnitsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Units"));
    auto* group = new QGroupBox(QStringLiteral("Temperature"));
    auto* choices = new QVBoxLayout(group);
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        buttons_[i] = new QRadioButton(QString::fromUtf8(unit_texts[i]));
        choices->addWidget(buttons_[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void CUnitsDlg::set_choice(int quantity, int value)
{
    if (quantity == temperature)
        temperature_unit = value;
}

int CUnitsDlg::give_choice(int quantity) const
{
    return quantity == temperature ? temperature_unit : 0;
}

void CUnitsDlg::showEvent(QShowEvent* event)
{
    if (temperature_unit >= 0 && temperature_unit < static_cast<int>(buttons_.size()))
        buttons_[static_cast<std::size_t>(temperature_unit)]->setChecked(true);
    QDialog::showEvent(event);
}

void CUnitsDlg::accept()
{
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        if (buttons_[i]->isChecked())
            temperature_unit = static_cast<int>(i);
    QDialog::accept();
}

}  // namespace ui
