#pragma once
// What the tools that run the program itself on a window that is never shown
// share: the application made and started with its settings in memory and no
// sound, numbers read and written with a point, and the one operand.

#include <functional>

namespace ui {
class CEzoApp;
}

namespace quickstart {

// Runs `work` on the started application with the command line's one
// operand; 2 for a wrong command line, 1 when `work` throws.
int run_offscreen(int argc, char** argv, const char* name, const char* operand,
                  const std::function<void(ui::CEzoApp&, const char* operand)>& work);

}  // namespace quickstart
