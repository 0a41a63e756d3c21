#pragma once
// The About box: the product's name, its version and the safety warning. The
// program shows it once at start-up as a splash, and the Help menu again.

#include <QDialog>

namespace ui {

extern const char* const about_warning_text;
extern const char* const about_version_text;

class AboutBox : public QDialog {
public:
    explicit AboutBox(QWidget* parent);
};

}  // namespace ui
