#include "ui/graph/scope_control.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>

#include "ui/bars/label_fonts.h"
#include "ui/bars/readout_combo.h"
#include "ui/document/ezo_doc.h"

namespace ui {

namespace {

// The axis limits a new graph starts with, and the unit texts they keep.
struct Limits {
    double maximum;
    double minimum;
    const char* max_unit;
    const char* min_unit;
};

constexpr std::array<Limits, CScopeControl::quantity_count> constructed = {{
    {120, 0, "MaxTemp", "MinTemp"},
    {14, 0, "T", "T"},
    {5, 0, "T", "T"},
    {20, 0, "MaxCond", "MinCond"},
    {100, 0, "MaxVol", "MinVol"},
    {100, 0, "MaxMass", "MinMass"},
    {10, 0, "T", "T"},
}};

constexpr int limits_range = 3;
constexpr int orp_limits_range = 4;
constexpr int time_range = 2;
constexpr double constructed_time_step = 2;

constexpr std::array<const char*, CScopeControl::probe_count> probe_texts = {"Red", "Blue", "Purple", "Green"};
constexpr const char* erase_picture = "erase_data_bmp.bmp";

}  // namespace

CScopeControl::CScopeControl()
{
    for (auto& plot : maxima_)
        for (std::size_t q = 0; q < plot.size(); ++q)
            plot[q].set(constructed[q].maximum, CNumber::no_prefix, constructed[q].max_unit, limits_range);
    for (auto& plot : minima_)
        for (std::size_t q = 0; q < plot.size(); ++q)
            plot[q].set(constructed[q].minimum, CNumber::no_prefix, constructed[q].min_unit, limits_range);
    time_step_.set(constructed_time_step, CNumber::no_prefix, "s", time_range);
    for (auto& probe : show_probe_)
        probe.fill(1);
}

CScopeControl::~CScopeControl()
{
    delete panel_;
}

bool CScopeControl::create_panel(QWidget* parent)
{
    if (panel_)
        return true;
    panel_ = new QWidget(parent);
    panel_->setObjectName(QStringLiteral("CScopeControl"));
    panel_->setFont(normal_label_font());
    auto* grid = new QGridLayout(panel_);
    combo_ = new QComboBox(panel_);
    for (int q = 0; q < plotted_quantities; ++q)
        combo_->addItem(QString::fromStdString(CEzoDoc::quantity_name(q)));
    grid->addWidget(combo_, 0, 0, 1, 4);
    int row = 1;
    auto add_limit = [&](const char* label, QLineEdit*& edit, AcceleratingSpin*& spin, QLabel** unit) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel_), row, 0);
        edit = new QLineEdit(panel_);
        spin = new AcceleratingSpin(panel_);
        grid->addWidget(edit, row, 1);
        grid->addWidget(spin, row, 2);
        if (unit) {
            *unit = new QLabel(panel_);
            grid->addWidget(*unit, row, 3);
        }
        ++row;
    };
    add_limit("Max", max_edit_, max_spin_, &max_unit_);
    add_limit("Min", min_edit_, min_spin_, &min_unit_);
    add_limit("Time Step", time_edit_, time_spin_, nullptr);
    for (std::size_t p = 0; p < probe_boxes_.size(); ++p) {
        probe_boxes_[p] = new QCheckBox(QString::fromUtf8(probe_texts[p]), panel_);
        grid->addWidget(probe_boxes_[p], row + static_cast<int>(p) / 2, static_cast<int>(p) % 2);
    }
    row += 2;
    two_graphs_box_ = new QCheckBox(QStringLiteral("Two Graphs"), panel_);
    auto_pause_box_ = new QCheckBox(QStringLiteral("Auto Pause when Full"), panel_);
    grid->addWidget(two_graphs_box_, row++, 0, 1, 4);
    grid->addWidget(auto_pause_box_, row++, 0, 1, 4);
    erase_ = new QPushButton(panel_);
    erase_->setToolTip(QStringLiteral("Erase Data"));
    erase_->setIcon(QIcon(bitmap_pixmap(erase_picture)));
    erase_->setIconSize(QSize(32, 32));
    erase_->setFixedSize(erase_button_size, erase_button_size);
    grid->addWidget(erase_, row, 0);

    QObject::connect(combo_, &QComboBox::currentIndexChanged, panel_, [this] { on_quantity_changed(); });
    QObject::connect(max_edit_, &QLineEdit::textChanged, panel_, [this] { on_typed(selected_maximum(), *max_edit_); });
    QObject::connect(min_edit_, &QLineEdit::textChanged, panel_, [this] { on_typed(selected_minimum(), *min_edit_); });
    QObject::connect(time_edit_, &QLineEdit::textChanged, panel_, [this] { on_typed(time_step_, *time_edit_); });
    max_spin_->on_delta = [this](int delta) { on_spin(selected_maximum(), *max_spin_, delta); };
    min_spin_->on_delta = [this](int delta) { on_spin(selected_minimum(), *min_spin_, delta); };
    time_spin_->on_delta = [this](int delta) { on_spin(time_step_, *time_spin_, delta); };
    for (QCheckBox* box : probe_boxes_)
        QObject::connect(box, &QCheckBox::clicked, panel_, [this] { on_checked(true); });
    QObject::connect(two_graphs_box_, &QCheckBox::clicked, panel_, [this] { on_checked(true); });
    QObject::connect(auto_pause_box_, &QCheckBox::clicked, panel_, [this] { on_checked(false); });
    QObject::connect(erase_, &QPushButton::clicked, panel_, [this] {
        if (graph)
            graph->erase_data();
    });
    exchange(true);
    panel_->show();
    return true;
}

void CScopeControl::select_plot(int plot)
{
    if (plot == selected_plot_ || plot < 0 || plot >= plot_count)
        return;
    selected_plot_ = plot;
    exchange(true);
}

void CScopeControl::update_range()
{
    const int q = quantity_[static_cast<std::size_t>(selected_plot_)];
    const int range = q == orp ? orp_limits_range : limits_range;
    selected_maximum().range = static_cast<std::int16_t>(range);
    selected_minimum().range = static_cast<std::int16_t>(range);
}

void CScopeControl::relayout()
{
    if (graph)
        graph->relayout();
}

std::string CScopeControl::quantity_name(int plot) const
{
    return CEzoDoc::quantity_name(quantity(plot));
}

std::string CScopeControl::unit_label(int plot) const
{
    return document ? document->unit_label(quantity(plot)) : std::string();
}

bool CScopeControl::shows_probe(Probe probe, int plot) const
{
    return show_probe_[probe][static_cast<std::size_t>(plot)] != 0;
}

const CNumber& CScopeControl::maximum(int plot, int q) const
{
    return maxima_[static_cast<std::size_t>(plot)][static_cast<std::size_t>(q)];
}

const CNumber& CScopeControl::minimum(int plot, int q) const
{
    return minima_[static_cast<std::size_t>(plot)][static_cast<std::size_t>(q)];
}

CNumber& CScopeControl::selected_maximum()
{
    const auto p = static_cast<std::size_t>(selected_plot_);
    return maxima_[p][static_cast<std::size_t>(quantity_[p])];
}

CNumber& CScopeControl::selected_minimum()
{
    const auto p = static_cast<std::size_t>(selected_plot_);
    return minima_[p][static_cast<std::size_t>(quantity_[p])];
}

void CScopeControl::exchange(bool fill)
{
    if (!panel_)
        return;
    const auto p = static_cast<std::size_t>(selected_plot_);
    if (!fill) {
        auto_pause_ = auto_pause_box_->isChecked() ? 1 : 0;
        two_graphs_ = two_graphs_box_->isChecked() ? 1 : 0;
        if (combo_->currentIndex() >= 0)
            quantity_[p] = combo_->currentIndex();
        for (std::size_t probe = 0; probe < probe_boxes_.size(); ++probe)
            show_probe_[probe][p] = probe_boxes_[probe]->isChecked() ? 1 : 0;
        return;
    }
    // Filling the controls is no edit of the user's.
    filling_ = true;
    auto_pause_box_->setChecked(auto_pause_ != 0);
    two_graphs_box_->setChecked(two_graphs_ != 0);
    combo_->setCurrentIndex(quantity_[p]);
    for (std::size_t probe = 0; probe < probe_boxes_.size(); ++probe)
        probe_boxes_[probe]->setChecked(show_probe_[probe][p] != 0);
    max_edit_->setText(QString::fromStdString(selected_maximum().give_text(false)));
    min_edit_->setText(QString::fromStdString(selected_minimum().give_text(false)));
    time_edit_->setText(QString::fromStdString(time_step_.give_text(false)));
    const QString unit = QString::fromStdString(unit_label(selected_plot_));
    max_unit_->setText(unit);
    min_unit_->setText(unit);
    filling_ = false;
}

void CScopeControl::on_quantity_changed()
{
    if (filling_)
        return;
    exchange(false);
    update_range();
    relayout();
    exchange(true);
}

void CScopeControl::on_typed(CNumber& number, QLineEdit& edit)
{
    if (filling_)
        return;
    if (number.parse_text(edit.text().toStdString()) != 0)
        relayout();
}

void CScopeControl::on_spin(CNumber& number, AcceleratingSpin& spin, int delta)
{
    const int acceleration = spin.acceleration();
    const int changed = number.step(delta < 0 ? acceleration : -acceleration);
    exchange(true);
    if (changed)
        relayout();
}

void CScopeControl::on_checked(bool relayout_after)
{
    if (filling_)
        return;
    exchange(false);
    if (relayout_after)
        relayout();
}

void CScopeControl::store(platform::ArchiveWriter& out) const
{
    for (std::size_t p = 0; p < plot_count; ++p) {
        for (const auto& probe : show_probe_)
            out.write_i16(static_cast<std::int16_t>(probe[p]));
        out.write_i32(quantity_[p]);
        for (std::size_t q = 0; q < quantity_count; ++q) {
            maxima_[p][q].store(out);
            minima_[p][q].store(out);
        }
    }
    out.write_i16(static_cast<std::int16_t>(two_graphs_));
    out.write_i16(static_cast<std::int16_t>(auto_pause_));
    out.write_i32(selected_plot_);
    time_step_.store(out);
}

void CScopeControl::load(platform::ArchiveReader& in)
{
    auto show_probe = show_probe_;
    auto quantity = quantity_;
    auto maxima = maxima_;
    auto minima = minima_;
    for (std::size_t p = 0; p < plot_count; ++p) {
        for (auto& probe : show_probe)
            probe[p] = in.read_i16();
        quantity[p] = in.read_i32();
        if (quantity[p] < 0 || quantity[p] >= plotted_quantities)
            in.fail("A graph shows a quantity it cannot plot");
        for (std::size_t q = 0; q < quantity_count; ++q) {
            maxima[p][q].load(in);
            minima[p][q].load(in);
        }
    }
    const int two_graphs = in.read_i16();
    const int auto_pause = in.read_i16();
    const int selected = in.read_i32();
    if (selected < 0 || selected >= plot_count)
        in.fail("The graph settings edit a plot that does not exist");
    CNumber time_step;
    time_step.load(in);
    show_probe_ = show_probe;
    quantity_ = quantity;
    maxima_ = maxima;
    minima_ = minima;
    two_graphs_ = two_graphs;
    auto_pause_ = auto_pause;
    selected_plot_ = selected;
    time_step_ = time_step;
    update_range();
    exchange(true);
}

}  // namespace ui
