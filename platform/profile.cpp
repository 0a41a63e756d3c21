#include "platform/profile.h"

#include <charconv>

namespace platform {

namespace {

Profile* installed = nullptr;

MemoryProfile& own_profile()
{
    static MemoryProfile profile;
    return profile;
}

}  // namespace

int MemoryProfile::read_int(std::string_view section, std::string_view key, int fallback) const
{
    const std::string text = read_text(section, key);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && !text.empty() ? value : fallback;
}

void MemoryProfile::write_int(std::string_view section, std::string_view key, int value)
{
    write_text(section, key, std::to_string(value));
}

std::string MemoryProfile::read_text(std::string_view section, std::string_view key) const
{
    const auto found = entries_.find({std::string(section), std::string(key)});
    return found == entries_.end() ? std::string() : found->second;
}

void MemoryProfile::write_text(std::string_view section, std::string_view key, std::string_view value)
{
    entries_[{std::string(section), std::string(key)}] = std::string(value);
}

Profile& profile()
{
    return installed ? *installed : own_profile();
}

void set_profile(Profile* profile)
{
    installed = profile;
}

}  // namespace platform
