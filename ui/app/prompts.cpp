#include "ui/app/prompts.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace ui {

namespace {

const QString file_filter = QStringLiteral("Simulation (*.qvs)");

Prompts qt_prompts()
{
    Prompts p;
    p.ask_save = [](const std::string& title) {
        const auto answer = QMessageBox::question(
            QApplication::activeWindow(), QStringLiteral("Quorvel"),
            QStringLiteral("Save changes to %1?").arg(QString::fromStdString(title)),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (answer == QMessageBox::Yes)
            return SaveAnswer::yes;
        return answer == QMessageBox::No ? SaveAnswer::no : SaveAnswer::cancel;
    };
    p.show_message = [](const std::string& text) {
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Quorvel"),
                                 QString::fromStdString(text));
    };
    p.choose_save_path = [](const std::string& suggested) {
        return QFileDialog::getSaveFileName(QApplication::activeWindow(), QStringLiteral("Save As"),
                                            QString::fromStdString(suggested), file_filter)
            .toStdString();
    };
    p.choose_open_path = [] {
        return QFileDialog::getOpenFileName(QApplication::activeWindow(), QStringLiteral("Open"), QString(),
                                            file_filter)
            .toStdString();
    };
    p.set_up_print = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setMinMax(1, 1);
        dialog.setFromTo(1, 1);
        return dialog.exec() == QDialog::Accepted;
    };
    p.show_preview = [](QPrinter& printer, QWidget* parent, const std::function<void(QPrinter&)>& print) {
        QPrintPreviewDialog dialog(&printer, parent);
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, [&print](QPrinter* pages) { print(*pages); });
        dialog.exec();
    };
    return p;
}

}  // namespace

Prompts& prompts()
{
    static Prompts current = qt_prompts();
    return current;
}

void reset_prompts()
{
    prompts() = qt_prompts();
}

}  // namespace ui
