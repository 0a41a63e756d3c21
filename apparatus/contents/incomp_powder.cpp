// Solid contents in the vessel's picture: a powder with a top that slopes as
// the vessel is turned, or a small heap.

#include <algorithm>
#include <cmath>
#include <numbers>

#include "apparatus/contents/incomp.h"
#include "apparatus/contents/mask_codes.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// Drawn along the powder's top and on the heap. draw_pyramid must also recognise it as its own,
// since it paints a growing heap over the smaller one.
constexpr std::uint8_t outline_code = 214;
// A sixteenth of a degree per unit; the slope stays within 20 degrees.
constexpr int slope_step = 16;
constexpr int steepest_slope = 320;
// Narrower vessels keep a level top.
constexpr int narrowest_sloping = 28;
constexpr int tallest_heap = 14;

// A body lying in the powder does not count as a wall, so searches for the glass pass through it.
bool interior_or_body(std::uint8_t code)
{
    return mask::is_fillable(code) || code == mask::body;
}

}  // namespace

// Floods a level powder, tilts its top, draws the outline and then lets it pour. slope_powder
// needs the extents and throats left by the flood, and stream_control needs the throats as
// slope_powder has corrected them.
void Incomp::draw_powder(int start_x, int start_row, const Outlets& outlets)
{
    if (!alive())
        fatal_error("Bad incomp in draw_powder");
    left_throat_first = left_throat_last = right_throat_first = right_throat_last = {};
    pouring = 0;
    stuff->update_colours();
    int count = std::max(1, static_cast<int>(owner->give_pixels_per_volume() * stuff->volume));
    std::vector<int> seeds{start_x, 0};
    // The two zero codes go unused: in powder mode flood takes its colours from powder_colour.
    const int top = flood(start_row, seeds, count, 0, 0, true);
    const kernel::Point2D origin = vessel_box.give_min();
    contents_box = kernel::BoundingBox(fill_min_x + origin.x, start_row + origin.y, fill_max_x + origin.x,
                                       top + origin.y);
    surface_left = {row_min_x, top};
    surface_right = {row_max_x, top};
    kernel::IndexedImage& image = *owner->image;
    if (image.width() > narrowest_sloping && (owner->flags & kernel::body_rotatable) && row_min_x <= row_max_x)
        slope_powder(top);
    // The surface points lie in the first empty row, hence the outline one row lower.
    if (owner->display().particle_class == 0 && surface_left.x <= surface_right.x)
        image.draw_line(surface_left.x, surface_left.y - 1, surface_right.x, surface_right.y - 1, outline_code, 1,
                        2000);
    // count is now what the flood left over, below zero when the last row overran; stream_control
    // takes its absolute value.
    stream_control(row_start_count, count, outlets);
}

// Cuts steps out of the level top on one side of the middle and adds steps on the other. A
// negative slope falls to the right, any other to the left. It also corrects the throats and
// leaves the surface points at the ends of the slope.
void Incomp::slope_powder(int top)
{
    kernel::IndexedImage& image = *owner->image;
    const int width = image.width();
    const int angle = kernel::Angle(owner->angle).normalised_signed();
    // The slope moves one degree for each redraw at a changed angle, however large the change was,
    // so it builds up over a turn. Redrawing at the same angle leaves it alone.
    if (angle != powder_angle) {
        powder_slope += angle > powder_angle ? slope_step : -slope_step;
        powder_angle = angle;
    }
    powder_slope = std::clamp(powder_slope, -steepest_slope, steepest_slope);
    const double tangent = std::tan(std::abs(powder_slope) / 16.0 * std::numbers::pi / 180.0);
    // Columns per row of height: 5 degrees give 11, 20 degrees give 2. The cap of a sixth of the
    // width makes the 11 a 10 in a picture 60 wide. A zero tangent is caught before the division.
    int run = tangent == 0.0 ? width : static_cast<int>(1.0 / tangent);
    run = std::clamp(run, 1, std::max(1, width / 6));
    const int top_row = top - 1;
    const int m = (row_min_x + row_max_x) / 2;
    const int level_left = row_min_x;
    const int level_right = row_max_x;

    const bool placed = owner->flags & kernel::body_placed;
    for (const int side : {0, 1}) {
        kernel::Point2D& first = side == 0 ? left_throat_first : right_throat_first;
        kernel::Point2D& last = side == 0 ? left_throat_last : right_throat_last;
        if (stl[static_cast<std::size_t>(side)] || first.y == 0 || !placed)
            continue;
        // The powder is taken to stand lower at the throat by the slope over its distance from the
        // middle. At 5 degrees and 30 columns that is 2 rows: a throat met at rows 40 to 45 now
        // ends at 43, while one met at 40 to 41 counts as not reached, which first.y = 0 tells
        // stream_control.
        const int d = std::max(1, side == 0 ? m - last.x : last.x - m);
        const int k = static_cast<int>(d * tangent);
        if (k >= 1) {
            last.y -= k;
            if (first.y >= last.y)
                first.y = 0;
        }
    }

    auto is_powder = [&](std::uint8_t code) {
        return code == contents_colour_of(2) || code == contents_colour_of(4);
    };
    // Lowering on the downhill side.
    int lowered = 0;
    std::optional<kernel::Point2D> lowest;
    const bool falling_right = powder_slope < 0;
    int column = m;
    // Each row further down is cleared from one run further out, which leaves a staircase. With
    // the middle at 30, a run of 10 and width 60, a fall to the right clears from columns 30, 40
    // and 50 and stops at 60, so three rows are lowered.
    for (int row = top_row; row >= 0; --row) {
        if (falling_right ? column >= width : column < 1)
            break;
        const int from = falling_right ? column : fill_min_x;
        const int to = falling_right ? fill_max_x : column - 1;
        // Testing for powder colours keeps the glass and anything else in the row from being
        // erased.
        for (int x = std::max(from, 0); x <= std::min(to, width - 1); ++x)
            if (is_powder(image.get_pixel(x, row))) {
                image.put_pixel(x, row, mask::free_first);
                // Keeps the lowest cleared row and, within it, the pixel nearest the middle.
                if (!lowest || row < lowest->y || (row == lowest->y && (falling_right ? x < lowest->x : x > lowest->x)))
                    lowest = kernel::Point2D{x, row};
            }
        ++lowered;
        column += falling_right ? run : -run;
    }
    // Raising on the uphill side.
    std::optional<kernel::Point2D> highest;
    const int outwards = falling_right ? -1 : 1;
    int start = m + outwards * run;
    if (start >= level_left && start <= level_right) {
        // No more rows are added than were lowered, and each starts one run further out than the
        // row beneath.
        for (int step = 0, row = top_row + 1; step < lowered && row < image.height(); ++step, ++row) {
            if (start < 0 || start >= width || !interior_or_body(image.get_pixel(start, row)))
                break;
            int x = start;
            for (; x >= 0 && x < width; x += outwards) {
                const std::uint8_t code = image.get_pixel(x, row);
                // Bodies are stepped over unpainted; the first other pixel that cannot be filled
                // ends the row.
                if (code == mask::body)
                    continue;
                if (!mask::is_fillable(code))
                    break;
                image.put_pixel(x, row, powder_colour(x, row));
                if (!highest || row > highest->y)
                    highest = kernel::Point2D{x, row};
            }
            // The next row must start before the point where this one ended, or it would have no
            // powder under it.
            const int next = start + outwards * run;
            if (outwards > 0 ? next >= x : next <= x)
                break;
            start = next;
        }
    }
    // A side where nothing changed keeps the level top's end.
    const kernel::Point2D low = lowest ? kernel::Point2D{lowest->x, lowest->y + 1}
                                       : kernel::Point2D{falling_right ? level_right : level_left, top};
    const kernel::Point2D high = highest ? kernel::Point2D{highest->x, highest->y + 1}
                                         : kernel::Point2D{falling_right ? level_left : level_right, top};
    // The low end can be on either side, so the points are ordered by x.
    surface_left = low.x <= high.x ? low : high;
    surface_right = low.x <= high.x ? high : low;
}

// Draws a triangle centred between the walls of the fill row. Row i below the apex is 2i + 1
// pixels wide, so k rows hold k * k pixels. Where walls cut rows short, the heap is drawn again
// one row higher until enough pixels fit or a limit stops it.
void Incomp::draw_pyramid(int start_x, int start_row, const Outlets& outlets)
{
    if (!alive())
        fatal_error("Bad incomp in draw_pyramid");
    stuff->update_colours();
    kernel::IndexedImage& image = *owner->image;
    const int width = image.width();
    // Unlike in draw_Incomp, this can be 0; the heap still begins with one row.
    int n = static_cast<int>(owner->give_pixels_per_volume() * stuff->volume);
    if (n == 2)
        n = 3;
    int left = start_x;
    int right = start_x;
    while (left > 0 && interior_or_body(image.get_pixel(left - 1, start_row)))
        --left;
    while (right < width - 1 && interior_or_body(image.get_pixel(right + 1, start_row)))
        ++right;
    // The heap stands midway between the walls and not at the fill point: with interior from 5 to
    // 25, a start at 12 gives 15.
    const int c = (left + right) / 2;
    int k = 1;
    // Finds the smallest k whose square reaches n: 20 pixels need 5 rows, which hold 25.
    while (k * k < n)
        ++k;
    k = std::min(k, image.height() - start_row);
    left_throat_first = left_throat_last = right_throat_first = right_throat_last = {};
    auto heap_pixel = [&](std::uint8_t code) {
        // The heap's own colours are accepted so that a taller pass can paint over the one before.
        return mask::is_fillable(code) || code == outline_code || code == contents_colour_of(2) ||
               code == contents_colour_of(4);
    };
    auto meet = [&](kernel::Point2D& first, kernel::Point2D& last, int x, int row) {
        // Rows are drawn from the apex down, the reverse of flood, so the first meeting sets the
        // upper end and first then follows down to the lowest.
        if (first == kernel::Point2D{})
            last = {x, row + 1};
        first = {x, row};
    };
    for (;;) {
        int drawn = 0;
        const int apex = start_row + k - 1;
        for (int i = 0; i < k; ++i) {
            const int row = apex - i;
            if (row < 0 || row >= image.height())
                continue;
            // The left half includes the centre column and the right half starts beside it, so the
            // centre is counted once.
            for (const int dir : {-1, 1})
                for (int off = dir < 0 ? 0 : 1; off <= i; ++off) {
                    const int x = c + dir * off;
                    if (x < 0 || x >= width)
                        break;
                    const std::uint8_t code = image.get_pixel(x, row);
                    if (!heap_pixel(code)) {
                        if (dir < 0 && code == mask::left_throat)
                            meet(left_throat_first, left_throat_last, x, row);
                        if (dir > 0 && code == mask::right_throat)
                            meet(right_throat_first, right_throat_last, x, row);
                        break;
                    }
                    image.put_pixel(x, row, off == 0 || off == i ? outline_code : powder_colour(x, row));
                    ++drawn;
                }
        }
        // A heap of one pixel has no side pixels to run into a throat, so its neighbours are
        // looked at here. The left one is tried only if the right is no throat.
        if (k == 1) {
            if (c + 1 < width && image.get_pixel(c + 1, start_row) == mask::right_throat)
                right_throat_first = {c + 1, start_row}, right_throat_last = {c + 1, start_row + 1};
            else if (c >= 1 && image.get_pixel(c - 1, start_row) == mask::left_throat)
                left_throat_first = {c - 1, start_row}, left_throat_last = {c - 1, start_row + 1};
        }
        // Growth ends at 15 rows, since a height of 14 still passes the test. A heap that begins
        // taller is drawn once.
        if (drawn >= n || k > tallest_heap || start_row + k >= image.height())
            break;
        ++k;
    }
    const kernel::Point2D origin = vessel_box.give_min();
    // The box has no height and the surface lies in the fill row, so the heap adds no depth to the
    // contents.
    contents_box = kernel::BoundingBox(std::max(c - k, 0) + origin.x, start_row + origin.y,
                                       std::min(c + k, width) + origin.x, start_row + origin.y);
    surface_left = {std::max(c - k, 0), start_row};
    surface_right = {std::min(c + k, width), start_row};
    // The heap does not enter its pixels in filled_rows, which plot has zeroed, so
    // volume_above_row counts the whole heap as above the lip.
    stream_control(n, n, outlets);
}

}  // namespace apparatus
