/*
 * Keeps the state of a list that opens under its button, and paints it. press opens or closes it,
 * track moves the selection while it is open, and release closes it, all working on rectangles to
 * which the scroll position has been added. The two button pictures are shared by all lists, and
 * draw goes on without one that is not loaded.
 */
#include "ui/toolbox/drop_down_list.h"

#include <QPainter>

#include "apparatus/overlays/shared_pictures.h"
#include "kernel/image/indexed_image.h"
#include "ui/views/lab_view.h"

namespace ui {

namespace {

std::unique_ptr<kernel::IndexedImage> closed_bitmap;
std::unique_ptr<kernel::IndexedImage> pressed_bitmap;

const QColor navy(0, 0, 128);

}  // namespace

void DropDownList::load_bitmaps(chemistry::Laboratory&)
{
    for (auto [name, bitmap] : {std::pair{closed_picture, &closed_bitmap}, {arrow_pressed_picture, &pressed_bitmap}}) {
        apparatus::load_shared_picture(name, *bitmap, false, false);
        if (*bitmap)
            (*bitmap)->mark_button_face(false);
    }
}

void DropDownList::free_bitmaps(chemistry::Laboratory&)
{
    closed_bitmap.reset();
    pressed_bitmap.reset();
}

DropDownList::DropDownList(kernel::Point2D position)
    : button_(position.x, position.y, button_width, button_height),
      list_(position.x, position.y + button_height + 1, button_width, 0)
{
}

void DropDownList::add_entry(std::string text)
{
    if (entries.size() == most_entries)
        return;
    entries.push_back(std::move(text));
    // list_ starts with height 0 and has to match the entries, since hits are tested against it:
    // three entries make 48 pixels.
    list_.setHeight(list_.height() + row_height);
}

bool DropDownList::contains(QPoint client, QPoint scroll) const
{
    const QPoint p = client + scroll;
    return button_.contains(p) || (open && list_.contains(p));
}

std::optional<bool> DropDownList::press(QPoint client, QPoint scroll)
{
    const QPoint p = client + scroll;
    if (!button_.contains(p))
        return open && list_.contains(p) ? std::optional<bool>(false) : std::nullopt;
    open = !open;
    // Set only by a press that opens the list; a closing press clears it.
    arrow_pressed = open && p.x() > button_.right() - arrow_zone;
    // Cleared at each press on the button, so selection_changed speaks of the moves since then and
    // can still be read after release.
    changed = false;
    return !open;
}

void DropDownList::track(QPoint client, QPoint scroll)
{
    const QPoint p = client + scroll;
    if (!open || !list_.contains(p))
        return;
    // A point 35 pixels below the list's top is in row 35 / 16 = 2.
    const int row = (p.y() - list_.top()) / row_height;
    if (row != selected && row < static_cast<int>(entries.size())) {
        selected = row;
        changed = true;
    }
}

bool DropDownList::release(QPoint client, QPoint scroll)
{
    // Letting go on the button keeps the list open, so a single click opens it and leaves it there
    // for choosing.
    if (!open || button_.contains(client + scroll))
        return false;
    open = false;
    arrow_pressed = false;
    return true;
}

void DropDownList::draw(QPainter& painter, QPoint scroll, const QFont& font) const
{
    const QRect button = button_.translated(-scroll);
    if (const kernel::IndexedImage* picture = arrow_pressed ? pressed_bitmap.get() : closed_bitmap.get())
        painter.drawImage(button.topLeft(), palette_image(*picture));
    // Covers the picture's text field but stops short of the arrow at the right.
    painter.fillRect(QRect(QPoint(button.left() + 2, button.top() + 2),
                           QPoint(button.right() + 1 - arrow_zone, button.bottom())),
                     Qt::white);
    painter.setFont(font);
    const auto text_at = [&](QPoint corner, const std::string& text, QColor colour) {
        painter.setPen(colour);
        painter.drawText(QRect(corner, QSize(button_width - 10 - arrow_zone, row_height)), Qt::AlignLeft | Qt::AlignTop,
                         QString::fromStdString(text));
    };
    if (selected >= 0 && selected < static_cast<int>(entries.size()))
        text_at(button.topLeft() + QPoint(10, 3), entries[static_cast<std::size_t>(selected)], Qt::black);
    if (!open)
        return;
    const QRect list = list_area(scroll);
    painter.fillRect(list, Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel pen draws drawRect's outline one pixel beyond the given size, so the rectangle
    // is shrunk to keep the border inside the list.
    painter.drawRect(list.adjusted(0, 0, -1, -1));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const int top = list.top() + static_cast<int>(i) * row_height;
        const bool chosen = static_cast<int>(i) == selected;
        if (chosen)
            painter.fillRect(QRect(list.left() + 1, top, list.width() - 2, row_height), navy);
        text_at(QPoint(list.left() + 10, top + 1), entries[i], chosen ? Qt::white : Qt::black);
    }
}

}  // namespace ui
