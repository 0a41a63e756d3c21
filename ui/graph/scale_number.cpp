#include "ui/graph/scale_number.h"

#include <cmath>

#include <QFontMetrics>
#include <QPainter>

#include "platform/text.h"
#include "ui/bars/label_fonts.h"

namespace ui {

namespace {

constexpr int char_width = 8;
constexpr int label_height = 14;
constexpr int zero_exponent = -20;

// printf's "%5.Nf": right-aligned in five places.
std::string padded(double v, int decimals)
{
    std::string text = platform::format_fixed(v, decimals);
    if (text.size() < 5)
        text.insert(0, 5 - text.size(), ' ');
    return text;
}

// The value raised to the next 1/scale when it has a finer fraction.
double raised(double v, double scale)
{
    const double scaled = v * scale;
    return scaled != std::floor(scaled) ? v + 1.0 / scale : v;
}

}  // namespace

void ScaleNumber::set(double value, int res, bool up)
{
    resolution = res;
    double a = std::fabs(value);
    if (a == 0.0) {
        exponent = zero_exponent;
        mantissa = 0.0;
    } else {
        exponent = 0;
        while (a >= 1.0) {
            a *= 0.1;
            ++exponent;
        }
        while (a < 0.1) {
            a *= 10.0;
            --exponent;
        }
        mantissa = a;
    }
    sign = value < 0.0 ? -1 : 1;
    upward = value >= 0.0 ? up : !up;
    recompute();
}

void ScaleNumber::recompute()
{
    digits = static_cast<int>(resolution * mantissa + (upward ? 0.99 : 0.01));
    if (digits >= resolution) {
        ++exponent;
        mantissa /= 10.0;
        digits /= 10;
    }
}

void ScaleNumber::shift(int k)
{
    exponent += k;
    if (k > 0)
        mantissa /= std::pow(10.0, k);
    recompute();
}

int nice_division(int n)
{
    if (n < 6)
        return n;
    if (n <= 10)
        return 10;
    if (n <= 15)
        return 15;
    if (n <= 20)
        return 20;
    if (n <= 25)
        return 25;
    if (n <= 60)
        return n - (n - 1) % 10 + 9;
    if (n <= 75)
        return 75;
    return n - (n - 1) % 50 + 49;
}

std::string format_si(double x, SiOptions o)
{
    double a = o.absolute ? std::fabs(x) : x;
    std::string prefix;
    if (a < 0.9995) {
        if (o.small && a < 9.995e-10) {
            a *= 1e12;
            prefix = "p";
        } else if (o.small && a < 9.995e-7) {
            a *= 1e9;
            prefix = "n";
        } else if (a < 0.0009995) {
            a *= 1e6;
            prefix = "µ";
        } else {
            a *= 1000.0;
            prefix = "m";
        }
    } else if (a > 999.5 && o.big) {
        if (a < 9.995e5) {
            a *= 0.001;
            prefix = "k";
        } else if (a < 9.995e8) {
            a *= 1e-6;
            prefix = "M";
        } else {
            a *= 1e-9;
            prefix = "G";
        }
    }
    std::string number;
    if (a < 0.005)
        return " 0";
    if (a < 9.995)
        number = o.fine ? padded(o.ceiling ? raised(a, 10.0) : a, 1) : padded(o.ceiling ? raised(a, 100.0) : a, 2);
    else if (a < 99.95)
        number = padded(o.ceiling ? raised(a, 10.0) : a, 1);
    else if (a < 9999.5 || o.big)
        number = padded(o.ceiling ? raised(a, 1.0) : a, 0);
    else
        number = a >= 0.0 ? "+++++" : "-----";
    return number + prefix;
}

EdgeLabel::EdgeLabel(const QString& label, int side, int left, int top, int right, int bottom) : text(label)
{
    const int w = char_width * static_cast<int>(label.size());
    const int cx = (left + right) / 2;
    const int cy14 = (top + bottom - label_height) / 2;
    switch (side) {
    case 0:
        box = QRect(QPoint(cx - w / 2, top - label_height), QPoint(cx + w / 2, top));
        alignment = Qt::AlignBottom | Qt::AlignHCenter;
        break;
    case 1:
        box = QRect(QPoint(right + 1, cy14), QPoint(right + 1 + w, cy14 + label_height));
        alignment = Qt::AlignTop | Qt::AlignLeft;
        break;
    case 2:
        box = QRect(QPoint(cx - w / 2, bottom), QPoint(cx + w / 2, bottom + label_height));
        alignment = Qt::AlignTop | Qt::AlignHCenter;
        break;
    case 3:
        box = QRect(QPoint(left - 1 - w, cy14), QPoint(left - 1, cy14 + label_height));
        alignment = Qt::AlignTop | Qt::AlignRight;
        break;
    default:
        box = QRect(QPoint(left, top), QPoint(left + w, top + label_height));
        alignment = Qt::AlignTop | Qt::AlignLeft;
        break;
    }
}

void EdgeLabel::draw(QPainter& painter, bool printing) const
{
    QFont font = normal_label_font();
    const QFontMetrics metrics(font);
    const int room = box.width() + (printing ? 4 : 0);
    // A text as wide as its box is drawn a pixel closer per character.
    const bool squeezed = metrics.horizontalAdvance(text) >= room;
    if (squeezed)
        font.setLetterSpacing(QFont::AbsoluteSpacing, -1.0);
    // The first and last glyphs' overhangs move the text so that its ink,
    // not its advance, meets the box's edge or centre.
    int shift = 0;
    if (!text.isEmpty()) {
        const int lead = -metrics.leftBearing(text.front());
        const int trail = -metrics.rightBearing(text.back());
        if (alignment & Qt::AlignLeft)
            shift = ((squeezed ? 1 : 0) + lead) != 0 ? 1 : 0;
        else if (alignment & Qt::AlignRight)
            shift = ((squeezed ? 1 : 0) + trail) != 0 ? -1 : 0;
        else
            shift = lead - trail;
    }
    painter.save();
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.setBackgroundMode(Qt::OpaqueMode);
    painter.setBackground(Qt::white);
    painter.setClipRect(box);
    painter.drawText(box.translated(shift, 0), alignment, text);
    painter.restore();
}

}  // namespace ui
