#include "ui/dialogs/credits_dlg.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/app/about_box.h"

namespace ui {

CreditsDlg::CreditsDlg(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Credits"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Quorvel"), this));
    layout->addWidget(new QLabel(QString::fromUtf8(about_version_text), this));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    layout->addWidget(buttons);
}

}  // namespace ui
