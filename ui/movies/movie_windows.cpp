#include "ui/movies/movie_windows.h"

#include <QWidget>

#include "ui/dialogs/annotation_window.h"
#include "ui/dialogs/movie_editor_dialog.h"

namespace ui {

namespace {

const QString annotation_name = QStringLiteral("annotation_window");

// Found by its name: the window's class has no meta-object of its own.
AnnotationWindow* annotation_window(QWidget* frame)
{
    QWidget* found = frame ? frame->findChild<QWidget*>(annotation_name, Qt::FindDirectChildrenOnly) : nullptr;
    return dynamic_cast<AnnotationWindow*>(found);
}

MovieWindows program_windows()
{
    return {
        [](MovieEditorHost& host, QWidget* parent) {
            MovieEditorDialog dialog(host, parent);
            return dialog.exec();
        },
        [](QWidget* frame, const QString& text, int x, int y) {
            if (!frame)
                return;
            AnnotationWindow* window = annotation_window(frame);
            if (!window) {
                window = new AnnotationWindow(frame);
                window->setObjectName(annotation_name);
            }
            window->show_annotation(text, x, y);
        },
        [](QWidget* frame) {
            if (AnnotationWindow* window = annotation_window(frame))
                window->hide();
        },
    };
}

}  // namespace

MovieWindows& movie_windows()
{
    static MovieWindows windows = program_windows();
    return windows;
}

void reset_movie_windows()
{
    movie_windows() = program_windows();
}

}  // namespace ui
