#pragma once
// The main window: the application's menus and the status bar. Its toolbars,
// information bar and readouts come with the panes they serve.

#include <array>
#include <string_view>

#include <QMainWindow>

class QAction;
class QCloseEvent;
class QMenu;

namespace ui {

class CEzoApp;

class CMainFrame : public QMainWindow {
public:
    explicit CMainFrame(CEzoApp& app);

    // A message in the status bar until the next one.
    void show_status(std::string_view text);
    // The recent-file entries follow the application's list.
    void refresh_recent_files();

    QAction* sound_action() const { return sound_; }
    QAction* recent_action(int index) const { return recent_[static_cast<std::size_t>(index)]; }
    QAction* example_action(int index) const { return examples_[static_cast<std::size_t>(index)]; }

protected:
    // Closing the window asks about the document's changes first.
    void closeEvent(QCloseEvent* event) override;

private:
    void create_file_menu();
    void create_start_menu();
    void create_options_menu();
    void create_help_menu();

    CEzoApp& app_;
    QAction* sound_ = nullptr;
    std::array<QAction*, 4> recent_{};
    std::array<QAction*, 6> examples_{};
    QAction* recent_separator_ = nullptr;
};

}  // namespace ui
