#pragma once
// The program's fatal-error and warning boxes.

namespace ui {

// Shows fatal errors in a box titled "Fatal Error" and ends the program with
// exit code 1; warnings in a box titled "Warning".
void install_message_boxes();

}  // namespace ui
