#pragma once
// The application profile kept by QSettings in an INI file of the
// organisation "Quorvel" in the user's configuration folder.

#include <memory>

#include "platform/profile.h"

class QSettings;

namespace ui {

class QtProfile : public platform::Profile {
public:
    QtProfile();
    ~QtProfile() override;

    int read_int(std::string_view section, std::string_view key, int fallback) const override;
    void write_int(std::string_view section, std::string_view key, int value) override;
    std::string read_text(std::string_view section, std::string_view key) const override;
    void write_text(std::string_view section, std::string_view key, std::string_view value) override;

private:
    std::unique_ptr<QSettings> settings_;
};

}  // namespace ui
