#include "tools/qvlab/sound_log.h"

#include <filesystem>
#include <utility>

namespace qvlab {

namespace {

std::string sound_name(const std::string& path) { return std::filesystem::path(path).stem().string(); }

}  // namespace

bool SoundLog::play_once(const std::string& path, bool)
{
    entries_.push_back({sound_name(path), false});
    return true;
}

bool SoundLog::play_looping(const std::string& path, bool)
{
    entries_.push_back({sound_name(path), true});
    return true;
}

void SoundLog::message_beep() { entries_.push_back({"beep", false}); }

std::vector<SoundLog::Entry> SoundLog::take() { return std::exchange(entries_, {}); }

}  // namespace qvlab
