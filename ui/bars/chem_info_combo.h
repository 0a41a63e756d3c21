#pragma once
// The chemical-information combo on the information bar: its closed field
// shows the marked vessel's equations, and dropped down it becomes a panel
// listing what the marked (or else the selected) vessel holds and what reacts
// in it. The simulation pauses while the panel is open.

#include <functional>
#include <string_view>
#include <vector>

#include <QComboBox>

#include "ui/bars/chem_info_layout.h"

namespace ui {

class ChemInfoPanel;

class ChemInfoCombo final : public QComboBox {
public:
    static constexpr int control_id = 206;
    static constexpr int closed_height = 18;

    explicit ChemInfoCombo(QWidget* parent);

    // The scheduler hands the combo the bar's text every tick; the closed
    // field reads the marked vessel instead.
    void set_text(std::string_view) {}

    void showPopup() override;
    void hidePopup() override;
    bool panel_open() const;
    // Run once the panel has closed and the simulation runs again: the main
    // window brings its toolbar's buttons up to date.
    std::function<void()> on_closed;

    // What the closed field draws, and the panel's layout when it last opened.
    std::vector<PanelRun> closed_field_runs() const;
    const PanelLayout& panel_layout() const { return layout_; }
    const PanelMetrics& metrics() const { return metrics_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PanelMetrics metrics_;
    PanelLayout layout_;
    ChemInfoPanel* panel_ = nullptr;
};

}  // namespace ui
