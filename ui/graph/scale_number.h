#pragma once
// The graph's axis arithmetic and its small texts: an axis limit kept as up
// to three digits times a power of ten (rounded up or down), the "nice"
// steps between labels, numbers written with an SI prefix, and a text box
// placed on one side of a rectangle.

#include <string>

#include <QRect>
#include <QString>

class QPainter;

namespace ui {

// sign × digits × 10^(exponent − 3), digits at most three places.
class ScaleNumber {
public:
    void set(double value, int resolution, bool up);
    void recompute();
    void shift(int k);

    double mantissa = 0.0;
    int digits = 0;
    int sign = 1;
    int exponent = 0;
    bool upward = false;
    int resolution = 1000;
};

// The label step for a wanted step of n: n below 6, else 10, 15, 20, 25,
// the next ten up to 60, 75, then the next fifty.
int nice_division(int n);

// What format_si does with the value.
struct SiOptions {
    bool absolute = true;
    bool small = true;
    bool big = true;
    bool ceiling = false;
    bool fine = false;
};

// Five places and a prefix letter ("µ" in UTF-8): " 12.0", "  2.0m".
std::string format_si(double x, SiOptions options);

// A text on a side of a rectangle: 0 above, 1 right, 2 below, 3 left, 4 at
// the top-left corner; its width reckoned at 8 pixels a character.
class EdgeLabel {
public:
    EdgeLabel(const QString& text, int side, int left, int top, int right, int bottom);
    // In the label font, white behind, squeezed by a pixel a character when
    // it would not fit, moved by the overhangs of its first and last glyphs.
    void draw(QPainter& painter, bool printing) const;

    QRect box;
    QString text;
    int alignment = 0;
};

}  // namespace ui
