#pragma once
// qvlab's sound output: nothing is heard, every request the scene's sound
// player makes is kept until it is reported. Nothing is ever left playing, so
// the no-stop rule never refuses a request here.

#include <string>
#include <vector>

#include "platform/audio.h"

namespace qvlab {

class SoundLog : public platform::AudioBackend {
public:
    struct Entry {
        // The wave file's name without its folder and extension ("chink").
        std::string sound;
        bool loop;
    };

    bool play_once(const std::string& path, bool no_stop) override;
    bool play_looping(const std::string& path, bool no_stop) override;
    void stop() override {}
    // Logged as the sound "beep".
    void message_beep() override;

    // The requests since the last call, oldest first.
    std::vector<Entry> take();

private:
    std::vector<Entry> entries_;
};

}  // namespace qvlab
