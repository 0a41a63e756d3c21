#include "ui/tooltips/tool_window.h"

#include <algorithm>

#include <QFontMetrics>
#include <QPainter>

#include "kernel/image/rich_text.h"
#include "ui/bars/label_fonts.h"
#include "ui/document/ezo_doc.h"

namespace ui {

namespace {

constexpr QColor card_colour(255, 255, 224);

QColor colour_of(std::uint32_t colour)
{
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>(colour >> 8 & 0xFF),
                  static_cast<int>(colour >> 16 & 0xFF));
}

}  // namespace

ToolWindow::ToolWindow(QWidget& frame, std::string_view text, int x, int y, QFont font)
    : QWidget(&frame), font_(std::move(font)), small_font_(small_label_font())
{
    setObjectName(QStringLiteral("ToolWindow"));
    text_ = current_document ? current_document->make_rich_text(text) : std::make_unique<kernel::RichText>(text);
    width_ = measure();
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setEnabled(false);
    setGeometry(x, y - text_height(), width_ + 5, text_height() + 3);
    show();
    raise();
}

const QFont& ToolWindow::font_of(kernel::RichTextStyle style) const
{
    return style == kernel::RichTextStyle::normal ? font_ : small_font_;
}

int ToolWindow::measure() const
{
    int x = 0;
    int widest = 0;
    for (const kernel::RichTextSegment& segment : text_->segments()) {
        if (segment.column == -1) {
            widest = std::max(widest, x);
            x = 0;
        } else if (segment.column > 0) {
            x = segment.column;
        }
        x += QFontMetrics(font_of(segment.style)).horizontalAdvance(QString::fromStdString(segment.text)) + 1;
        widest = std::max(widest, x);
    }
    return widest;
}

void ToolWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.setBrush(card_colour);
    painter.drawRect(0, 0, width_ + 4, text_height() + 2);
    int x = 0;
    int y = 0;
    for (const kernel::RichTextSegment& segment : text_->segments()) {
        if (segment.column == -1) {
            x = 0;
            y += line_height;
        } else if (segment.column > 0) {
            x = segment.column;
        }
        const QFont& font = font_of(segment.style);
        painter.setFont(font);
        painter.setPen(colour_of(segment.colour));
        const QFontMetrics metrics(font);
        const QString text = QString::fromStdString(segment.text);
        // Offsets from the card's corner to the text's top, by style.
        const QPoint at = segment.style == kernel::RichTextStyle::normal      ? QPoint(x + 3, y + 2)
                          : segment.style == kernel::RichTextStyle::subscript ? QPoint(x + 2, y + 6)
                                                                              : QPoint(x + 2, y + 1);
        painter.drawText(at.x(), at.y() + metrics.ascent(), text);
        x += metrics.horizontalAdvance(text) + 1;
    }
}

}  // namespace ui
