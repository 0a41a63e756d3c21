#pragma once
// The six lessons of the Start menu, each set out on the bench of a fresh
// document (and, for some, recorded as a movie on it) and written into the
// folder under its example name.

#include <filesystem>

namespace ui {
class CEzoApp;
}

namespace quickstart {

void write_lessons(ui::CEzoApp& app, const std::filesystem::path& folder);

}  // namespace quickstart
