// make-quickstart FOLDER: writes the Start menu's six example documents into
// FOLDER, built by the program itself on a window that is never shown (run it
// with QT_QPA_PLATFORM=offscreen). The user's settings are not read or
// touched, and no sound is played.

#include "tools/make-quickstart/lessons.h"
#include "tools/make-quickstart/offscreen_program.h"

int main(int argc, char** argv)
{
    return quickstart::run_offscreen(argc, argv, "make-quickstart", "FOLDER",
                                     [](ui::CEzoApp& app, const char* folder) { quickstart::write_lessons(app, folder); });
}
