#include "ui/bars/main_toolbar.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

#include "apparatus/vessels/info_bar.h"
#include "ui/bars/chem_info_combo.h"
#include "ui/bars/label_fonts.h"
#include "ui/bars/readout_combo.h"

namespace ui {

namespace {

constexpr std::array<int, MainToolBar::slot_count> main_slots = {
    32780, 0, 32794, 32779, 32781, 32782, 32783, 32784, 32785, 32786, 32787, 0, 32788, 32789, 32790, 0, 32791, 32792, 32793};

constexpr CommandPrompt prompts[] = {
    {32780, "Delete the selected object\ndelete"},
    {32794, "Select a metal\nmetals"},
    {32779, "Select an acid or an alkali\nacids and alkalis"},
    {32781, "Select an oxide\noxides"},
    {32782, "Select a halide or a sulphide\nhalides and sulphides"},
    {32783, "Select a carbonate or a nitrate\ncarbonates and nitrates"},
    {32784, "Select a salt\nmisc salts"},
    {32785, "Select a miscellaneous chemical\nmiscellaneous"},
    {32786, "Select an indicator\nindicators"},
    {32787, "Select a gas\ngases"},
    {32788, "Select glassware\nglassware"},
    {32789, "Select equipment\nequipment"},
    {32790, "Select a meter or a probe\nmeters and probes"},
    {32791, "Turn tap on/off\ntap"},
    {32792, "Show the graph\ngraph"},
    {32793, "Pause\nto stop or restart the simulation"},
    {32843, "View atomic animation\natomic animation"},
    {32866, "Mark selected vessel\nmark vessel"},
};

constexpr const char* main_pictures = "toolbar_bmp.bmp";
constexpr const char* info_pictures = "infobar_bmp.bmp";
constexpr QSize info_button(25, 24);
constexpr QSize info_image(19, 18);

const char* prompt_of(int id)
{
    for (const CommandPrompt& p : prompts)
        if (p.id == id)
            return p.prompt;
    return "";
}

// The index-th picture of a strip of pictures of that size.
QIcon strip_icon(const QPixmap& strip, int index, QSize size)
{
    return QIcon(strip.copy(index * size.width(), 0, size.width(), size.height()));
}

QAction* add_command(QToolBar& bar, int id, const QIcon& icon, QSize button)
{
    QAction* action = bar.addAction(icon, QString());
    action->setData(id);
    apply_prompt(*action, prompt_of(id));
    action->setEnabled(false);
    if (QWidget* widget = bar.widgetForAction(action))
        widget->setFixedSize(button);
    return action;
}

QAction* find_command(const QToolBar& bar, int id)
{
    for (QAction* action : bar.actions())
        if (action->data().toInt() == id && !action->isSeparator())
            return action;
    return nullptr;
}

// The bar's text area: the line laid out in runs of the label fonts, each
// at its place on the bar less the area's own corner.
class InfoLineLabel final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(Qt::black);
        const QByteArray line = text().toUtf8();
        for (const apparatus::InfoLineSegment& run :
             apparatus::layout_info_line(std::string_view(line.constData(), static_cast<std::size_t>(line.size())))) {
            const bool normal = run.style == kernel::RichTextStyle::normal;
            painter.setFont(normal ? normal_label_font() : small_label_font());
            const int x = run.x - apparatus::info_bar_left - 1;
            const int y = run.y - apparatus::info_bar_top + painter.fontMetrics().ascent();
            painter.drawText(QPoint(x, y), QString::fromUtf8(run.text.data(), static_cast<qsizetype>(run.text.size())));
        }
    }
};

}  // namespace

void apply_prompt(QAction& action, std::string_view prompt)
{
    const auto split = prompt.find('\n');
    const std::string_view text = prompt.substr(0, split);
    const std::string_view tip = split == std::string_view::npos ? text : prompt.substr(split + 1);
    action.setText(QString::fromUtf8(tip.data(), static_cast<qsizetype>(tip.size())));
    action.setStatusTip(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    action.setToolTip(QString::fromUtf8(tip.data(), static_cast<qsizetype>(tip.size())));
}

MainToolBar::MainToolBar(QWidget* parent) : QToolBar(QStringLiteral("Toolbar"), parent)
{
    setObjectName(QStringLiteral("MainToolBar"));
    setMovable(true);
    setIconSize(QSize(image_size, image_size));
    const QPixmap strip = bitmap_pixmap(main_pictures);
    int picture = 0;
    for (std::size_t i = 0; i < main_slots.size(); ++i) {
        if (main_slots[i] == separator) {
            actions_[i] = addSeparator();
            continue;
        }
        actions_[i] = add_command(*this, main_slots[i], strip_icon(strip, picture++, iconSize()),
                                  QSize(button_size, button_size));
    }
}

const std::array<int, MainToolBar::slot_count>& MainToolBar::slot_ids()
{
    return main_slots;
}

QAction* MainToolBar::command(int id) const
{
    return find_command(*this, id);
}

int MainToolBar::last_button_right() const
{
    const QWidget* last = widgetForAction(actions_.back());
    return last ? last->mapTo(parentWidget(), QPoint(last->width(), 0)).x() : 0;
}

InfoBar::InfoBar(QWidget* parent) : QToolBar(QStringLiteral("Information Bar"), parent)
{
    setObjectName(QStringLiteral("InfoBar"));
    setIconSize(info_image);
    setFont(normal_label_font());
    const QPixmap strip = bitmap_pixmap(info_pictures);
    animation_ = add_command(*this, 32843, strip_icon(strip, 0, info_image), info_button);
    mark_ = add_command(*this, 32866, strip_icon(strip, 1, info_image), info_button);
    auto* gap = new QWidget(this);
    gap->setFixedWidth(separator_width);
    addWidget(gap);
    // The chemical-information combo comes to sit in this slot.
    combo_slot_ = new QWidget(this);
    combo_slot_->setObjectName(QStringLiteral("InfoComboSlot"));
    auto* slot_layout = new QHBoxLayout(combo_slot_);
    slot_layout->setContentsMargins(0, 0, 0, 0);
    combo_ = new ChemInfoCombo(combo_slot_);
    slot_layout->addWidget(combo_);
    addWidget(combo_slot_);
    text_ = new InfoLineLabel(this);
    text_->setFont(normal_label_font());
    text_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addWidget(text_);
}

QAction* InfoBar::command(int id) const
{
    return find_command(*this, id);
}

void InfoBar::align_combo_slot(int right_edge)
{
    const int left = combo_slot_->mapTo(parentWidget(), QPoint(0, 0)).x();
    combo_slot_->setFixedWidth(std::max(0, right_edge - left));
}

void InfoBar::set_text(std::string_view text)
{
    text_->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void InfoBar::erase_text()
{
    text_->clear();
}

}  // namespace ui
