#include "ui/dialogs/edit_text_dlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ui {

CEditTextDlg::CEditTextDlg(QWidget* parent) : QDialog(parent), edit_(new QPlainTextEdit)
{
    setWindowTitle(QStringLiteral("Edit Text"));
    auto* subscripts = new QGroupBox(QStringLiteral("Subscript"));
    auto* digit_row = new QHBoxLayout(subscripts);
    for (int digit = 0; digit < 10; ++digit) {
        digits_[digit] = new QPushButton(QString::number(digit));
        const QString mark = QStringLiteral("_%1!").arg(digit);
        connect(digits_[digit], &QPushButton::clicked, this, [this, mark] { insert_mark(mark); });
        digit_row->addWidget(digits_[digit]);
    }
    auto* superscripts = new QGroupBox(QStringLiteral("Superscript"));
    auto* sign_row = new QHBoxLayout(superscripts);
    plus_ = new QPushButton(QStringLiteral("+"));
    minus_ = new QPushButton(QStringLiteral("-"));
    connect(plus_, &QPushButton::clicked, this, [this] { insert_mark(QStringLiteral("^+!")); });
    connect(minus_, &QPushButton::clicked, this, [this] { insert_mark(QStringLiteral("^-!")); });
    sign_row->addWidget(plus_);
    sign_row->addWidget(minus_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    delete_ = buttons->addButton(QStringLiteral("&Delete"), QDialogButtonBox::DestructiveRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(delete_, &QPushButton::clicked, this, [this] { done(delete_result); });
    connect(edit_, &QPlainTextEdit::textChanged, this, [this] { keep_within_length(); });
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(edit_);
    layout->addWidget(subscripts);
    layout->addWidget(superscripts);
    layout->addWidget(buttons);
}

QPushButton& CEditTextDlg::subscript_button(int digit) const
{
    return *digits_[digit];
}

QPushButton& CEditTextDlg::superscript_button(char sign) const
{
    return sign == '+' ? *plus_ : *minus_;
}

void CEditTextDlg::showEvent(QShowEvent* event)
{
    edit_->setPlainText(text.left(max_length));
    accepted_text_ = edit_->toPlainText();
    QDialog::showEvent(event);
    edit_->setFocus();
}

void CEditTextDlg::insert_mark(const QString& mark)
{
    edit_->insertPlainText(mark);
    edit_->setFocus();
}

void CEditTextDlg::keep_within_length()
{
    // Typed, pasted or inserted by a button: a text that grew past the limit
    // goes back to what it was.
    if (edit_->toPlainText().size() <= max_length) {
        accepted_text_ = edit_->toPlainText();
        return;
    }
    const QSignalBlocker quiet(edit_);
    const int cursor = std::min(static_cast<int>(accepted_text_.size()), edit_->textCursor().position());
    edit_->setPlainText(accepted_text_);
    QTextCursor place = edit_->textCursor();
    place.setPosition(cursor);
    edit_->setTextCursor(place);
}

void CEditTextDlg::accept()
{
    text = edit_->toPlainText();
    QDialog::accept();
}

NoteEdit edit_note_text(QWidget* parent, const std::string& text)
{
    CEditTextDlg dialog(parent);
    dialog.text = QString::fromStdString(text);
    switch (dialog.exec()) {
    case QDialog::Accepted:
        return {NoteEdit::changed, dialog.text.toStdString()};
    case QDialog::Rejected:
        return {NoteEdit::kept, text};
    default:
        return {NoteEdit::gone, {}};
    }
}

}  // namespace ui
