#include "ui/app/qt_audio.h"

#include <filesystem>

#include <QApplication>
#include <QSoundEffect>
#include <QUrl>

namespace ui {

QtAudio::QtAudio() = default;

QtAudio::~QtAudio()
{
    stop();
}

bool QtAudio::play_once(const std::string& path, bool no_stop)
{
    return start(path, no_stop, 1);
}

bool QtAudio::play_looping(const std::string& path, bool no_stop)
{
    return start(path, no_stop, QSoundEffect::Infinite);
}

bool QtAudio::start(const std::string& path, bool no_stop, int loops)
{
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error))
        return false;
    if (no_stop && playing())
        return false;
    std::unique_ptr<QSoundEffect>& effect = effects_[path];
    if (!effect) {
        effect = std::make_unique<QSoundEffect>();
        effect->setSource(QUrl::fromLocalFile(QString::fromStdString(path)));
    }
    if (current_)
        current_->stop();
    current_ = effect.get();
    current_->setLoopCount(loops);
    current_->play();
    return true;
}

void QtAudio::stop()
{
    if (current_)
        current_->stop();
}

void QtAudio::message_beep()
{
    QApplication::beep();
}

bool QtAudio::playing() const
{
    return current_ && current_->isPlaying();
}

}  // namespace ui
