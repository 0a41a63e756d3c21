#pragma once
// Stands in for the platform's wave playback: one sound at a time, played
// asynchronously, once or in a loop. With no_stop set a request fails and plays
// nothing while another sound is still playing (the platform's no-stop rule).
// Tools and tests use NullAudio; the program installs a real backend.

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    // Each returns whether the sound started. A missing file fails silently.
    virtual bool play_once(const std::string& path, bool no_stop) = 0;
    virtual bool play_looping(const std::string& path, bool no_stop) = 0;
    virtual void stop() = 0;
    // The system's default message beep, beside whatever sound is playing.
    virtual void message_beep() = 0;
};

// Plays nothing and records every request. A sound counts as playing from the
// moment it starts until finish() or stop(), so tests can decide when a
// one-shot has ended.
class NullAudio : public AudioBackend {
public:
    enum class Call { Once, Loop, Stop, Beep };
    struct Request {
        Call call;
        std::string path;
        bool no_stop;
        bool started;
    };

    bool play_once(const std::string& path, bool no_stop) override;
    bool play_looping(const std::string& path, bool no_stop) override;
    void stop() override;
    void message_beep() override;

    void finish() { playing_ = false; }
    bool playing() const { return playing_; }
    const std::vector<Request>& requests() const { return requests_; }
    void clear_requests() { requests_.clear(); }

private:
    bool start(Call call, const std::string& path, bool no_stop);

    std::vector<Request> requests_;
    bool playing_ = false;
};

// The backend in use; null installs a NullAudio of the layer's own. The caller
// keeps an installed backend alive while it is installed.
AudioBackend& audio();
void set_audio_backend(AudioBackend* backend);

// A sound named as the program names it ("sounds\flames.wav") turned into a path
// under the program's folder.
std::string sound_file_path(std::string_view name);

}  // namespace platform
