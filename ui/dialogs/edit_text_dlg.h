#pragma once
// "Edit Text": the text of a bench note, at most 2000 characters, with
// buttons that put the rich text's subscript and superscript marks in place
// of the selection. "&Delete" ends the dialog with delete_result, which the
// caller takes as deleting the note.

#include <string>

#include <QDialog>
#include <QString>

class QPlainTextEdit;
class QPushButton;

namespace ui {

class CEditTextDlg final : public QDialog {
public:
    static constexpr int max_length = 2000;
    static constexpr int delete_result = 3;

    explicit CEditTextDlg(QWidget* parent);

    QPlainTextEdit& edit() const { return *edit_; }
    // The digit's subscript button, and "+" or "-" for the superscripts.
    QPushButton& subscript_button(int digit) const;
    QPushButton& superscript_button(char sign) const;
    QPushButton& delete_button() const { return *delete_; }
    void accept() override;

    QString text;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void insert_mark(const QString& mark);
    void keep_within_length();

    QPlainTextEdit* edit_;
    QPushButton* digits_[10] = {};
    QPushButton* plus_ = nullptr;
    QPushButton* minus_ = nullptr;
    QPushButton* delete_ = nullptr;
    QString accepted_text_;
};

// A bench note's text edited in the dialog: OK gives the new text, Cancel
// keeps the old one, Delete (or closing otherwise) leaves no note.
struct NoteEdit {
    enum Answer { changed, kept, gone };
    Answer answer = kept;
    std::string text;
};
NoteEdit edit_note_text(QWidget* parent, const std::string& text);

}  // namespace ui
