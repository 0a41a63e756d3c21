#include "ui/app/message_boxes.h"

#include <cstdlib>

#include <QApplication>
#include <QMessageBox>

#include "platform/messages.h"

namespace ui {

void install_message_boxes()
{
    platform::set_message_handler([](platform::MessageKind kind, const std::string& text) {
        const QString message = QString::fromStdString(text);
        if (kind == platform::MessageKind::Fatal) {
            QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Fatal Error"), message);
            std::exit(1);
        }
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Warning"), message);
    });
}

}  // namespace ui
