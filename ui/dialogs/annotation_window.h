#pragma once
// The pop-up that shows a movie's annotations while it plays. It is a child
// of the main window, without a frame of its own, because annotation points
// are relative to the main window: the text shows at its place over the
// laboratory wherever the window stands, even where the desktop does not let
// programs place their windows.

#include <QString>
#include <QWidget>

class QPlainTextEdit;

namespace ui {

class AnnotationWindow final : public QWidget {
public:
    explicit AnnotationWindow(QWidget* main_window);

    // The text, with the window's top-left corner at (x, y) in the main
    // window, over everything else there.
    void show_annotation(const QString& text, int x, int y);

    QPlainTextEdit& edit() const { return *edit_; }

protected:
    // Esc hides the window; the read-only text passes it on.
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPlainTextEdit* edit_;
};

}  // namespace ui
