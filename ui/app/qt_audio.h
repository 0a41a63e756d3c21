#pragma once
// Wave playback through Qt Multimedia: one QSoundEffect per wave file, kept
// once loaded, and one sound at a time. Playing never waits: a sound starts
// while its file is still loading, and with no audio device it is silent.

#include <map>
#include <memory>
#include <string>

#include "platform/audio.h"

class QSoundEffect;

namespace ui {

class QtAudio : public platform::AudioBackend {
public:
    QtAudio();
    ~QtAudio() override;

    bool play_once(const std::string& path, bool no_stop) override;
    bool play_looping(const std::string& path, bool no_stop) override;
    void stop() override;
    void message_beep() override;

    // Whether the last sound started is still playing.
    bool playing() const;

private:
    bool start(const std::string& path, bool no_stop, int loops);

    std::map<std::string, std::unique_ptr<QSoundEffect>> effects_;
    QSoundEffect* current_ = nullptr;
};

}  // namespace ui
