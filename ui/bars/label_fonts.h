#pragma once
// The two fonts of labels, bubbles and the bars: "Arial" (Liberation Sans) at
// the largest size whose "888gMV" fits a box, so that a reading of that many
// figures fits its readout.

#include <memory>

#include <QFont>

namespace ui {

// The largest font from the height limit + 2 down to 7 pixels whose
// "888gMV" is narrower and lower than the limits; a limit of 0 or less means
// 44 wide or 16 high, and on the display the width limit grows by 1. Size 7
// when none fits.
QFont fit_arial_font(int width_limit, int height_limit, bool printing = false);

struct LabelFonts {
    QFont normal;
    QFont small;
};

// Made by the main window; freed at exit.
extern std::unique_ptr<LabelFonts> label_fonts;
void create_label_fonts();
// The fonts, made first when the main window has not made them.
const QFont& normal_label_font();
const QFont& small_label_font();

}  // namespace ui
