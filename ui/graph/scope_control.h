#pragma once
// The graph's settings and the small panel in the toolbox pane in which the
// user changes them: which quantity each of the two plots shows, the limits
// of that quantity's axis, the time per division, one plot or two, pausing
// when the graph is full, which probes the plot being edited draws, and
// erasing the data. Every change is applied at once: the graph lays itself
// out and repaints. The settings are written with the document; the panel
// exists only while the toolbox shows it.

#include <array>

#include <QPointer>

#include "platform/archive.h"
#include "ui/numbers/accelerating_spin.h"
#include "ui/numbers/number.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace ui {

class CEzoDoc;

// What the panel asks of the graph it sets.
class GraphLayout {
public:
    virtual ~GraphLayout() = default;
    virtual void relayout() = 0;
    virtual void erase_data() = 0;
};

// The settings themselves, as the document keeps them.
struct GraphSettings {
    static constexpr int plot_count = 2;
    static constexpr int quantity_count = 7;
    // The quantities a plot can show: all but density.
    static constexpr int plotted_quantities = 6;
    static constexpr int probe_count = 4;

    // The values a new graph starts with.
    GraphSettings();

    void store(platform::ArchiveWriter& out) const;
    // A quantity outside the combo's six or a plot other than 0 and 1 is a
    // damaged document; nothing is taken then.
    void load(platform::ArchiveReader& in);

    std::array<int, plot_count> quantity{};
    std::array<std::array<CNumber, quantity_count>, plot_count> maxima;
    std::array<std::array<CNumber, quantity_count>, plot_count> minima;
    CNumber time_step;
    int auto_pause = 0;
    int two_graphs = 0;
    int selected_plot = 0;
    // By probe (red, blue, purple, green), then by plot.
    std::array<std::array<int, plot_count>, probe_count> show_probe{};
};

class CScopeControl {
public:
    static constexpr int plot_count = GraphSettings::plot_count;
    static constexpr int plotted_quantities = GraphSettings::plotted_quantities;
    static constexpr int orp = 2;
    enum Probe { red, blue, purple, green };
    static constexpr int erase_button_size = 39;

    CScopeControl();
    ~CScopeControl();
    CScopeControl(const CScopeControl&) = delete;
    CScopeControl& operator=(const CScopeControl&) = delete;

    // Makes the panel in parent, in the label font; true when it exists.
    bool create_panel(QWidget* parent);
    QWidget* panel() const { return panel_; }
    void select_plot(int plot);
    void update_range();
    void relayout();

    // What the graph reads.
    int quantity(int plot) const { return s_.quantity[static_cast<std::size_t>(plot)]; }
    std::string quantity_name(int plot) const;
    std::string unit_label(int plot) const;
    bool shows_probe(Probe probe, int plot) const;
    bool two_graphs() const { return s_.two_graphs != 0; }
    bool auto_pause() const { return s_.auto_pause != 0; }
    int selected_plot() const { return s_.selected_plot; }
    const CNumber& time_step() const { return s_.time_step; }
    const GraphSettings& settings() const { return s_; }
    // Settings read from a document take the place of these.
    void take(const GraphSettings& settings);
    const CNumber& maximum(int plot, int quantity) const;
    const CNumber& minimum(int plot, int quantity) const;

    // Moves the fields into the panel's controls, or reads them back.
    void exchange(bool fill);

    void store(platform::ArchiveWriter& out) const { s_.store(out); }
    void load(platform::ArchiveReader& in);

    // The panel's controls, while it exists.
    QComboBox* quantity_box() const { return combo_; }
    QLineEdit* max_edit() const { return max_edit_; }
    QLineEdit* min_edit() const { return min_edit_; }
    QLineEdit* time_edit() const { return time_edit_; }
    AcceleratingSpin* max_spin() const { return max_spin_; }
    AcceleratingSpin* min_spin() const { return min_spin_; }
    AcceleratingSpin* time_spin() const { return time_spin_; }
    QCheckBox* probe_box(Probe probe) const { return probe_boxes_[probe]; }
    QCheckBox* two_graphs_box() const { return two_graphs_box_; }
    QCheckBox* auto_pause_box() const { return auto_pause_box_; }
    QPushButton* erase_button() const { return erase_; }

    GraphLayout* graph = nullptr;
    const CEzoDoc* document = nullptr;

private:
    CNumber& selected_maximum();
    CNumber& selected_minimum();
    void on_quantity_changed();
    void on_typed(CNumber& number, QLineEdit& edit);
    void on_spin(CNumber& number, AcceleratingSpin& spin, int delta);
    void on_checked(bool relayout_after);

    GraphSettings s_;

    QPointer<QWidget> panel_;
    QComboBox* combo_ = nullptr;
    QLineEdit* max_edit_ = nullptr;
    QLineEdit* min_edit_ = nullptr;
    QLineEdit* time_edit_ = nullptr;
    QLabel* max_unit_ = nullptr;
    QLabel* min_unit_ = nullptr;
    AcceleratingSpin* max_spin_ = nullptr;
    AcceleratingSpin* min_spin_ = nullptr;
    AcceleratingSpin* time_spin_ = nullptr;
    std::array<QCheckBox*, GraphSettings::probe_count> probe_boxes_{};
    QCheckBox* two_graphs_box_ = nullptr;
    QCheckBox* auto_pause_box_ = nullptr;
    QPushButton* erase_ = nullptr;
    bool filling_ = false;
};

}  // namespace ui
