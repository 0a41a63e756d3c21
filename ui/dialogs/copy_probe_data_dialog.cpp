#include "ui/dialogs/copy_probe_data_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace ui {

namespace {

// By quantity index.
constexpr std::array<const char*, apparatus::quantity_count> box_texts = {
    "Temperature", "pH", "Oxygen Redox Potential", "Conductivity", "Volume", "Mass", "Density"};

}  // namespace

CCopyProbeDataDlg::CCopyProbeDataDlg(const apparatus::CopyFlags& flags, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Copy Probe Data"));
    auto* layout = new QVBoxLayout(this);
    for (std::size_t q = 0; q < boxes_.size(); ++q) {
        boxes_[q] = new QCheckBox(QString::fromUtf8(box_texts[q]), this);
        boxes_[q]->setChecked(flags[q] != 0);
        layout->addWidget(boxes_[q]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

apparatus::CopyFlags CCopyProbeDataDlg::flags() const
{
    apparatus::CopyFlags out{};
    for (std::size_t q = 0; q < boxes_.size(); ++q)
        out[q] = boxes_[q]->isChecked() ? 1 : 0;
    return out;
}

}  // namespace ui
