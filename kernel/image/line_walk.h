#pragma once
// The Bresenham walk behind every line drawn into an indexed image or tested
// against one. Only the steps that can touch the image are walked, so a line
// whose ends lie anywhere in the 32-bit range costs no more than one across the
// image, and its arithmetic cannot overflow.

#include <algorithm>
#include <cstdint>

namespace kernel {

// Walks the line from (x0, y0) to (x1, y1), thickened across its minor axis:
// offsets run from −(width / 2) to width − width / 2 − 1. Calls
// visit(x, y, index) for every pixel considered that may lie in the
// clip_width × clip_height image, in order, with its index along the whole
// line (the pixels before it counted as if walked), until visit returns true;
// returns whether it did.
template <class Visit>
bool walk_line(int x0, int y0, int x1, int y1, int width, int clip_width, int clip_height, Visit visit)
{
    __extension__ using wide = __int128;
    using i64 = std::int64_t;
    const int low = -(width / 2);
    const int high = width - width / 2 - 1;
    const i64 dx = x1 > x0 ? i64{x1} - x0 : i64{x0} - x1;
    const i64 dy = y1 > y0 ? i64{y1} - y0 : i64{y0} - y1;
    const bool x_major = dy < dx;
    const i64 major_span = x_major ? dx : dy;
    const i64 minor_span = x_major ? dy : dx;
    const i64 major_start = x_major ? x0 : y0;
    const i64 minor_start = x_major ? y0 : x0;
    const int major_sign = (x_major ? x1 < x0 : y1 < y0) ? -1 : 1;
    const int minor_sign = (x_major ? y1 < y0 : x1 < x0) ? -1 : 1;
    const i64 major_size = x_major ? clip_width : clip_height;
    const i64 minor_size = x_major ? clip_height : clip_width;

    // The minor coordinate after k steps: the walk below steps it
    // floor((2·minor·k + major) / (2·major)) times.
    auto minor_at = [&](i64 k) {
        const i64 steps =
            major_span == 0 ? 0 : static_cast<i64>((wide{2} * minor_span * k + major_span) / (wide{2} * major_span));
        return minor_start + minor_sign * steps;
    };
    // The steps whose major coordinate lies in the image.
    i64 first = 0;
    i64 last = major_span;
    if (major_sign > 0) {
        first = std::max(first, -major_start);
        last = std::min(last, major_size - 1 - major_start);
    } else {
        first = std::max(first, major_start - (major_size - 1));
        last = std::min(last, major_start);
    }
    if (first > last)
        return false;
    // Of those, the ones whose thickened minor coordinate reaches the image;
    // the minor coordinate only ever moves one way, so they are a range.
    const i64 minor_low = -high;
    const i64 minor_high = minor_size - 1 - low;
    auto first_where = [&](i64 from, i64 to, auto holds) {
        while (from < to) {
            const i64 mid = from + (to - from) / 2;
            if (holds(mid))
                to = mid;
            else
                from = mid + 1;
        }
        return from;
    };
    if (minor_sign > 0) {
        first = first_where(first, last + 1, [&](i64 k) { return minor_at(k) >= minor_low; });
        last = first_where(first, last + 1, [&](i64 k) { return minor_at(k) > minor_high; }) - 1;
    } else {
        first = first_where(first, last + 1, [&](i64 k) { return minor_at(k) <= minor_high; });
        last = first_where(first, last + 1, [&](i64 k) { return minor_at(k) < minor_low; }) - 1;
    }
    if (first > last)
        return false;

    i64 major = major_start + major_sign * first;
    i64 minor = minor_at(first);
    const i64 steps_taken = major_span == 0 ? 0 : (minor - minor_start) * minor_sign;
    i64 error = static_cast<i64>(wide{2} * minor_span * (first + 1) - major_span - wide{2} * major_span * steps_taken);
    const i64 visits_per_step = high - low + 1;
    for (i64 k = first;; ++k) {
        for (int offset = low; offset <= high; ++offset) {
            const int a = static_cast<int>(major);
            const int b = static_cast<int>(minor + offset);
            const i64 index = k * visits_per_step + (offset - low);
            if (x_major ? visit(a, b, index) : visit(b, a, index))
                return true;
        }
        if (k == last)
            return false;
        major += major_sign;
        if (error >= 0) {
            minor += minor_sign;
            error += 2 * minor_span - 2 * major_span;
        } else {
            error += 2 * minor_span;
        }
    }
}

}  // namespace kernel
