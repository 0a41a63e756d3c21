#pragma once
// The main window: the application's menus, the main toolbar, the
// information bar, the document's frame and the status bar with its probe
// readouts. It makes the label fonts and the tool-tip manager, remembers its
// place in the profile and pauses the documents while the application is
// inactive.

#include <array>
#include <memory>
#include <string_view>

#include <QMainWindow>

class QAction;
class QCloseEvent;
class QMenu;
class QMoveEvent;
class QResizeEvent;

namespace ui {

class C3WaySplitterFrame;
class CEzoApp;
class CEzoDoc;
class DocumentCommands;
class InfoBar;
class MainToolBar;
class ReadoutStatusBar;
class ToolTipManager;

class CMainFrame : public QMainWindow {
public:
    // String ids of the status messages.
    static constexpr int paused_message = 199;
    static constexpr int restarted_message = 200;

    explicit CMainFrame(CEzoApp& app);
    ~CMainFrame() override;

    // The document's frame becomes the window's centre, in place of the one
    // before, which stands still from then on.
    void show_document(CEzoDoc& document);
    C3WaySplitterFrame* document_frame() const;
    // The title names the document shown, with a mark while it has unsaved
    // changes; a document the window does not show changes nothing.
    void show_title(const CEzoDoc& document);

    // The application became active or inactive: every document's pause bit.
    void OnActivateApp(bool active);
    // Command 32907.
    void OnViewInfoBar();
    // A probe channel's seven readings in internal units (temperature K, pH,
    // redox potential, conductivity, volume cm³, mass, density), shown in
    // the document's units.
    void show_readings(const std::array<double, 7>& values, char letter);
    void show_time(int seconds);
    void show_status_message(int id);
    void set_info_text(std::string_view text);

    MainToolBar& toolbar() const { return *toolbar_; }
    InfoBar& info_bar() const { return *info_bar_; }
    ReadoutStatusBar& readout_bar() const { return *status_bar_; }
    ToolTipManager& tool_tips() const { return *tool_tips_; }
    QAction* info_bar_action() const { return info_bar_action_; }

    // A message in the status bar until the next one.
    void show_status(std::string_view text);
    // The recent-file entries follow the application's list.
    void refresh_recent_files();

    QAction* sound_action() const { return sound_; }
    QAction* save_action() const { return save_; }
    QAction* save_as_action() const { return save_as_; }
    QMenu* edit_menu() const { return edit_; }
    QMenu* options_menu() const { return options_; }
    DocumentCommands& commands() const { return *commands_; }
    QAction* recent_action(int index) const { return recent_[static_cast<std::size_t>(index)]; }
    QAction* example_action(int index) const { return examples_[static_cast<std::size_t>(index)]; }

protected:
    // Closing the window asks about the document's changes first.
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // Minimised, the sounds stop; leaving that state they may play again.
    void changeEvent(QEvent* event) override;

private:
    void create_file_menu();
    void create_start_menu();
    void create_options_menu();
    void create_help_menu();
    void create_edit_and_view_menus();
    void create_bars();
    void store_window_size();

    CEzoApp& app_;
    QAction* sound_ = nullptr;
    QAction* save_ = nullptr;
    QAction* save_as_ = nullptr;
    QMenu* edit_ = nullptr;
    QMenu* options_ = nullptr;
    DocumentCommands* commands_ = nullptr;
    std::array<QAction*, 4> recent_{};
    std::array<QAction*, 6> examples_{};
    QAction* recent_separator_ = nullptr;
    QAction* info_bar_action_ = nullptr;
    MainToolBar* toolbar_ = nullptr;
    InfoBar* info_bar_ = nullptr;
    ReadoutStatusBar* status_bar_ = nullptr;
    std::unique_ptr<ToolTipManager> tool_tips_;
};

}  // namespace ui
