#pragma once
// Stands in for the application profile (the program's initialisation file):
// integers and texts by section and key. Tests use MemoryProfile; the program
// installs a backend that keeps them on disk.

#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace platform {

class Profile {
public:
    virtual ~Profile() = default;
    // The fallback when the key is absent or holds no integer.
    virtual int read_int(std::string_view section, std::string_view key, int fallback) const = 0;
    virtual void write_int(std::string_view section, std::string_view key, int value) = 0;
    virtual std::string read_text(std::string_view section, std::string_view key) const = 0;
    virtual void write_text(std::string_view section, std::string_view key, std::string_view value) = 0;
};

// Keeps everything in memory, as texts.
class MemoryProfile : public Profile {
public:
    int read_int(std::string_view section, std::string_view key, int fallback) const override;
    void write_int(std::string_view section, std::string_view key, int value) override;
    std::string read_text(std::string_view section, std::string_view key) const override;
    void write_text(std::string_view section, std::string_view key, std::string_view value) override;

private:
    std::map<std::pair<std::string, std::string>, std::string> entries_;
};

// The profile in use; null installs a MemoryProfile of the layer's own. The
// caller keeps an installed profile alive while it is installed.
Profile& profile();
void set_profile(Profile* profile);

}  // namespace platform
