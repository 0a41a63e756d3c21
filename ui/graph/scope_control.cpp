/*
 * Keeps the graph's settings and the toolbox panel that edits them, one plot at a time. exchange
 * moves values between s_ and the controls, in either direction, for the selected plot; the
 * handlers of the editing controls write into s_ at once and, where the picture depends on the
 * edit, have the graph laid out again. While exchange fills the controls it raises filling_, which
 * makes the handlers for typing and choosing return, or filling would feed back as edits. store
 * and load pass the settings through an archive in one fixed order.
 */
#include "ui/graph/scope_control.h"

#include <algorithm>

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

// One row per quantity, in the order of the quantity numbers that index maxima and minima; the
// maximum stands before the minimum.
constexpr std::array<Limits, GraphSettings::quantity_count> constructed = {{
    {120, 0, "MaxTemp", "MinTemp"},
    {14, 0, "T", "T"},
    {5, 0, "T", "T"},
    {20, 0, "MaxCond", "MinCond"},
    {100, 0, "MaxVol", "MinVol"},
    {100, 0, "MaxMass", "MinMass"},
    {10, 0, "T", "T"},
}};

constexpr int limits_range = 3;
// One more than the range of the other limits; update_range puts it in when orp is the quantity
// shown.
constexpr int orp_limits_range = 4;
constexpr int time_range = 2;
constexpr int panel_margin = 3;
constexpr int panel_spacing = 2;
constexpr double constructed_time_step = 2;

// In the order of CScopeControl::Probe, since a box's place here is also its first index into
// show_probe.
constexpr std::array<const char*, GraphSettings::probe_count> probe_texts = {"Red", "Blue", "Purple", "Green"};
constexpr const char* erase_picture = "erase_data_bmp.bmp";

}  // namespace

GraphSettings::GraphSettings()
{
    for (auto& plot : maxima)
        for (std::size_t q = 0; q < plot.size(); ++q)
            plot[q].set(constructed[q].maximum, CNumber::no_prefix, constructed[q].max_unit, limits_range);
    for (auto& plot : minima)
        for (std::size_t q = 0; q < plot.size(); ++q)
            plot[q].set(constructed[q].minimum, CNumber::no_prefix, constructed[q].min_unit, limits_range);
    time_step.set(constructed_time_step, CNumber::no_prefix, "s", time_range);
    for (auto& probe : show_probe)
        probe.fill(1);
}

CScopeControl::CScopeControl() = default;

CScopeControl::~CScopeControl()
{
    delete panel_;
}

void CScopeControl::close()
{
    // The child widgets and the signal connections go with the panel, which is their parent and
    // context; s_ stays, so a panel opened later shows the same settings.
    delete panel_;
}

bool CScopeControl::create_panel(QWidget* parent)
{
    if (panel_)
        return true;
    panel_ = new QWidget(parent);
    panel_->setObjectName(QStringLiteral("CScopeControl"));
    panel_->setFont(normal_label_font());
    // Two columns, so that the panel fits the toolbox column: each limit's
    // name and unit above its box and spin buttons.
    auto* grid = new QGridLayout(panel_);
    grid->setContentsMargins(panel_margin, panel_margin, panel_margin, panel_margin);
    grid->setHorizontalSpacing(panel_spacing);
    grid->setVerticalSpacing(panel_spacing);
    grid->setColumnStretch(0, 1);
    combo_ = new QComboBox(panel_);
    combo_->setMinimumContentsLength(1);
    combo_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    // Added in the order of the quantity numbers, as exchange takes the box's index for the
    // quantity itself.
    for (int q = 0; q < plotted_quantities; ++q)
        combo_->addItem(QString::fromStdString(CEzoDoc::quantity_name(q)));
    int row = 0;
    grid->addWidget(combo_, row++, 0, 1, 2);
    // Builds two rows: the name with an optional unit label, then the box and its spin buttons.
    // row is captured by reference, so each call continues below the one before; a null unit, as
    // for the time step, leaves that cell empty.
    auto add_limit = [&](const char* label, QLineEdit*& edit, AcceleratingSpin*& spin, QLabel** unit) {
        grid->addWidget(new QLabel(QString::fromUtf8(label), panel_), row, 0);
        if (unit) {
            *unit = new QLabel(panel_);
            grid->addWidget(*unit, row, 1, Qt::AlignRight);
        }
        ++row;
        edit = new QLineEdit(panel_);
        edit->setMinimumWidth(0);
        spin = new AcceleratingSpin(panel_, AcceleratingSpin::graph_held_limits);
        grid->addWidget(edit, row, 0);
        grid->addWidget(spin, row, 1);
        ++row;
    };
    add_limit("Max", max_edit_, max_spin_, &max_unit_);
    add_limit("Min", min_edit_, min_spin_, &min_unit_);
    add_limit("Time Step", time_edit_, time_spin_, nullptr);
    // The probes' boxes two by two, across both columns.
    auto* probes = new QGridLayout;
    probes->setHorizontalSpacing(panel_spacing);
    probes->setVerticalSpacing(panel_spacing);
    for (std::size_t p = 0; p < probe_boxes_.size(); ++p) {
        probe_boxes_[p] = new QCheckBox(QString::fromUtf8(probe_texts[p]), panel_);
        probes->addWidget(probe_boxes_[p], static_cast<int>(p) / 2, static_cast<int>(p) % 2);
    }
    grid->addLayout(probes, row++, 0, 1, 2);
    two_graphs_box_ = new QCheckBox(QStringLiteral("Two Graphs"), panel_);
    // Its words on two lines: on one they are wider than the column.
    auto_pause_box_ = new QCheckBox(QStringLiteral("Auto Pause\nwhen Full"), panel_);
    grid->addWidget(two_graphs_box_, row++, 0, 1, 2);
    grid->addWidget(auto_pause_box_, row++, 0, 1, 2);
    erase_ = new QPushButton(panel_);
    erase_->setToolTip(QStringLiteral("Erase Data"));
    erase_->setIcon(QIcon(bitmap_pixmap(erase_picture)));
    erase_->setIconSize(QSize(32, 32));
    erase_->setFixedSize(erase_button_size, erase_button_size);
    grid->addWidget(erase_, row, 0);

    // Connected only after the items are in, because adding the first one changes the current
    // index and would set off the handler. The lambdas ask for the selected limit when they run,
    // so after a change of plot or quantity an edit reaches the limit then shown.
    QObject::connect(combo_, &QComboBox::currentIndexChanged, panel_, [this] { on_quantity_changed(); });
    QObject::connect(max_edit_, &QLineEdit::textChanged, panel_, [this] { on_typed(selected_maximum(), *max_edit_); });
    QObject::connect(min_edit_, &QLineEdit::textChanged, panel_, [this] { on_typed(selected_minimum(), *min_edit_); });
    QObject::connect(time_edit_, &QLineEdit::textChanged, panel_, [this] { on_typed(s_.time_step, *time_edit_); });
    max_spin_->on_delta = [this](int delta) { on_spin(selected_maximum(), *max_spin_, delta); };
    min_spin_->on_delta = [this](int delta) { on_spin(selected_minimum(), *min_spin_, delta); };
    time_spin_->on_delta = [this](int delta) { on_spin(s_.time_step, *time_spin_, delta); };
    // clicked comes from the user's action and not from setChecked, unlike textChanged, which
    // setText also raises.
    for (QCheckBox* box : probe_boxes_)
        QObject::connect(box, &QCheckBox::clicked, panel_, [this] { on_checked(true); });
    QObject::connect(two_graphs_box_, &QCheckBox::clicked, panel_, [this] { on_checked(true); });
    QObject::connect(auto_pause_box_, &QCheckBox::clicked, panel_, [this] { on_checked(false); });
    QObject::connect(erase_, &QPushButton::clicked, panel_, [this] {
        if (graph)
            graph->erase_data();
    });
    exchange(true);
    // As wide as the column, and never narrower than its widest line.
    panel_->resize(std::max(parent->width(), panel_->minimumSizeHint().width()), panel_->sizeHint().height());
    panel_->show();
    return true;
}

void CScopeControl::select_plot(int plot)
{
    // A number outside the range is ignored, as it would index the arrays of s_. The controls need
    // not be read back first, because their edits are already in s_.
    if (plot == s_.selected_plot || plot < 0 || plot >= plot_count)
        return;
    s_.selected_plot = plot;
    exchange(true);
}

void CScopeControl::update_range()
{
    const int q = s_.quantity[static_cast<std::size_t>(s_.selected_plot)];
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
    return s_.show_probe[probe][static_cast<std::size_t>(plot)] != 0;
}

const CNumber& CScopeControl::maximum(int plot, int q) const
{
    return s_.maxima[static_cast<std::size_t>(plot)][static_cast<std::size_t>(q)];
}

const CNumber& CScopeControl::minimum(int plot, int q) const
{
    return s_.minima[static_cast<std::size_t>(plot)][static_cast<std::size_t>(q)];
}

CNumber& CScopeControl::selected_maximum()
{
    // The reference points into s_, so what the handlers change through it is the stored setting.
    const auto p = static_cast<std::size_t>(s_.selected_plot);
    return s_.maxima[p][static_cast<std::size_t>(s_.quantity[p])];
}

CNumber& CScopeControl::selected_minimum()
{
    const auto p = static_cast<std::size_t>(s_.selected_plot);
    return s_.minima[p][static_cast<std::size_t>(s_.quantity[p])];
}

void CScopeControl::exchange(bool fill)
{
    if (!panel_)
        return;
    const auto p = static_cast<std::size_t>(s_.selected_plot);
    // Reading back leaves out the number boxes, because on_typed and on_spin change those numbers
    // directly. An index of -1, a combo box with nothing chosen, leaves the quantity as it was.
    if (!fill) {
        s_.auto_pause = auto_pause_box_->isChecked() ? 1 : 0;
        s_.two_graphs = two_graphs_box_->isChecked() ? 1 : 0;
        if (combo_->currentIndex() >= 0)
            s_.quantity[p] = combo_->currentIndex();
        for (std::size_t probe = 0; probe < probe_boxes_.size(); ++probe)
            s_.show_probe[probe][p] = probe_boxes_[probe]->isChecked() ? 1 : 0;
        return;
    }
    // Filling the controls is no edit of the user's.
    filling_ = true;
    auto_pause_box_->setChecked(s_.auto_pause != 0);
    two_graphs_box_->setChecked(s_.two_graphs != 0);
    combo_->setCurrentIndex(s_.quantity[p]);
    for (std::size_t probe = 0; probe < probe_boxes_.size(); ++probe)
        probe_boxes_[probe]->setChecked(s_.show_probe[probe][p] != 0);
    max_edit_->setText(QString::fromStdString(selected_maximum().give_text(false)));
    min_edit_->setText(QString::fromStdString(selected_minimum().give_text(false)));
    time_edit_->setText(QString::fromStdString(s_.time_step.give_text(false)));
    const QString unit = QString::fromStdString(unit_label(s_.selected_plot));
    max_unit_->setText(unit);
    min_unit_->setText(unit);
    filling_ = false;
}

void CScopeControl::on_quantity_changed()
{
    if (filling_)
        return;
    // The new quantity has to be stored first, because the calls after it look it up in s_: the
    // range is set for its limits, the graph is drawn with them, and the last call puts them in
    // the boxes.
    exchange(false);
    update_range();
    relayout();
    exchange(true);
}

void CScopeControl::on_typed(CNumber& number, QLineEdit& edit)
{
    if (filling_)
        return;
    // The box is not filled again here, which would rewrite the text under the user's cursor; a
    // result of 0 leaves the graph as it is.
    if (number.parse_text(edit.text().toStdString()) != 0)
        relayout();
}

void CScopeControl::on_spin(CNumber& number, AcceleratingSpin& spin, int delta)
{
    const int acceleration = spin.acceleration();
    // The sign turns round: with an acceleration of 5, a delta of -1 becomes step(5) and a delta
    // of 1 becomes step(-5).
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
    // Auto Pause passes false, since it changes nothing in the picture.
    if (relayout_after)
        relayout();
}

void GraphSettings::store(platform::ArchiveWriter& out) const
{
    // load reads the same fields in the same order and widths, so the two must change together.
    // The flags are indexed by probe first but written plot by plot, ahead of that plot's quantity
    // and limits.
    for (std::size_t p = 0; p < plot_count; ++p) {
        for (const auto& probe : show_probe)
            out.write_i16(static_cast<std::int16_t>(probe[p]));
        out.write_i32(quantity[p]);
        for (std::size_t q = 0; q < quantity_count; ++q) {
            maxima[p][q].store(out);
            minima[p][q].store(out);
        }
    }
    out.write_i16(static_cast<std::int16_t>(two_graphs));
    out.write_i16(static_cast<std::int16_t>(auto_pause));
    out.write_i32(selected_plot);
    time_step.store(out);
}

void GraphSettings::load(platform::ArchiveReader& in)
{
    // Reads into a local object, so that an exception part-way leaves the present settings whole.
    GraphSettings read;
    for (std::size_t p = 0; p < plot_count; ++p) {
        for (auto& probe : read.show_probe)
            probe[p] = in.read_i16();
        read.quantity[p] = in.read_i32();
        // Checked because the number later indexes the limits and selects an item of the combo
        // box, which lists only the plotted quantities.
        if (read.quantity[p] < 0 || read.quantity[p] >= plotted_quantities)
            in.fail("A graph shows a quantity it cannot plot");
        for (std::size_t q = 0; q < quantity_count; ++q) {
            read.maxima[p][q].load(in);
            read.minima[p][q].load(in);
        }
    }
    read.two_graphs = in.read_i16();
    read.auto_pause = in.read_i16();
    read.selected_plot = in.read_i32();
    if (read.selected_plot < 0 || read.selected_plot >= plot_count)
        in.fail("The graph settings edit a plot that does not exist");
    read.time_step.load(in);
    *this = std::move(read);
}

void CScopeControl::take(const GraphSettings& settings)
{
    s_ = settings;
    // Widens or narrows the shown limits for the quantity just taken over. The graph is not laid
    // out again here.
    update_range();
    exchange(true);
}

void CScopeControl::load(platform::ArchiveReader& in)
{
    GraphSettings read;
    read.load(in);
    take(read);
}

}  // namespace ui
