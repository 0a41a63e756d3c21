// The owner's cached image as the mask the contents are poured into
// (apparatus/contents/mask_codes.h).

#include "apparatus/contents/contents.h"

#include <deque>
#include <vector>

#include "apparatus/contents/mask_codes.h"
#include "apparatus/vessels/vessel.h"
#include "kernel/bodies/body_array.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// The lip lines are drawn solid: a dash longer than any line.
constexpr int solid_dash = 2000;

}  // namespace

// Stamps other bodies into the owner's cached image as obstacles for the fill. Each stamped body
// is appended to the list, which restore_overlaps needs to undo the marks; the list is not emptied
// first.
void Contents::plot_overlaps(std::vector<kernel::RigidBody*>& list, const kernel::BoundingBox& rectangle)
{
    check("plot_overlaps");
    if (!lab)
        return;
    kernel::BodyIterator placed = lab->iterate(kernel::body_placed, kernel::body_bench_or_meter);
    while (kernel::RigidBody* body = placed.next()) {
        if (body == owner || !body->bounds.overlaps(rectangle))
            continue;
        overlap_pm(*body, mask::body);
        list.push_back(body);
    }
}

// Stamped pixels become free_first, not whatever code they had before. The positions are computed
// anew from the bounds, so neither the owner nor the listed bodies may move between the two calls.
void Contents::restore_overlaps(const std::vector<kernel::RigidBody*>& list)
{
    if (!alive())
        return;
    for (const kernel::RigidBody* body : list)
        overlap_pm(*body, mask::free_first);
}

void Contents::overlap_pm(const kernel::RigidBody& body, std::uint8_t code)
{
    check("overlap_pm");
    if (!body.image || !owner->image)
        return;
    // Bounds include both ends, so a shared range of 10 to 10 is one pixel wide and only min above
    // max means no overlap.
    const kernel::BoundingBox both = kernel::bb_intersection(owner->bounds, body.bounds);
    if (both.min_x > both.max_x || both.min_y > both.max_y)
        return;
    kernel::IndexedImage& mask = *owner->image;
    for (int y = both.min_y; y <= both.max_y; ++y)
        for (int x = both.min_x; x <= both.max_x; ++x) {
            // Turns a scene position into a position in each image: x 105 is column 5 of a body
            // starting at 100 and column 15 of an owner starting at 90.
            const int bx = x - body.bounds.min_x;
            const int by = y - body.bounds.min_y;
            const int ox = x - owner->bounds.min_x;
            const int oy = y - owner->bounds.min_y;
            // Bounds can reach beyond the cached pictures, so each pixel is checked against both
            // images before it is read or written.
            if (bx < 0 || by < 0 || bx >= body.image->width() || by >= body.image->height() || ox < 0 || oy < 0 ||
                ox >= mask.width() || oy >= mask.height())
                continue;
            if (body.image->get_pixel(bx, by) == mask::body)
                mask.put_pixel(ox, oy, code);
        }
}

void Contents::draw_lip_lines(std::uint8_t first, std::uint8_t second)
{
    if (!owner->image)
        return;
    const kernel::Point2D origin = owner->bounds.give_min();
    for (const auto& [which, code] : {std::pair{1, first}, std::pair{0, second}})
        if (const std::optional<LipLine> line = owner->give_lip_line(which))
            owner->image->draw_line(line->from.x - origin.x, line->from.y - origin.y, line->to.x - origin.x,
                                    line->to.y - origin.y, code, 1, solid_dash);
}

void Contents::draw_openings()
{
    check("draw_openings");
    draw_lip_lines(mask::left_throat, mask::right_throat);
}

// Draws over the same two lines with the free code. The owner's bounds and lip lines must be the
// same as when draw_openings ran, or marks would stay behind.
void Contents::clear_openings()
{
    check("clear_openings");
    draw_lip_lines(mask::free_first, mask::free_first);
}

// One straight line from rim point to rim point, moved into image coordinates. Without rim points
// or an image nothing is drawn.
void Contents::draw_chord(std::uint8_t code)
{
    const std::optional<RimPoints> rim = owner->give_rim_points();
    if (!rim || !owner->image)
        return;
    const kernel::Point2D origin = owner->bounds.give_min();
    owner->image->draw_line(rim->first.x - origin.x, rim->first.y - origin.y, rim->second.x - origin.x,
                            rim->second.y - origin.y, code, 1, solid_dash);
}

// The whole chord carries the left throat's code; unlike draw_openings, no right throat is marked.
void Contents::draw_closed_opening()
{
    check("draw_closed_opening");
    draw_chord(mask::left_throat);
}

void Contents::clear_closed_opening()
{
    check("clear_closed_opening");
    draw_chord(mask::free_first);
}

// Finds where filling starts, in image coordinates with row 0 at the bottom. It looks for a column
// inside the glass, drops to a fillable pixel, then slides down until it rests in a hollow. A y of
// -1 means no fillable pixel was found. The owner must have an image.
kernel::Point2D Contents::starting_fill_point() const
{
    check("starting_fill_point");
    const kernel::IndexedImage& image = *owner->image;
    const int width = image.width();
    const int height = image.height();
    const kernel::Point2D fill = owner->give_fill_point();
    int x = fill.x - owner->bounds.min_x;
    int y = fill.y - owner->bounds.min_y;
    x = std::clamp(x, 0, width - 1);
    y = std::clamp(y, 0, height - 1);

    // A column is usable when the glass lies nearer than any body on one side.
    auto usable = [&](int cx, int row) {
        const std::uint8_t p = image.get_pixel(cx, row);
        if (p == mask::body || p == mask::glass)
            return false;
        // Meeting glass first settles it; meeting a body first only ends this side, and the right
        // side is still tried.
        for (int i = cx; i >= 2; --i) {
            const std::uint8_t q = image.get_pixel(i, row);
            if (q == mask::glass)
                return true;
            if (q == mask::body)
                break;
        }
        for (int i = cx; i < image.stride() - 1 && i < width; ++i) {
            const std::uint8_t q = image.get_pixel(i, row);
            if (q == mask::glass)
                return true;
            if (q == mask::body)
                break;
        }
        return false;
    };
    bool found = false;
    // Searches upwards from the fill point, and in each row goes left before right. If no column
    // is usable, the clamped fill point stands.
    for (int row = y; row < height - 1 && !found; ++row) {
        for (int cx = x; cx >= 2 && !found; --cx)
            if (usable(cx, row)) {
                x = cx;
                y = row;
                found = true;
            }
        for (int cx = x + 1; cx <= width - 2 && !found; ++cx)
            if (usable(cx, row)) {
                x = cx;
                y = row;
                found = true;
            }
    }

    // Starts one row above the point found and walks down to the first fillable pixel. The loop
    // also ends at row 0, hence the second test after it.
    int row = std::min(y + 1, height - 1);
    while (row > 0 && !mask::is_fillable(image.get_pixel(x, row)))
        --row;
    if (!mask::is_fillable(image.get_pixel(x, row)))
        return {x, -1};
    while (row > 0) {
        const std::uint8_t below = image.get_pixel(x, row - 1);
        // Pixels of a body count as a way down, so an object standing in the vessel does not hold
        // the start point above it.
        if (mask::is_fillable(below) || below == mask::body) {
            --row;
            continue;
        }
        // With the way down blocked, the row is followed left and then, from the remembered
        // column, right until a pixel has an opening beneath. The row never rises, so the walk
        // must end.
        const int remembered = x;
        bool moved = false;
        while (x >= 1 && mask::is_fillable(image.get_pixel(x - 1, row))) {
            --x;
            const std::uint8_t under = image.get_pixel(x, row - 1);
            if (mask::is_fillable(under) || under == mask::body) {
                moved = true;
                break;
            }
        }
        if (!moved) {
            x = remembered;
            while (x < width - 2 && mask::is_fillable(image.get_pixel(x + 1, row))) {
                ++x;
                const std::uint8_t under = image.get_pixel(x, row - 1);
                if (mask::is_fillable(under) || under == mask::body) {
                    moved = true;
                    break;
                }
            }
        }
        if (!moved) {
            // Where the free picture runs out of the glass (no opening in
            // force, or a foot open like the condenser's) the lowest point may
            // lie outside; the hollow found stays the start then.
            const kernel::Point2D lowest = lowest_reachable(image, {x, row});
            const kernel::Point2D in_lab = lowest + owner->bounds.give_min();
            return owner->contains_point(in_lab) ? lowest : kernel::Point2D{x, row};
        }
    }
    return {x, 0};
}

// A flood fill over the four neighbours of each pixel. Body pixels may be crossed but are not
// chosen as the result, and the starting point is returned when nothing lower is reached.
kernel::Point2D Contents::lowest_reachable(const kernel::IndexedImage& image, kernel::Point2D from)
{
    // Sliding down stops in the first hollow; the contents settle at the
    // lowest point of the whole interior it opens on (a tilted flask's neck
    // below its body). The two top rows, above the lip lines, are left out:
    // through them the free picture runs round the outside of the glass.
    const int width = image.width();
    const int rows = image.height() - 2;
    // A start in the two top rows is returned as it is; it would also index past the end of seen,
    // which covers only the lower rows.
    if (from.y >= rows)
        return from;
    auto passable = [&](int x, int y) {
        const std::uint8_t code = image.get_pixel(x, y);
        return mask::is_fillable(code) || code == mask::body;
    };
    // One flag per pixel, stored row by row: with width 40, the pixel at x 3, y 2 has index 83.
    std::vector<bool> seen(static_cast<std::size_t>(width * rows), false);
    std::deque<kernel::Point2D> open{from};
    seen[static_cast<std::size_t>(from.y * width + from.x)] = true;
    kernel::Point2D lowest = from;
    while (!open.empty()) {
        const kernel::Point2D p = open.front();
        open.pop_front();
        // Strictly lower, so of several pixels on the lowest row the one reached first is kept.
        if (p.y < lowest.y && mask::is_fillable(image.get_pixel(p.x, p.y)))
            lowest = p;
        for (const kernel::Point2D q : {kernel::Point2D{p.x - 1, p.y}, kernel::Point2D{p.x + 1, p.y},
                                        kernel::Point2D{p.x, p.y - 1}, kernel::Point2D{p.x, p.y + 1}}) {
            // The outermost columns are left out as well, so the fill cannot run along the sides
            // of the picture.
            if (q.x < 1 || q.x > width - 2 || q.y < 0 || q.y >= rows)
                continue;
            const auto at = static_cast<std::size_t>(q.y * width + q.x);
            if (seen[at] || !passable(q.x, q.y))
                continue;
            // Marked when queued, not when taken out, so a pixel with several open neighbours
            // enters the queue once.
            seen[at] = true;
            open.push_back(q);
        }
    }
    return lowest;
}

}  // namespace apparatus
