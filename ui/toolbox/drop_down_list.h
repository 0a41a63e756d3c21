#pragma once
// The toolbox page's list of concentrations or phases, drawn by the toolbox
// itself: a 180 × 22 button showing the chosen entry, which opens into a
// list of 16-pixel rows below it. A press on the right 18 pixels, the arrow,
// draws the button pressed. Points are the toolbox window's, the scroll
// position added first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QPoint>
#include <QRect>

#include "kernel/geometry/point.h"

class QFont;
class QPainter;

namespace chemistry {
class Laboratory;
}

namespace kernel {
class IndexedImage;
}

namespace ui {

class DropDownList {
public:
    static constexpr int button_width = 180;
    static constexpr int button_height = 22;
    static constexpr int row_height = 16;
    static constexpr int arrow_zone = 18;
    static constexpr int most_entries = 10;
    static constexpr const char* closed_picture = "myDrop_bmp";
    static constexpr const char* arrow_pressed_picture = "myDropp_bmp";

    // The two pictures, their first pixel's colour turned into the button
    // face; loaded with the laboratory and freed with it.
    static void load_bitmaps(chemistry::Laboratory&);
    static void free_bitmaps(chemistry::Laboratory&);

    explicit DropDownList(kernel::Point2D position);

    // Each entry lengthens the list by a row; beyond ten none is added.
    void add_entry(std::string text);

    bool contains(QPoint client, QPoint scroll) const;
    // None when the press is not the list's; else whether the list is now
    // closed. A press on the button opens or closes it, one inside the open
    // list changes nothing.
    std::optional<bool> press(QPoint client, QPoint scroll);
    // Inside the open list the row under the point becomes the selection.
    void track(QPoint client, QPoint scroll);
    // A release outside the button while open closes the list: true then.
    bool release(QPoint client, QPoint scroll);
    void draw(QPainter& painter, QPoint scroll, const QFont& font) const;

    // The list's rectangle in the window, scrolled.
    QRect list_area(QPoint scroll) const { return list_.translated(-scroll); }
    // The picture the button is drawn with now.
    const char* picture_name() const { return arrow_pressed ? arrow_pressed_picture : closed_picture; }

    bool is_open() const { return open; }
    bool selection_changed() const { return changed; }
    const std::vector<std::string>& give_entries() const { return entries; }
    QRect button_area() const { return button_; }

    int selected = 0;

private:
    QRect button_;
    QRect list_;
    std::vector<std::string> entries;
    bool open = false;
    bool changed = false;
    bool arrow_pressed = false;
};

}  // namespace ui
