#include <QLabel>
#include <QSettings>
#include <QStatusBar>

#include "app_fixture.h"

#include "kernel/bodies/sound.h"
#include "ui/app/about_box.h"
#include "ui/app/main_frame.h"
#include "ui/app/qt_audio.h"
#include "ui/app/qt_profile.h"

namespace {

using ApplicationStart = test_support::AppFixture;
using test_support::tick;
using platform::NullAudio;

int sound_starts(const NullAudio& audio)
{
    return static_cast<int>(std::ranges::count_if(audio.requests(), [](const NullAudio::Request& r) {
        return r.call == NullAudio::Call::Once || r.call == NullAudio::Call::Loop;
    }));
}

TEST_F(ApplicationStart, ProfileSoundSettingHoldsFromTheFirstTick)
{
    for (const int on : {0, 1}) {
        SCOPED_TRACE(on);
        app = std::make_unique<ui::CEzoApp>();
        profile.write_int("Sound", "On", on);
        ASSERT_TRUE(app->InitInstance({}));
        audio.clear_requests();
        audio.finish();
        document().scene()->give_sound_player()->play(kernel::snd_chink);
        tick(document(), 1);
        EXPECT_EQ(sound_starts(audio), on);
    }
}

TEST_F(ApplicationStart, SoundCommandTogglesThePlayersAndIsRemembered)
{
    ASSERT_TRUE(app->InitInstance({}));
    app->OnSound();
    EXPECT_EQ(ui::sound_on, 0);
    EXPECT_EQ(profile.read_int("Sound", "On", -1), 0);
    EXPECT_FALSE(app->main_frame()->sound_action()->isChecked());
    ASSERT_FALSE(audio.requests().empty());
    EXPECT_EQ(audio.requests().back().call, NullAudio::Call::Stop);
    audio.clear_requests();
    document().scene()->give_sound_player()->play(kernel::snd_chink);
    EXPECT_EQ(sound_starts(audio), 0);

    app->OnSound();
    EXPECT_EQ(ui::sound_on, 1);
    EXPECT_EQ(profile.read_int("Sound", "On", -1), 1);
    document().scene()->give_sound_player()->play(kernel::snd_chink);
    EXPECT_EQ(sound_starts(audio), 1);
}

TEST_F(ApplicationStart, WindowRectangleMustLieOnTheScreen)
{
    const ui::WindowRect standard{0, 0, 640, 480};
    const struct {
        const char* name;
        ui::WindowRect stored;
        ui::WindowRect expected;
    } cases[] = {
        {"on screen", {10, 20, 810, 620}, {10, 20, 810, 620}},
        {"overlapping the left edge", {-100, 0, 300, 400}, {-100, 0, 300, 400}},
        {"left at the screen width", {1024, 0, 1600, 400}, standard},
        {"top at the screen height", {0, 768, 400, 900}, standard},
        {"inverted", {500, 0, 100, 400}, standard},
        {"upside down", {0, 400, 300, 100}, standard},
        {"wholly left of the screen", {-700, 0, -100, 400}, standard},
        {"wholly above the screen", {0, -500, 400, 0}, standard},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui::CEzoApp::checked_window_rect(c.stored, 1024, 768), c.expected) << c.name;

    profile.write_int("WindowSize", "left", 100000);
    ASSERT_TRUE(app->InitInstance({}));
    EXPECT_EQ(app->window_rect, standard);
}

TEST_F(ApplicationStart, CommandLineDocumentThatCannotBeOpenedGivesWayToANewOne)
{
    ASSERT_TRUE(app->InitInstance({QString::fromStdString(file("missing.qvs").string())}));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("missing.qvs"), std::string::npos);
    EXPECT_EQ(app->open_document_count(), 1);
    EXPECT_EQ(document().title(), "Untitled");
}

TEST_F(ApplicationStart, SettingsBackendReadsBackWhatItWrote)
{
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.path().string()));
    {
        ui::QtProfile written;
        written.write_int("Undo", "depth", 25);
        written.write_text("Recent File List", "File1", "/home/user/2024 titration.qvs");
    }
    const ui::QtProfile read;
    EXPECT_EQ(read.read_int("Undo", "depth", 10), 25);
    EXPECT_EQ(read.read_int("Sound", "On", 1), 1);
    EXPECT_EQ(read.read_text("Recent File List", "File1"), "/home/user/2024 titration.qvs");
    EXPECT_TRUE(std::filesystem::exists(folder.path() / "Quorvel" / "Quorvel.ini"));
}

TEST_F(ApplicationStart, QtAudioStartsASoundFileAndRefusesAMissingOne)
{
    ui::QtAudio qt_audio;
    const std::string sound = std::string(QUORVEL_SOUND_DIR) + "/chink.wav";
    EXPECT_TRUE(qt_audio.play_once(sound, false));
    EXPECT_TRUE(qt_audio.play_looping(sound, false));
    EXPECT_FALSE(qt_audio.play_once(std::string(QUORVEL_SOUND_DIR) + "/none.wav", false));
    qt_audio.stop();
    EXPECT_FALSE(qt_audio.playing());
}

TEST_F(ApplicationStart, AboutBoxShowsTheWarningTheVersionAndItsPicture)
{
    const ui::AboutBox box(nullptr);
    QStringList texts;
    bool picture = false;
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        texts << label->text();
        picture = picture || !label->pixmap().isNull();
    }
    EXPECT_TRUE(texts.contains(QStringLiteral("Quorvel")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Version 1.22")));
    EXPECT_TRUE(texts.contains(QString::fromUtf8(ui::about_warning_text)));
    EXPECT_TRUE(picture);
}

}  // namespace
