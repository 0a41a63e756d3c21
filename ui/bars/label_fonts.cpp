#include "ui/bars/label_fonts.h"

#include <QFontMetrics>

namespace ui {

std::unique_ptr<LabelFonts> label_fonts;

namespace {

constexpr int default_width_limit = 44;
constexpr int default_height_limit = 16;
constexpr int smallest_size = 7;

QFont arial(int pixel_size)
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    font.setWeight(QFont::Normal);
    return font;
}

}  // namespace

QFont fit_arial_font(int width_limit, int height_limit, bool printing)
{
    if (width_limit <= 0)
        width_limit = default_width_limit;
    if (height_limit <= 0)
        height_limit = default_height_limit;
    if (!printing)
        ++width_limit;
    for (int size = height_limit + 2; size >= smallest_size; --size) {
        const QFont font = arial(size);
        const QFontMetrics metrics(font);
        if (metrics.horizontalAdvance(QStringLiteral("888gMV")) < width_limit && metrics.height() < height_limit)
            return font;
    }
    return arial(smallest_size);
}

void create_label_fonts()
{
    label_fonts = std::make_unique<LabelFonts>(LabelFonts{fit_arial_font(44, 16), fit_arial_font(36, 14)});
}

const QFont& normal_label_font()
{
    if (!label_fonts)
        create_label_fonts();
    return label_fonts->normal;
}

const QFont& small_label_font()
{
    if (!label_fonts)
        create_label_fonts();
    return label_fonts->small;
}

}  // namespace ui
