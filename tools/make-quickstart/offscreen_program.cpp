/*
 * Runs the work on a started application between installing and clearing an in-memory profile and
 * silent audio, with an inner block that ends the application's life before they go, and turns a
 * standard exception into exit code 1.
 */
#include "tools/make-quickstart/offscreen_program.h"

#include <clocale>
#include <exception>
#include <iostream>

#include <QApplication>

#include "platform/audio.h"
#include "platform/profile.h"
#include "ui/app/ezo_app.h"

namespace quickstart {

int run_offscreen(int argc, char** argv, const char* name, const char* operand,
                  const std::function<void(ui::CEzoApp&, const char* operand)>& work)
{
    if (argc != 2) {
        std::cerr << "usage: " << name << ' ' << operand << '\n';
        return 2;
    }
    QApplication application(argc, argv);
    // Done after QApplication, which on Unix takes the locale from the environment and could bring
    // in a decimal comma.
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
            work(app, argv[1]);
        } catch (const std::exception& e) {
            std::cerr << name << ": " << e.what() << '\n';
            code = 1;
        }
        app.ExitInstance();
    }
    platform::set_audio_backend(nullptr);
    platform::set_profile(nullptr);
    return code;
}

}  // namespace quickstart
