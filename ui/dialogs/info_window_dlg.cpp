#include "ui/dialogs/info_window_dlg.h"

#include <array>
#include <optional>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/document/ezo_doc.h"

namespace ui {

namespace {

constexpr int max_normal = 8;
constexpr int max_concentration = 10;

// One phase: its "Display" box, then the boxes of bits 2, 4 and 8 (0 where
// the phase has none).
struct Phase {
    const char* name;
    int display;
    std::array<int, 3> columns;
    std::array<const char*, 3> texts;
    int DocumentOptions::*mask;
};

const std::array<Phase, 4> phases = {{
    {"Solids", 1036, {1037, 1038, 1055}, {"Mass", "Volume", "Moles"}, &DocumentOptions::solids_display},
    {"Dissolved Chemicals", 1042, {1043, 1044, 1056}, {"Mass", "Concentration", "Moles"},
     &DocumentOptions::dissolved_display},
    {"Liquids", 1045, {1046, 1047, 1057}, {"Volume", "Mass", "Moles"}, &DocumentOptions::liquids_display},
    {"Gases", 1048, {1049, 1050, 0}, {"% Volume", "Volume", ""}, &DocumentOptions::gases_display},
}};

// A decimal count typed in, when it is a whole number within 0 .. high.
std::optional<int> decimals_within(const QLineEdit& edit, int high)
{
    bool ok = false;
    const int value = edit.text().trimmed().toInt(&ok);
    if (!ok || value < 0 || value > high)
        return std::nullopt;
    return value;
}

}  // namespace

CInfoWindowDlg::CInfoWindowDlg(CEzoDoc& document, QWidget* parent)
    : QDialog(parent), document_(document), normal_(new QLineEdit), concentration_(new QLineEdit),
      verbose_(new QRadioButton(QStringLiteral("Verbose"))), ionic_(new QRadioButton(QStringLiteral("Ionic"))),
      symbolic_(new QRadioButton(QStringLiteral("Symbolic")))
{
    setWindowTitle(QStringLiteral("Configure Information Window"));
    const DocumentOptions& o = document_.options;
    auto* layout = new QVBoxLayout(this);
    auto add_box = [this](int id, const char* text, bool ticked, QLayout& where) {
        auto* box = new QCheckBox(QString::fromUtf8(text));
        box->setChecked(ticked);
        boxes_[id] = box;
        where.addWidget(box);
        return box;
    };
    auto* general = new QVBoxLayout;
    layout->addLayout(general);
    add_box(show_information, "Show Information", o.show_information != 0, *general);
    add_box(show_physical_properties, "Show Physical Properties", o.show_physical_properties != 0, *general);
    add_box(show_verification, "Show Verification", document_.flags().show_verification != 0, *general);
    add_box(order_by_moles, "Order by Number of Moles", document_.flags().order_by_moles != 0, *general);
    for (const Phase& phase : phases) {
        auto* group = new QGroupBox(QString::fromUtf8(phase.name));
        auto* rows = new QVBoxLayout(group);
        const int mask = o.*phase.mask;
        add_box(phase.display, "Display", (mask & 1) != 0, *rows);
        for (std::size_t i = 0; i < phase.columns.size(); ++i)
            if (phase.columns[i])
                add_box(phase.columns[i], phase.texts[i], (mask & (2 << i)) != 0, *rows);
        layout->addWidget(group);
    }
    auto* decimals = new QFormLayout;
    decimals->addRow(QStringLiteral("Normal"), normal_);
    decimals->addRow(QStringLiteral("Concentration"), concentration_);
    normal_->setText(QString::number(o.decimals_normal));
    concentration_->setText(QString::number(o.decimals_concentration));
    layout->addLayout(decimals);
    auto* formulae = new QGroupBox(QStringLiteral("Equations"));
    auto* formula_rows = new QVBoxLayout(formulae);
    for (QRadioButton* button : {verbose_, ionic_, symbolic_})
        formula_rows->addWidget(button);
    verbose_->setChecked(o.formula_verbose != 0);
    ionic_->setChecked(o.formula_ionic != 0);
    symbolic_->setChecked(o.formula_symbolic != 0);
    if (!o.formula_ionic && !o.formula_symbolic)
        verbose_->setChecked(true);
    layout->addWidget(formulae);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    for (const int id : {show_information, phases[0].display, phases[1].display, phases[2].display, phases[3].display})
        connect(boxes_[id], &QCheckBox::clicked, this, [this] { apply_enabling_rule(); });
    apply_enabling_rule();
}

void CInfoWindowDlg::apply_enabling_rule()
{
    const bool shown = boxes_[show_information]->isChecked();
    for (const Phase& phase : phases)
        for (const int id : phase.columns)
            if (id)
                boxes_[id]->setEnabled(shown && boxes_[phase.display]->isChecked());
}

void CInfoWindowDlg::accept()
{
    QDialog::accept();
    DocumentOptions& o = document_.options;
    o.show_information = boxes_[show_information]->isChecked() ? 1 : 0;
    o.show_physical_properties = boxes_[show_physical_properties]->isChecked() ? 1 : 0;
    document_.flags().show_verification = boxes_[show_verification]->isChecked() ? 1 : 0;
    document_.flags().order_by_moles = boxes_[order_by_moles]->isChecked() ? 1 : 0;
    o.formula_verbose = verbose_->isChecked() ? 1 : 0;
    o.formula_ionic = ionic_->isChecked() ? 1 : 0;
    o.formula_symbolic = symbolic_->isChecked() ? 1 : 0;
    if (const auto normal = decimals_within(*normal_, max_normal))
        o.decimals_normal = *normal;
    if (const auto concentration = decimals_within(*concentration_, max_concentration))
        o.decimals_concentration = *concentration;
    for (const Phase& phase : phases) {
        int mask = boxes_[phase.display]->isChecked() ? 1 : 0;
        for (std::size_t i = 0; i < phase.columns.size(); ++i)
            if (phase.columns[i] && boxes_[phase.columns[i]]->isChecked())
                mask |= 2 << i;
        o.*phase.mask = mask;
    }
    document_.publish_equation_view();
}

}  // namespace ui
