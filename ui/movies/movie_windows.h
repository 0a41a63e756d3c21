#pragma once
// The movie's two windows, each behind one function so that tests stand in
// for them: the "Edit Recording" dialog, run modally over parent and ending
// with MovieEditorHost's results, and the annotation window, a frameless
// child of the main window showing a text at a point relative to it.

#include <functional>

#include <QString>

class QWidget;

namespace ui {

class MovieEditorHost;

struct MovieWindows {
    std::function<int(MovieEditorHost& host, QWidget* parent)> run_editor;
    std::function<void(QWidget* frame, const QString& text, int x, int y)> show_annotation;
    std::function<void(QWidget* frame)> hide_annotation;
};

// The windows in use; the defaults are the program's own.
MovieWindows& movie_windows();
void reset_movie_windows();

}  // namespace ui
