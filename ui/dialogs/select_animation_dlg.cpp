#include "ui/dialogs/select_animation_dlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QVBoxLayout>

namespace ui {

CSelectAnimationDlg::CSelectAnimationDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Select Animation"));
    list_ = new QComboBox(this);
    for (const char* entry : {"None", "Solid", "Liquid", "Gas", "Freeze", "Boil", "Melt", "Condense"})
        list_->addItem(QString::fromUtf8(entry));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(buttons);
}

int CSelectAnimationDlg::exec()
{
    list_->setCurrentIndex(choice);
    return QDialog::exec();
}

void CSelectAnimationDlg::accept()
{
    choice = list_->currentIndex();
    QDialog::accept();
}

}  // namespace ui
