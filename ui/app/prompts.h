#pragma once
// The questions and messages the application and the document put to the
// user, each behind one function so that tests answer them instead of a
// person. The program's defaults are Qt's message boxes and file dialogs.

#include <functional>
#include <string>

class QPrinter;
class QWidget;

namespace ui {

enum class SaveAnswer { yes, no, cancel };

struct Prompts {
    // "Save changes to <title>?" with Yes, No and Cancel.
    std::function<SaveAnswer(const std::string& title)> ask_save;
    // A message box with an OK button.
    std::function<void(const std::string& text)> show_message;
    // The file to save into or to open; empty when the user cancelled.
    std::function<std::string(const std::string& suggested)> choose_save_path;
    std::function<std::string()> choose_open_path;
    // The print dialog for a one-page print; false when the user cancelled.
    std::function<bool(QPrinter& printer, QWidget* parent)> set_up_print;
    // The print preview, which prints its pages through the given function.
    std::function<void(QPrinter& printer, QWidget* parent, const std::function<void(QPrinter&)>& print)> show_preview;
};

// The prompts in use; the defaults show Qt's dialogs.
Prompts& prompts();
// Puts the Qt dialogs back.
void reset_prompts();

}  // namespace ui
