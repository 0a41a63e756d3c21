#include "ui/app/main_frame.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMenuBar>
#include <QStatusBar>

#include "ui/app/about_box.h"
#include "ui/app/ezo_app.h"

namespace ui {

CMainFrame::CMainFrame(CEzoApp& app) : app_(app)
{
    setWindowTitle(QStringLiteral("Quorvel"));
    create_file_menu();
    create_start_menu();
    create_options_menu();
    create_help_menu();
    statusBar()->showMessage(QStringLiteral("Ready"));
}

void CMainFrame::create_file_menu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* item = file->addAction(QStringLiteral("&New"), [this] { app_.OnFileNew(); });
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    item = file->addAction(QStringLiteral("&Open..."), [this] { app_.OnFileOpen(); });
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    item = file->addAction(QStringLiteral("&Save"), [this] { app_.OnFileSave(); });
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    file->addAction(QStringLiteral("Save &As..."), [this] { app_.OnFileSaveAs(); });
    file->addSeparator();
    file->addAction(QStringLiteral("P&rint Setup..."), [this] { app_.OnFilePrintSetup(); });
    recent_separator_ = file->addSeparator();
    for (int i = 0; i < CEzoApp::recent_file_count; ++i)
        recent_[static_cast<std::size_t>(i)] = file->addAction(QString(), [this, i] { app_.OnOpenRecentFile(i); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), [this] { close(); });
    refresh_recent_files();
}

void CMainFrame::create_start_menu()
{
    QMenu* start = menuBar()->addMenu(QStringLiteral("S&tart"));
    for (int i = 0; i < CEzoApp::example_count; ++i) {
        const std::filesystem::path name = example_names[static_cast<std::size_t>(i)];
        const int id = CEzoApp::first_example_id + i;
        examples_[static_cast<std::size_t>(i)] = start->addAction(QString::fromStdString(name.stem().string()),
                                                                 [this, id] { app_.OnStartExample(id); });
    }
}

void CMainFrame::create_options_menu()
{
    QMenu* options = menuBar()->addMenu(QStringLiteral("&Options"));
    sound_ = options->addAction(QStringLiteral("Sound"), [this] { app_.OnSound(); });
    sound_->setCheckable(true);
    connect(options, &QMenu::aboutToShow, this, [this] { sound_->setChecked(sound_on != 0); });
}

void CMainFrame::create_help_menu()
{
    QMenu* help = menuBar()->addMenu(QStringLiteral("&Help"));
    help->addAction(QStringLiteral("&About Quorvel..."), [this] {
        AboutBox box(this);
        box.exec();
    });
}

void CMainFrame::show_status(std::string_view text)
{
    statusBar()->showMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CMainFrame::refresh_recent_files()
{
    const auto& files = app_.recent_files();
    for (std::size_t i = 0; i < recent_.size(); ++i) {
        const bool used = i < files.size();
        recent_[i]->setVisible(used);
        if (used)
            recent_[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
    }
    recent_separator_->setVisible(!files.empty());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    if (app_.close_open_documents())
        event->accept();
    else
        event->ignore();
}

}  // namespace ui
