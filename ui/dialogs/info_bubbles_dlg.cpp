#include "ui/dialogs/info_bubbles_dlg.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/document/ezo_doc.h"

namespace ui {

CInfoBubblesDlg::CInfoBubblesDlg(CEzoDoc& document, QWidget* parent)
    : QDialog(parent), document_(document), formulae_(new QRadioButton(QStringLiteral("Formulae"))),
      words_(new QRadioButton(QStringLiteral("Words")))
{
    setWindowTitle(QStringLiteral("Information Bubbles"));
    auto* group = new QGroupBox(QStringLiteral("Show"));
    auto* choices = new QVBoxLayout(group);
    choices->addWidget(formulae_);
    choices->addWidget(words_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    (document_.options.bubbles_formulae ? formulae_ : words_)->setChecked(true);
}

void CInfoBubblesDlg::accept()
{
    document_.options.bubbles_formulae = formulae_->isChecked() ? 1 : 0;
    QDialog::accept();
}

}  // namespace ui
