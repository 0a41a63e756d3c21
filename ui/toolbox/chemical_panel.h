#pragma once
// The chemical panel in the toolbox column: an animation of what the
// particles of the vessel's main substance do (a solid, a liquid, a gas, or
// melting, freezing, boiling, condensing, a precipitation), its title, a key
// picture and up to ten key texts beside it. It follows the shown vessel; a
// double click picks an animation by hand, kept until the vessel's own choice
// changes.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "ui/bars/chem_info_layout.h"
#include "ui/toolbox/toolbox_panel.h"

class QLabel;
class QMovie;
class QWidget;

namespace apparatus {
class Vessel;
}

namespace kernel {
class RigidBody;
}

namespace ui {

class ChemicalPanelWindow;

class ChemicalPanel : public ToolboxPanel {
public:
    static constexpr int most_keys = 10;
    static constexpr int animation_size = 180;
    // The descriptor ids: nothing to show, and the precipitation.
    static constexpr int no_animation = 208;
    static constexpr int precipitation = 214;

    ChemicalPanel();
    ~ChemicalPanel() override;

    // ToolboxPanel: open is create_panel.
    bool open(QWidget* parent) override;
    void close() override;
    bool is_open() const override;
    // update_from, for the body the toolbox shows.
    virtual void show_body(const kernel::RigidBody* body);

    bool create_panel(QWidget* parent);
    int update_from(const apparatus::Vessel* vessel);
    // The descriptor id for the vessel; sets key_texts as it goes.
    int choose_animation(const apparatus::Vessel* vessel);
    void load_animation(int id);
    void place_keys();
    // The Select Animation dialog, as a double click on the panel opens it.
    void double_click();

    // The key texts drawn, each as its rich-text runs.
    std::vector<PanelRun> key_runs() const;
    QWidget* window() const;
    QLabel* title() const;
    QLabel* key_picture() const;
    QMovie* movie() const { return movie_.get(); }

    int key_count = 0;
    std::array<std::string, most_keys> key_texts;
    std::array<std::pair<int, int>, most_keys> key_positions{};
    int chosen_index = 0;
    int current_animation = 0;

private:
    std::unique_ptr<ChemicalPanelWindow> window_;
    std::unique_ptr<QMovie> movie_;
};

// The descriptor of that id ("loop/count/name/title"), empty for none.
std::string animation_descriptor(int id);

}  // namespace ui
