// Lines, outlines and the flood fill of indexed images.

#include <cstdlib>

#include "kernel/indexed_image.h"
#include "kernel/palette_indices.h"

namespace kernel {

namespace {

// Walks the Bresenham line from (x0, y0) to (x1, y1), thickened across its minor
// axis: offsets run from −(width / 2) to width − width / 2 − 1. Calls visit(x, y)
// for every pixel considered, in order, until it returns true; returns whether
// it did.
template <class Visit>
bool walk_line(int x0, int y0, int x1, int y1, int width, Visit visit)
{
    const int low = -(width / 2);
    const int high = width - width / 2 - 1;
    const int dx = std::abs(x1 - x0);
    const int dy = std::abs(y1 - y0);
    const int sx = x1 - x0 < 0 ? -1 : 1;
    const int sy = y1 - y0 < 0 ? -1 : 1;
    int x = x0;
    int y = y0;
    if (dy < dx) {
        for (int k = low; k <= high; ++k)
            if (visit(x, y + k))
                return true;
        int e = 2 * dy - dx;
        for (int step = 0; step < dx; ++step) {
            x += sx;
            if (e >= 0) {
                y += sy;
                e += 2 * dy - 2 * dx;
            } else {
                e += 2 * dy;
            }
            for (int k = low; k <= high; ++k)
                if (visit(x, y + k))
                    return true;
        }
    } else {
        for (int k = low; k <= high; ++k)
            if (visit(x + k, y))
                return true;
        int e = 2 * dx - dy;
        for (int step = 0; step < dy; ++step) {
            y += sy;
            if (e >= 0) {
                x += sx;
                e += 2 * dx - 2 * dy;
            } else {
                e += 2 * dx;
            }
            for (int k = low; k <= high; ++k)
                if (visit(x + k, y))
                    return true;
        }
    }
    return false;
}

}  // namespace

void IndexedImage::draw_line(int x0, int y0, int x1, int y1, std::uint8_t colour, int width, int dash)
{
    // A dash below 1 would draw nothing of any period; leave before dividing by it.
    if (dash < 1)
        return;
    int counter = 0;
    walk_line(x0, y0, x1, y1, width, [&](int x, int y) {
        const bool drawn = counter < dash;
        counter = (counter + 1) % (2 * dash);
        if (drawn && x >= 0 && x < this->width() && y >= 0 && y < height()) {
            const int r = stored_row(y);
            if (colour == palette_index::add_one)
                put_pixel(x, r, static_cast<std::uint8_t>(get_pixel(x, r) + 1));
            else if (colour == palette_index::add_two)
                put_pixel(x, r, static_cast<std::uint8_t>(get_pixel(x, r) + 2));
            else
                put_pixel(x, r, colour);
        }
        return false;
    });
}

bool IndexedImage::line_hits_pixel(int x0, int y0, int x1, int y1) const
{
    return walk_line(x0, y0, x1, y1, 1, [&](int x, int y) {
        return x >= 0 && x < width() && y >= 0 && y < height() &&
               get_pixel(x, stored_row(y)) != palette_index::transparent;
    });
}

}  // namespace kernel
