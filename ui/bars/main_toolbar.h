#pragma once
// The main window's two toolbars: the main toolbar (chemical categories,
// apparatus pages, tap, graph and pause) and the information bar (atomic
// animation, mark vessel, the place of the chemical-information combo and
// the information text). Their commands are the document's; until the
// document connects them they stay disabled.

#include <array>
#include <string_view>

#include <QToolBar>

class QAction;
class QLabel;

namespace ui {

// A command's prompt: the status-bar text before the line break, the tool
// tip after it.
struct CommandPrompt {
    int id;
    const char* prompt;
};

class MainToolBar final : public QToolBar {
public:
    static constexpr int slot_count = 19;
    static constexpr int separator = 0;
    static constexpr int button_size = 39;
    static constexpr int image_size = 32;

    explicit MainToolBar(QWidget* parent);

    // The button of a command id, or none.
    QAction* command(int id) const;
    // The slots' command ids in order, 0 for a separator.
    static const std::array<int, slot_count>& slot_ids();
    // The right edge of the last button, in the main window.
    int last_button_right() const;

private:
    std::array<QAction*, slot_count> actions_{};
};

class ChemInfoCombo;

class InfoBar final : public QToolBar {
public:
    static constexpr int combo_slot_id = 206;
    static constexpr int separator_width = 12;

    explicit InfoBar(QWidget* parent);

    QAction* command(int id) const;
    // Slot 206 reaches to the given right edge (main window coordinates).
    void align_combo_slot(int right_edge);
    QWidget& combo_slot() const { return *combo_slot_; }
    ChemInfoCombo& chem_info_combo() const { return *combo_; }
    // The text area: the information the scene shows.
    void set_text(std::string_view text);
    void erase_text();
    QLabel& text_area() const { return *text_; }

private:
    QAction* animation_ = nullptr;
    QAction* mark_ = nullptr;
    QWidget* combo_slot_ = nullptr;
    ChemInfoCombo* combo_ = nullptr;
    QLabel* text_ = nullptr;
};

// Splits "text\ntip" into the action's status tip and tool tip.
void apply_prompt(QAction& action, std::string_view prompt);

}  // namespace ui
