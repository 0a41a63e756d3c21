#include "ui/bars/chem_info_combo.h"

#include <algorithm>

#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include "apparatus/vessels/info_bar.h"
#include "apparatus/vessels/vessel.h"
#include "ui/bars/label_fonts.h"
#include "ui/document/ezo_doc.h"

namespace ui {

namespace {

QString qt(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

void paint_runs(QPainter& painter, const std::vector<PanelRun>& runs)
{
    for (const PanelRun& run : runs) {
        painter.setFont(run.small ? small_label_font() : normal_label_font());
        painter.drawText(QPoint(run.x, run.y + painter.fontMetrics().ascent()), qt(run.text));
    }
}

}  // namespace

// The drop-down panel: a popup that paints the combo's layout.
class ChemInfoPanel final : public QWidget {
public:
    explicit ChemInfoPanel(ChemInfoCombo& combo) : QWidget(&combo, Qt::Popup), combo_(combo) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setPen(Qt::black);
        const PanelLayout& layout = combo_.panel_layout();
        for (const PanelLine& line : layout.lines)
            painter.drawLine(line.x1, line.y1, line.x2, line.y2);
        for (const PanelText& text : layout.texts) {
            if (text.rich) {
                paint_runs(painter, rich_runs(text.text, text.x, text.y, RunOffsets{}));
            } else {
                painter.setFont(normal_label_font());
                painter.drawText(QPoint(text.x, text.y + painter.fontMetrics().ascent()), qt(text.text));
            }
        }
    }
    // Closing the popup by a click outside closes the combo's panel too.
    void hideEvent(QHideEvent*) override { combo_.hidePopup(); }

private:
    ChemInfoCombo& combo_;
};

ChemInfoCombo::ChemInfoCombo(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("ChemInfoCombo"));
    setFocusPolicy(Qt::TabFocus);
    setFixedHeight(closed_height + 4);
    metrics_.line_height = panel_line_height();
    panel_ = new ChemInfoPanel(*this);
}

bool ChemInfoCombo::panel_open() const
{
    return panel_->isVisible();
}

void ChemInfoCombo::showPopup()
{
    if (panel_open())
        return;
    layout_ = {};
    CEzoDoc* document = current_document;
    apparatus::Vessel* vessel = document ? shown_vessel(*document) : nullptr;
    metrics_.text_width = std::max(width(), 500) - 16;
    if (document) {
        if (vessel && document->options.show_information) {
            for (apparatus::ShownReactions& list : vessel->shown_reactions)
                apparatus::remove_duplicate_reactions(list);
            layout_ = layout_chem_panel(*document, *vessel, metrics_);
        }
        document->set_dialog_pause(1);
    }
    panel_->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(std::max(width(), 500), std::max(layout_.height, 5))));
    panel_->show();
}

void ChemInfoCombo::hidePopup()
{
    if (!panel_open())
        return;
    panel_->hide();
    if (current_document)
        current_document->set_dialog_pause(0);
    if (on_closed)
        on_closed();
    apparatus::reset_info_bar_lines();
    update();
}

std::vector<PanelRun> ChemInfoCombo::closed_field_runs() const
{
    CEzoDoc* document = current_document;
    const auto* marked = document ? dynamic_cast<const apparatus::Vessel*>(document->flags().marked_vessel) : nullptr;
    const int font_height = panel_line_height() - 2;
    const int y = (height() - font_height) / 2 - 2;
    return rich_runs(closed_field_text(marked), 1, y, RunOffsets{3, 2, 2, 7, 1});
}

void ChemInfoCombo::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    painter.setPen(Qt::black);
    paint_runs(painter, closed_field_runs());
}

}  // namespace ui
