#pragma once
// "Edit Recording": a small tape-recorder panel over a movie. Its buttons
// rewind, play on stopping at annotations, record on, cancel, wind to the end
// and save; "A" switches the annotation at the movie's place on or off, and
// the text box above the buttons holds that annotation's text. The dialog
// stands where the annotation will show, so the user places an annotation by
// moving the dialog.

#include <QDialog>
#include <QPushButton>
#include <QString>

class QPlainTextEdit;

namespace ui {

class MovieEditorDialog;
class MovieEditorHost;

// The "A" button, which stays down while the annotation is on. Leaving it
// for the text box arms it: the next click only puts the button down again,
// so that the way from the text to the button does not switch the
// annotation off. A click into a text box that already has the focus moves
// no focus, so the click itself counts as leaving the button.
class LatchButton final : public QPushButton {
public:
    LatchButton(MovieEditorDialog& dialog, QWidget& text_box);

    // The latch and the pushed look together, without telling the dialog.
    void set_latched(int flag);

    int suppress_toggle = 0;
    int latched = 0;

protected:
    // The look follows the latch alone, never Qt's own toggling.
    void nextCheckState() override {}
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_click();

    MovieEditorDialog& dialog_;
    QWidget& text_box_;
};

class MovieEditorDialog final : public QDialog {
public:
    MovieEditorDialog(MovieEditorHost& host, QWidget* parent);

    // The annotation at the movie's place, or none: the dialog moves to it
    // (or to the middle of the movie's window) and shows it.
    void refresh();
    void set_show(int flag);

    QPlainTextEdit& edit() const { return *edit_; }
    LatchButton& annotate_button() const { return *annotate_; }

    // `show` hides QWidget::show: the dialog is run with exec() or open().
    int show = 0;
    QString text;

private:
    QPushButton* add_button(const char* name, const char* picture, int step);
    // Takes the text from its box and hands the annotation, at the dialog's
    // place, to the movie.
    void take_data();
    void centre_on_frame();

    MovieEditorHost& host_;
    QPlainTextEdit* edit_;
    LatchButton* annotate_;
};

}  // namespace ui
