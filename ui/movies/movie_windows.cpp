#include "ui/movies/movie_windows.h"

#include <QDialog>

namespace ui {

namespace {

// Until the editor and the annotation window are built, the editor ends at
// once, leaving the movie as it is, and annotations show nowhere.
MovieWindows program_windows()
{
    return {
        [](MovieEditorHost&, QWidget*) { return static_cast<int>(QDialog::Rejected); },
        [](QWidget*, const QString&, int, int) {},
        [](QWidget*) {},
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
