/*
 * Builds the main window's menus and connects their items either to the application object, which
 * handles files, examples and sound, or to the laboratory view of whichever document is current
 * when the item is chosen. The constructor makes the menus first, then the bars, then the command
 * object, and later steps rely on earlier ones. Showing a document swaps a new splitter frame into
 * the window's centre, and the title code looks at that centre to decide whether a document is the
 * one on display. Closing the window goes through the application, which can refuse.
 */
#include "ui/app/main_frame.h"

#include <filesystem>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>

#include "ui/app/about_box.h"
#include "ui/app/ezo_app.h"
#include "ui/bars/main_toolbar.h"
#include "ui/bars/readout_status_bar.h"
#include "ui/commands/document_commands.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"
#include "ui/tooltips/tool_tip_manager.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

// A command of the current document's laboratory view; nothing without one.
template <void (LabView::*command)()>
void on_lab_view()
{
    // Both pointers are looked up when the command runs, not when the menu is built, so one menu
    // entry serves each document in turn and does nothing between documents.
    if (current_document && current_document->lab_view)
        (current_document->lab_view->*command)();
}

}  // namespace

// The order matters from the bars on: create_bars installs the window's own status bar, so the
// "Ready" message has to come after it. commands_ stays null while the bars are being made, which
// is why their callbacks test it.
CMainFrame::CMainFrame(CEzoApp& app) : app_(app)
{
    setWindowTitle(QStringLiteral("Quorvel"));
    // Movies name the widgets their events went to by these names.
    setObjectName(QStringLiteral("main_window"));
    create_file_menu();
    create_start_menu();
    create_edit_and_view_menus();
    create_options_menu();
    create_help_menu();
    create_bars();
    commands_ = new DocumentCommands(*this);
    statusBar()->showMessage(QStringLiteral("Ready"));
    // Any state other than active, such as hidden or suspended, counts as inactive. With this
    // window as the context object, the connection ends when the window is destroyed.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) { OnActivateApp(state == Qt::ApplicationActive); });
}

CMainFrame::~CMainFrame()
{
    // The tool-tip manager goes first, while the child widgets still exist; the base class deletes
    // those only after this destructor has finished.
    tool_tips_.reset();
}

void CMainFrame::create_file_menu()
{
    QMenu* file = menuBar()->addMenu(QStringLiteral("&File"));
    QAction* item = file->addAction(QStringLiteral("&New"), [this] { app_.OnFileNew(); });
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+N")));
    item = file->addAction(QStringLiteral("&Open..."), [this] { app_.OnFileOpen(); });
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+O")));
    save_ = file->addAction(QStringLiteral("&Save"), [this] { app_.OnFileSave(); });
    save_->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    save_as_ = file->addAction(QStringLiteral("Save &As..."), [this] { app_.OnFileSaveAs(); });
    file->addSeparator();
    item = file->addAction(QStringLiteral("&Print..."), on_lab_view<&LabView::OnFilePrint>);
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+P")));
    file->addAction(QStringLiteral("Print &Direct"), on_lab_view<&LabView::OnFilePrintDirect>);
    file->addAction(QStringLiteral("Print Pre&view"), on_lab_view<&LabView::OnFilePrintPreview>);
    file->addAction(QStringLiteral("P&rint Setup..."), [this] { app_.OnFilePrintSetup(); });
    recent_separator_ = file->addSeparator();
    // The entries are made once, without text, and refresh_recent_files later fills or hides them.
    // Each captures its own position by value. The array holding them has four places, so
    // recent_file_count must not grow beyond that alone.
    for (int i = 0; i < CEzoApp::recent_file_count; ++i)
        recent_[static_cast<std::size_t>(i)] = file->addAction(QString(), [this, i] { app_.OnOpenRecentFile(i); });
    file->addSeparator();
    file->addAction(QStringLiteral("E&xit"), [this] { close(); });
    // This has to follow the loop and the separator, because it uses all of those actions.
    refresh_recent_files();
}

void CMainFrame::create_start_menu()
{
    QMenu* start = menuBar()->addMenu(QStringLiteral("S&tart"));
    for (int i = 0; i < CEzoApp::example_count; ++i) {
        // The menu shows the file name without its extension, and the position in example_names
        // decides the command id: the third entry, i = 2, gets 32873 + 2 = 32875. Reordering the
        // names therefore changes which id opens which example.
        const std::filesystem::path name = example_names[static_cast<std::size_t>(i)];
        const int id = CEzoApp::first_example_id + i;
        examples_[static_cast<std::size_t>(i)] = start->addAction(QString::fromStdString(name.stem().string()),
                                                                 [this, id] { app_.OnStartExample(id); });
    }
}

void CMainFrame::create_options_menu()
{
    QMenu* options = options_ = menuBar()->addMenu(QStringLiteral("&Options"));
    sound_ = options->addAction(QStringLiteral("Sound"), [this] { app_.OnSound(); });
    sound_->setCheckable(true);
    // A checkable action flips its own mark when clicked, so the mark is set again from the real
    // switch each time the menu opens.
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

void CMainFrame::create_edit_and_view_menus()
{
    QMenu* edit = edit_ = menuBar()->addMenu(QStringLiteral("&Edit"));
    QAction* item = edit->addAction(QStringLiteral("&Copy All"), on_lab_view<&LabView::OnCopyPicture>);
    item->setShortcut(QKeySequence(QStringLiteral("Ctrl+A")));

    QMenu* view = menuBar()->addMenu(QStringLiteral("&View"));
    QAction* zoom = view->addAction(QStringLiteral("&Zoom (x2)"), on_lab_view<&LabView::OnMagnify>);
    zoom->setShortcut(QKeySequence(QStringLiteral("Ctrl+PgUp")));
    zoom->setStatusTip(QStringLiteral("Magnify by a factor of two"));
    zoom->setCheckable(true);
    info_bar_action_ = view->addAction(QStringLiteral("&Information Bar"), [this] { OnViewInfoBar(); });
    info_bar_action_->setStatusTip(QStringLiteral("Show / Hide the Information Bar"));
    info_bar_action_->setToolTip(QStringLiteral("Toggle Infobar On/Off"));
    info_bar_action_->setCheckable(true);
    // The marks and enabled states are worked out as the menu opens, since the document, its
    // magnification and the bar's visibility can all change elsewhere. The information bar cannot
    // be switched while a movie is being recorded or played; without a document it can.
    connect(view, &QMenu::aboutToShow, this, [this, zoom] {
        const LabView* lab = current_document ? current_document->lab_view : nullptr;
        zoom->setEnabled(lab && lab->magnify_enabled());
        zoom->setChecked(current_document && current_document->options.magnified);
        info_bar_action_->setChecked(info_bar_->isVisible());
        info_bar_action_->setEnabled(!current_document ||
                                     (!current_document->recording_movie && !current_document->playing_movie));
    });
}

void CMainFrame::show_status(std::string_view text)
{
    // A string_view need not end in a zero byte, so its length is passed along. No timeout is
    // given, so the message stays until another replaces it.
    statusBar()->showMessage(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void CMainFrame::refresh_recent_files()
{
    const auto& files = app_.recent_files();
    for (std::size_t i = 0; i < recent_.size(); ++i) {
        const bool used = i < files.size();
        recent_[i]->setVisible(used);
        // The first file reads "&1 name", making the digit its keyboard mnemonic. The number is
        // substituted before the name, so a percent sign in a file name is never taken for a
        // placeholder.
        if (used)
            recent_[i]->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
    }
    recent_separator_->setVisible(!files.empty());
}

void CMainFrame::show_document(CEzoDoc& document)
{
    // setCentralWidget would delete the widget it replaces, so the previous frame is taken out
    // first and lives on, hidden and deactivated.
    if (QWidget* previous = centralWidget()) {
        takeCentralWidget();
        previous->hide();
        if (auto* frame = dynamic_cast<C3WaySplitterFrame*>(previous))
            frame->deactivate();
    }
    auto* frame = new C3WaySplitterFrame(document, this);
    frame->OnCreateClient();
    setCentralWidget(frame);
    // Laid out at once, so that the panes have their sizes before anyone
    // sets them. A window not yet shown shows its frame with it; hiding the
    // frame here would keep it hidden when the window appears.
    if (isVisible())
        frame->show();
    // The window's layout goes first because it gives the frame its size; only then can the
    // frame's own layout divide that size among the panes.
    layout()->activate();
    frame->layout()->activate();
    frame->ActivateFrame();
    // The title is set only once the new frame is in the centre, since show_title ignores a
    // document whose frame is not there.
    show_title(document);
}

void CMainFrame::show_title(const CEzoDoc& document)
{
    const C3WaySplitterFrame* frame = document_frame();
    if (!frame || &frame->document() != &document)
        return;
    // Qt replaces "[*]" with its modified mark while the window is flagged as modified and drops
    // it otherwise: a document titled "a" shows as "a* - Quorvel" with changes and "a - Quorvel"
    // without.
    setWindowTitle(QString::fromStdString(document.title()) + QStringLiteral("[*] - Quorvel"));
    setWindowModified(document.IsModified());
}

C3WaySplitterFrame* CMainFrame::document_frame() const
{
    // Null when the centre is empty or holds some other widget, so callers must test the result.
    return dynamic_cast<C3WaySplitterFrame*>(centralWidget());
}

void CMainFrame::closeEvent(QCloseEvent* event)
{
    // The documents are closed before the window is. When the user cancels or a save fails,
    // ignoring the event keeps the window open; the Exit entry takes this same path through
    // close().
    if (app_.close_open_documents())
        event->accept();
    else
        event->ignore();
}

}  // namespace ui
