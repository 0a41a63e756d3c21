#include "platform/audio.h"

#include "platform/paths.h"

namespace platform {

namespace {

NullAudio& null_backend()
{
    static NullAudio backend;
    return backend;
}

AudioBackend* installed = nullptr;

}  // namespace

bool NullAudio::start(Call call, const std::string& path, bool no_stop)
{
    bool started = !(no_stop && playing_);
    if (started)
        playing_ = true;
    requests_.push_back({call, path, no_stop, started});
    return started;
}

bool NullAudio::play_once(const std::string& path, bool no_stop)
{
    return start(Call::Once, path, no_stop);
}

bool NullAudio::play_looping(const std::string& path, bool no_stop)
{
    return start(Call::Loop, path, no_stop);
}

void NullAudio::stop()
{
    playing_ = false;
    requests_.push_back({Call::Stop, "", false, true});
}

void NullAudio::message_beep()
{
    requests_.push_back({Call::Beep, "", false, true});
}

AudioBackend& audio()
{
    return installed ? *installed : null_backend();
}

void set_audio_backend(AudioBackend* backend)
{
    installed = backend;
}

std::string sound_file_path(std::string_view name)
{
    std::string relative(name);
    for (char& c : relative)
        if (c == '\\')
            c = '/';
    return (program_folder() / relative).string();
}

}  // namespace platform
