// The gas tint: every second pixel of the free interior above the liquid, a
// checkerboard of dots in the gas colour's palette entry, found row by row
// from the liquid's surface (or the bottom) up to where the rows leave the
// vessel through its opening.

#include <algorithm>
#include <vector>

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/contents/mask_codes.h"
#include "apparatus/vessels/vessel.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// The bodies overlapping the gas are marked in the mask first; a few at most.
constexpr std::size_t usual_overlaps = 4;

}  // namespace

void Gas::plot()
{
    if (!alive())
        fatal_error("Bad gas in plot");
    if (!stuff || !owner || !owner->image)
        return;
    plotted = 1;
    const chemistry::Colour colour = owner->give_gas_colour();
    if (colour == chemistry::Colour(chemistry::ColourPreset::white)) {
        plotted = 0;
        return;
    }
    owner->set_palette_colour(0, colour);
    const std::uint8_t tint = owner->palette_slots[0];
    // A space whose colour was never taken from its mixture holds no entry.
    if (!tint)
        return;

    kernel::IndexedImage& image = *owner->image;
    const kernel::BoundingBox& box = owner->bounds;
    kernel::BoundingBox region = box;
    const Incomp* liquid = owner->incomp_contents();
    if (liquid)
        region.min_y = liquid->contents_box.max_y;
    std::vector<kernel::RigidBody*> overlaps;
    overlaps.reserve(usual_overlaps);
    plot_overlaps(overlaps, region);
    draw_closed_opening();

    int row = 0;
    int column = 0;
    bool any = true;
    if (liquid) {
        kernel::Point2D l;
        kernel::Point2D r;
        liquid->give_surface(l, r);
        row = l.y - box.min_y + 1;
        column = (l.x + r.x) / 2 - box.min_x;
    } else {
        const kernel::Point2D start = starting_fill_point();
        any = start.y >= 1;
        row = start.y;
        column = start.x;
    }
    int left = std::clamp(column, 0, image.width() - 1);
    int right = left;
    for (row = std::max(row, 0); any && row < image.height(); ++row) {
        if (!next_span(row, left, right))
            break;
        const int first = (left % 2) == (row % 2) ? left + 1 : left;
        for (int x = first; x <= right; x += 2)
            if (const std::uint8_t p = image.get_pixel(x, row); p == mask::free_first || p == mask::free_tinted)
                image.put_pixel(x, row, tint);
    }

    restore_overlaps(overlaps);
    clear_closed_opening();
}

bool Gas::next_span(int row, int& left, int& right) const
{
    const kernel::IndexedImage& image = *owner->image;
    const int last = image.width() - 1;
    auto at = [&](int x) { return image.get_pixel(x, row); };
    // From a wall inwards to the free interior; from the interior outwards to
    // the glass.
    int found_left = left;
    if (mask::is_wall(at(found_left)))
        while (found_left < last && at(found_left) < mask::free_first)
            ++found_left;
    else
        while (found_left > 0 && at(found_left - 1) != mask::glass)
            --found_left;
    int found_right = right;
    if (mask::is_wall(at(found_right)))
        while (found_right > 0 && at(found_right) < mask::free_first)
            --found_right;
    else
        while (found_right < last && at(found_right + 1) != mask::glass)
            ++found_right;
    if (found_left > 0)
        left = found_left;
    if (found_right < last)
        right = found_right;
    return !(found_left == 0 && found_right == last) && right >= left;
}

}  // namespace apparatus
