// The program: the application with its window, the profile and the sound
// output that live as long as it does, and the About box shown once as the
// start-up splash.

#include <clocale>

#include <QApplication>

#include "platform/audio.h"
#include "platform/profile.h"
#include "ui/app/about_box.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/app/message_boxes.h"
#include "ui/app/qt_audio.h"
#include "ui/app/qt_profile.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Qt takes the user's locale for numbers; documents and data files are
    // read with a decimal point.
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setOrganizationName(QStringLiteral("Quorvel"));
    QApplication::setApplicationName(QStringLiteral("Quorvel"));
    // The desktop entry gives the window its icon and name in the task bar.
    QGuiApplication::setDesktopFileName(QStringLiteral("quorvel"));
    ui::install_message_boxes();

    ui::QtProfile profile;
    platform::set_profile(&profile);
    ui::QtAudio audio;
    platform::set_audio_backend(&audio);

    QStringList documents = QApplication::arguments();
    documents.removeFirst();
    int code = 1;
    {
        ui::CEzoApp app;
        if (app.InitInstance(documents)) {
            ui::AboutBox splash(app.main_frame());
            splash.exec();
            code = QApplication::exec();
        }
        app.ExitInstance();
    }
    platform::set_audio_backend(nullptr);
    platform::set_profile(nullptr);
    return code;
}
