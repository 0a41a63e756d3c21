// make-quickstart FOLDER: writes the Start menu's six example documents into
// FOLDER, built by the program itself on a window that is never shown (run it
// with QT_QPA_PLATFORM=offscreen). The user's settings are not read or
// touched, and no sound is played.

#include <clocale>
#include <exception>
#include <filesystem>
#include <iostream>

#include <QApplication>

#include "platform/audio.h"
#include "platform/profile.h"
#include "tools/make-quickstart/lessons.h"
#include "ui/app/ezo_app.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::cerr << "usage: make-quickstart FOLDER\n";
        return 2;
    }
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    platform::MemoryProfile profile;
    platform::set_profile(&profile);
    platform::NullAudio audio;
    platform::set_audio_backend(&audio);
    int code = 0;
    {
        ui::CEzoApp app;
        try {
            app.InitInstance({});
            quickstart::write_lessons(app, argv[1]);
        } catch (const std::exception& e) {
            std::cerr << "make-quickstart: " << e.what() << '\n';
            code = 1;
        }
        app.ExitInstance();
    }
    platform::set_audio_backend(nullptr);
    platform::set_profile(nullptr);
    return code;
}
