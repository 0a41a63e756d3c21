// The contents poured into the vessel's picture: a row-by-row flood fill of
// the interior mask from the fill point up, for as many pixels as the volume
// needs, recoloured with the vessel's contents colours. The outlet throats
// the fill reaches start the streams that pour out of the vessel.

#include <algorithm>
#include <cmath>

#include "apparatus/contents/incomp.h"
#include "apparatus/contents/mask_codes.h"
#include "apparatus/streams/stream.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/transfer_actions.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// The fill writes these four marker codes into the picture first, and recolour_liquid swaps them
// for palette colours in a later pass. The first or second of a pair records which kind of mask
// pixel was covered, which would otherwise be lost once it is painted. Keep them consecutive:
// recolour_liquid tests them as one range and derives a palette slot from the distance to
// clear_first.
constexpr std::uint8_t clear_first = 230;
constexpr std::uint8_t cloudy_first = 231;
constexpr std::uint8_t clear_second = 232;
constexpr std::uint8_t cloudy_second = 233;
constexpr std::uint8_t surface_code = 226;
// First of three consecutive ring colours, 221 to 223, indexed by the distance below the surface.
constexpr std::uint8_t brown_ring_first = 221;
constexpr std::uint8_t plain_background_code = 219;

// Throat pixels count as targets so that the flood visits and notes them; it neither paints them
// nor spreads from them.
bool fill_target(std::uint8_t code)
{
    return mask::is_fillable(code) || code == mask::left_throat || code == mask::right_throat;
}

// A contents colour whose slot holds no palette entry: the second liquid's
// and the sediment shade's slots stay empty unless they are in use.
std::uint8_t contents_colour(const Vessel& vessel, int slot)
{
    const std::uint8_t entry = vessel.palette_slots[static_cast<std::size_t>(slot)];
    // An empty slot 3 falls back to slot 1 and an empty slot 4 to slot 2. Slots below 3 have
    // nothing to fall back on and are returned even when they hold 0.
    if (entry || slot < 3)
        return entry;
    return vessel.palette_slots[static_cast<std::size_t>(slot - 2)];
}

}  // namespace

// Redraws the contents from the current volume. The openings are drawn and the lip lines read
// before the fill, because the fill must meet the throats and the streams it starts need the lips.
// The overlaps and openings put into the picture for this are taken out again afterwards.
void Incomp::plot()
{
    if (!alive())
        fatal_error("Bad incomp in plot");
    // A document being read draws nothing: its streams would pour twice.
    if (!owner || !stuff || kernel::loading_scene)
        return;
    // Everything below dereferences the picture, so a vessel without one has it built and this
    // call ends there.
    if (!owner->image) {
        owner->build_image();
        return;
    }
    stuff->drawn_volume = stuff->volume;
    // Cleared once per plot and not in flood, because a liquid of two layers floods twice and both
    // layers must add up here for volume_above_row.
    filled_rows.assign(static_cast<std::size_t>(owner->image->height()), 0);
    std::vector<kernel::RigidBody*> overlaps;
    overlaps.reserve(4);
    plot_overlaps(overlaps, owner->bounds);
    const bool closed = owner->flags & (kernel::body_sealed | kernel::body_gas_collector);
    Outlets outlets;
    if (closed) {
        draw_closed_opening();
    } else {
        draw_openings();
        // The lip index runs against the stream slots: lip 1 is the left one and lip 0 the right,
        // while stl[0] is left and stl[1] right.
        for (const auto& [which, outlet] : {std::pair{1, &outlets.left}, std::pair{0, &outlets.right}})
            if (const std::optional<LipLine> line = owner->give_lip_line(which))
                *outlet = {line->body_index, line->part, line->edge};
    }
    // A negative y means there is no fill point; drawing and the crumb removal below are then both
    // skipped.
    const kernel::Point2D start = starting_fill_point();
    if (start.y >= 0)
        draw_Incomp(start.x, start.y, outlets);
    for (kernel::RigidBody* body : overlaps)
        body->update_business_ends();
    restore_overlaps(overlaps);
    if (closed)
        clear_closed_opening();
    else
        clear_openings();
    // The rods and chunks in the liquid follow the surface just drawn.
    owner->tell_held_bodies();
    // A crumb of a heap too light to matter goes, unless its volume is so
    // small that the removal would add to it. Last: it may discard us.
    const int n = static_cast<int>(owner->give_pixels_per_volume() * stuff->volume);
    // The pixel limit is the one draw_Incomp uses to choose a heap over a powder. The removal
    // leaves least_addition behind, and the last test keeps the removed amount positive.
    if (start.y >= 0 && stuff->kind == chemistry::MixtureKind::solid && n < 2 * owner->image->width() &&
        stuff->mass < 0.01 && stuff->volume > least_addition)
        remove(stuff->volume - least_addition);
}

// Chooses the drawing by kind and size. A solid with fewer pixels than two picture widths becomes
// a heap, otherwise a powder: at width 40, 79 pixels make a heap and 80 a powder. brown_ring is
// set first because recolour_liquid reads it.
void Incomp::draw_Incomp(int start_x, int start_row, const Outlets& outlets)
{
    if (!alive())
        fatal_error("Bad incomp in draw_Incomp");
    brown_ring = stuff->shows_brown_ring() ? 1 : 0;
    const int n = std::max(1, static_cast<int>(owner->give_pixels_per_volume() * stuff->volume));
    if (stuff->kind == chemistry::MixtureKind::solid) {
        if (n < 2 * owner->image->width())
            draw_pyramid(start_x, start_row, outlets);
        else
            draw_powder(start_x, start_row, outlets);
        return;
    }
    draw_liquid(start_x, start_row, outlets);
}

// The liquid form of flood: bodies stop it, and pixels below mask::free_tinted get first_code, the
// rest second_code.
int Incomp::fill(int start_row, std::vector<int>& seeds, int& count, std::uint8_t first_code,
                 std::uint8_t second_code)
{
    return flood(start_row, seeds, count, first_code, second_code, false);
}

// Fills row by row from the seed columns in start_row and returns the first row it left unfilled.
// count and seeds are passed back so that a second call can go on with another layer. A row once
// begun is finished, so count may end below zero: 10 pixels in rows 8 wide leave 2 after the first
// row and -6 after the second, and the result is start_row + 2. A powder also passes through
// bodies; a liquid goes round them.
int Incomp::flood(int start_row, std::vector<int>& seeds, int& count, std::uint8_t first_code,
                  std::uint8_t second_code, bool powder)
{
    if (!alive())
        fatal_error("Bad incomp in Incomp::fill");
    kernel::IndexedImage& image = *owner->image;
    const int width = image.width();
    // Each call forgets the throats met by the one before, which is why draw_liquid looks at them
    // between its two layers.
    left_throat_first = left_throat_last = right_throat_first = right_throat_last = {};
    fill_min_x = 9999;
    fill_max_x = -9999;
    // A 0 ends the seed list, and a list without one is read to its end. Column 0 is no loss as a
    // seed, since the walk skips it anyway.
    std::vector<int> current(seeds.begin(), std::find(seeds.begin(), seeds.end(), 0));
    std::vector<int> above;
    current.reserve(static_cast<std::size_t>(2 * width));
    above.reserve(static_cast<std::size_t>(2 * width));
    auto wanted = [&](std::uint8_t code) { return fill_target(code) || (powder && code == mask::body); };
    auto note_throat = [&](std::uint8_t code, int x, int at) {
        kernel::Point2D& first = code == mask::left_throat ? left_throat_first : right_throat_first;
        kernel::Point2D& last = code == mask::left_throat ? left_throat_last : right_throat_last;
        // The point (0, 0) stands for not yet met. Rows are walked upwards, so first stays at the
        // lowest row where the throat was met and last moves up to the highest. Later code tests
        // first.y against 0 to see whether a throat was reached.
        if (first == kernel::Point2D{})
            first = {x, at};
        last = {x, at};
    };
    // resize keeps the counts of a layer already filled; assign would wipe them.
    filled_rows.resize(static_cast<std::size_t>(image.height()), 0);
    int row = start_row;
    // count is tested between rows and not between pixels, which keeps the top of the fill level.
    while (count > 0 && !current.empty() && row < image.height()) {
        row_min_x = 9999;
        row_max_x = -9999;
        // Pixels still owed when the row began. After the loop it holds the figure for the last
        // row, which stream_control receives.
        row_start_count = count;
        above.clear();
        while (!current.empty()) {
            const int x = current.back();
            current.pop_back();
            // Leaving out the outermost columns keeps the reads at x - 1 and x + 1 inside the
            // picture.
            if (x < 1 || x > width - 2)
                continue;
            // A column can be queued from both neighbours and from the row below. The code is read
            // when the column is taken off the list, so a pixel painted in the meantime is not
            // counted twice. This relies on painted codes not being fillable; otherwise the walk
            // would keep returning to them.
            const std::uint8_t code = image.get_pixel(x, row);
            const bool interior = mask::is_fillable(code);
            const bool obstacle = powder && code == mask::body;
            if (interior || obstacle) {
                // A body inside a powder is marked 0 so that the walk passes it once. It spreads
                // the fill but takes nothing from count, as no powder lies there.
                if (obstacle)
                    image.put_pixel(x, row, 0);
                else if (powder)
                    image.put_pixel(x, row, powder_colour(x, row));
                else
                    image.put_pixel(x, row, code < mask::free_tinted ? first_code : second_code);
                if (interior) {
                    --count;
                    ++filled_rows[static_cast<std::size_t>(row)];
                }
                // What rests on an open mouth (the chord across a mouth
                // that faces down or sideways) runs out through it.
                if (row > 0) {
                    const std::uint8_t under = image.get_pixel(x, row - 1);
                    if (under == mask::left_throat || under == mask::right_throat)
                        note_throat(under, x, row - 1);
                }
                if (wanted(image.get_pixel(x + 1, row)))
                    current.push_back(x + 1);
                if (wanted(image.get_pixel(x - 1, row)))
                    current.push_back(x - 1);
                // The fill spreads sideways and upwards, not down, so a pocket that can be entered
                // only from above stays empty.
                if (row + 1 < image.height() && wanted(image.get_pixel(x, row + 1)))
                    above.push_back(x);
            } else if (code == mask::left_throat || code == mask::right_throat) {
                note_throat(code, x, row);
            }
            // For a liquid, a throat pixel widens the row's extent; for a powder, only pixels
            // holding powder or a body do, so its surface ends inside the throat.
            if (!powder || interior || obstacle) {
                row_min_x = std::min(row_min_x, x);
                row_max_x = std::max(row_max_x, x);
            }
        }
        fill_min_x = std::min(fill_min_x, row_min_x);
        fill_max_x = std::max(fill_max_x, row_max_x);
        ++row;
        std::swap(current, above);
    }
    // The seeds of the row above, ended by a 0.
    current.resize(std::min<std::size_t>(current.size(), seed_capacity - 1));
    seeds = current;
    seeds.push_back(0);
    return row;
}

// Tells whether the grain texture has a grain at this pixel. Without a texture for the colour
// kind, or with an empty one, the answer is false and the powder gets one even colour.
bool Incomp::on_grain(int x, int row) const
{
    const kernel::IndexedImage* grains = owner->colour_kind == 1   ? kernel::fine_grains_bitmap.get()
                                         : owner->colour_kind == 2 ? kernel::grains_bitmap.get()
                                                                   : nullptr;
    if (!grains || grains->width() <= 0 || grains->height() <= 0)
        return false;
    // Read modulo the texture: a vessel may be wider than it.
    auto wrap = [](int v, int n) { return ((v % n) + n) % n; };
    // Adding n before the second remainder keeps negative positions in range: with a texture 16
    // wide, -3 wraps to 13. The offsets shift the texture for this vessel.
    return grains->get_pixel(wrap(x + owner->grain_offset_x, grains->width()),
                             wrap(row + owner->grain_offset_y, grains->height())) != mask::free_first;
}

std::uint8_t Incomp::contents_colour_of(int slot) const
{
    return contents_colour(*owner, slot);
}

// Grains take slot 4 and the rest slot 2. When slot 4 is empty both come out alike, and the
// texture does not show.
std::uint8_t Incomp::powder_colour(int x, int row) const
{
    return contents_colour(*owner, on_grain(x, row) ? 4 : 2);
}

// Tells whether the lab background behind a pixel is the plain one. With no lab or no background
// image the answer is true, which selects the unshaded slots 1 and 2 in recolour_liquid.
bool Incomp::plain_background(int x, int row) const
{
    const kernel::IndexedImage* background = lab ? lab->give_background_image() : nullptr;
    if (!background)
        return true;
    const int bx = vessel_box.min_x + owner->image->stride() / 4 + x / 2;
    const int by = vessel_box.min_y + row;
    // Off the background image counts as plain.
    if (bx < 0 || by < 0 || bx >= background->width() || by >= background->height())
        return true;
    // A top-down image stores its rows in the opposite order: at height 200, row 30 is read from
    // stored row 169.
    const int stored = background->top_down() ? background->height() - 1 - by : by;
    return background->get_pixel(bx, stored) == plain_background_code;
}

// Turns the markers left by the fill into colours, visiting each pixel once, so a colour just
// written cannot be taken for a marker. top is the first row above the liquid. A settled layer
// gets the powder's grain texture; otherwise the slot follows from the marker alone, or in
// background mode from the marker and what lies behind the pixel.
void Incomp::recolour_liquid(int top, bool settled)
{
    kernel::IndexedImage& image = *owner->image;
    const bool background_mode = lab && lab->hooks().show_background();
    for (int row = 0; row < image.height(); ++row)
        for (int x = 0; x < image.width(); ++x) {
            const std::uint8_t code = image.get_pixel(x, row);
            if (code < clear_first || code > cloudy_second)
                continue;
            const bool ring_row = brown_ring && row >= top - 5 && row <= top;
            std::uint8_t colour = code;
            bool ringed = false;
            if (settled) {
                if (code == clear_first)
                    colour = contents_colour(*owner, plain_background(x, row) ? 1 : 3);
                else if (code == cloudy_first || code == cloudy_second)
                    colour = contents_colour(*owner, on_grain(x, row) ? 4 : 2);
            } else if (!background_mode) {
                // The markers 230 to 233 become slots 1 to 4.
                colour = contents_colour(*owner, code - clear_first + 1);
                ringed = ring_row;
            } else if (code == clear_first || code == cloudy_first) {
                const bool plain = plain_background(x, row);
                // Clear starts at slot 1 and cloudy at slot 2; a background that is not plain adds
                // 2, giving 3 and 4.
                colour = contents_colour(*owner, (code == clear_first ? 1 : 2) + (plain ? 0 : 2));
                ringed = ring_row && plain && code == clear_first;
            }
            if (ringed)
                colour = static_cast<std::uint8_t>(brown_ring_first + (top - row) / 2);
            image.put_pixel(x, row, colour);
        }
}

// Draws one or two layers and then the surface, and lets the outlets reached pour. The display's
// clear and cloudy amounts serve directly as pixel counts, without the pixels-per-volume factor.
void Incomp::draw_liquid(int start_x, int start_row, const Outlets& outlets)
{
    if (!alive())
        fatal_error("Bad incomp in draw_liquid");
    stuff->update_colours();
    pouring = 0;
    std::vector<int> seeds{start_x};
    const chemistry::VesselDisplay& display = owner->display();
    const double a = display.clear_volume;
    const double b = display.cloudy_volume;
    if (a == 0.0 && b == 0.0)
        return;
    int count = 0;
    int top = start_row;
    auto throat_met = [&] { return left_throat_first.y != 0 || right_throat_first.y != 0; };
    if (b == 0.0) {
        // At least one pixel is asked for, so a trace of liquid still fills a row and has a
        // surface.
        count = std::max(1, static_cast<int>(a));
        top = fill(start_row, seeds, count, clear_first, clear_second);
    } else if (a == 0.0) {
        count = std::max(1, static_cast<int>(b));
        top = fill(start_row, seeds, count, cloudy_first, cloudy_second);
    } else if (display.solids_float) {
        count = static_cast<int>(a);
        top = fill(start_row, seeds, count, clear_first, clear_second);
        // What the first layer overran is taken from the second, so the total stays right. With 10
        // clear and 20 cloudy pixels in rows 8 wide, the clear fill ends at -6 and the cloudy one
        // starts with 14.
        count = std::max(1, static_cast<int>(b + count));
        top = fill(top, seeds, count, cloudy_first, cloudy_second);
    } else {
        count = std::max(1, static_cast<int>(b));
        top = fill(start_row, seeds, count, cloudy_first, cloudy_second);
        // A second fill would clear the throats just found, and no stream would start from them.
        // Liquid that has reached an outlet therefore gets no clear layer in this drawing.
        if (!throat_met()) {
            count = static_cast<int>(a + count);
            top = fill(top, seeds, count, clear_first, clear_second);
        }
    }

    kernel::IndexedImage& image = *owner->image;
    // Settled means that both layers exist and the sediment accounts for the whole cloudy one.
    recolour_liquid(top, a > 0.0 && b > 0.0 && display.sediment_volume >= b);
    // When no row was filled the extents still hold their 9999 and -9999 start values; the full
    // width replaces them.
    if (fill_min_x > fill_max_x) {
        fill_min_x = 0;
        fill_max_x = image.width();
    }
    const kernel::Point2D origin = vessel_box.give_min();
    contents_box = kernel::BoundingBox(fill_min_x + origin.x, start_row + origin.y, fill_max_x + origin.x,
                                       top + origin.y);
    surface_left = {row_min_x, top};
    surface_right = {row_max_x, top};
    // top is the first empty row, so the surface line goes one row below it. The first test also
    // keeps the 9999 start values out of the loop.
    if (row_min_x <= row_max_x && top >= 1)
        for (int x = std::max(row_min_x, 0); x <= std::min(row_max_x, image.width() - 1); ++x)
            image.put_pixel(x, top - 1, surface_code);
    draw_bubbles(image);
    if (!(owner->flags & kernel::body_gas_collector))
        stream_control(row_start_count, static_cast<int>(a + b), outlets);
}

// Starts from the real volume and takes off the pixels filled below the row, so volume that found
// no room in the picture counts as above. With 50 in the vessel, 20 pixels per unit and 600 pixels
// below, 20 remain. The clamp is needed because whole rows are filled and may overrun the volume.
double Incomp::volume_above_row(int row) const
{
    const double per_cm3 = owner->give_pixels_per_volume();
    double below = 0.0;
    for (int r = 0; r < row && r < static_cast<int>(filled_rows.size()); ++r)
        below += filled_rows[static_cast<std::size_t>(r)];
    return std::max(stuff->volume - below / per_cm3, 0.0);
}

// Starts a stream at each throat the last drawing reached, if the vessel is placed and that side's
// slot is free. The throat points and filled_rows must come from the drawing just made.
void Incomp::stream_control(int start_count, int total_pixels, const Outlets& outlets)
{
    if (!alive())
        fatal_error("Bad incomp in stream_control");
    if (!owner || !lab || (owner->flags & kernel::body_sealed) || owner->is_pipette())
        return;
    const bool placed = owner->flags & kernel::body_placed;
    const bool left_met = left_throat_first.y != 0;
    const bool right_met = right_throat_first.y != 0;
    const bool left_flows = !stl[0] && left_met && placed;
    const bool right_flows = !stl[1] && right_met && placed;
    if (!left_flows && !right_flows)
        return;
    // Nothing counted, or a prototype whose pixels per volume could not hold
    // a drop, starts no stream.
    if (start_count + std::abs(total_pixels) < 1 || owner->give_pixels_per_volume() < 1.0)
        return;
    // What lies above the lowest lip reached leaves, less what the streams
    // still under way already carry; what lies below it stays. The lower rim
    // point is the lip even where the glass drawn at it keeps the liquid off
    // the lip line for a row.
    int lip_row = left_met && right_met ? std::min(left_throat_first.y, right_throat_first.y)
                                        : (left_met ? left_throat_first.y : right_throat_first.y);
    // Rim points are in lab coordinates; subtracting bounds.min_y makes them picture rows. With
    // bounds from 100 and a rim at 130, a throat met at row 32 gives lip row 30.
    if (const std::optional<RimPoints> rim = owner->give_rim_points())
        lip_row = std::min(lip_row, std::min(rim->first.y, rim->second.y) - owner->bounds.min_y);
    double above = volume_above_row(lip_row);
    // Without this deduction, volume already promised to a running stream would be poured a second
    // time.
    for (const kernel::Stream_Transfer_Incomp* transfer : stl)
        if (transfer)
            above -= transfer->amount;
    if (above < least_pour)
        return;
    const kernel::Point2D origin = owner->bounds.give_min();
    auto head = [](float h, int dh) { return dh > 2 ? 1.5f * h : h; };
    const std::string name = owner->give_display_name();
    float left_head = 0.0f;
    float right_head = 0.0f;
    if (left_flows) {
        // The head grows with the number of throat rows reached, and by half again above two rows.
        // A single outlet with 2 rows gets 10, with 3 rows 22.5.
        const int dh = left_throat_last.y - left_throat_first.y + 1;
        left_head = head(right_flows ? 2.5f * static_cast<float>(dh) : 5.0f * static_cast<float>(dh), dh);
    }
    if (right_flows) {
        const int dh = right_throat_last.y - right_throat_first.y + 1;
        const float squared = static_cast<float>(dh) * static_cast<float>(dh);
        right_head = head(left_flows ? 2.5f * squared : 5.0f * static_cast<float>(dh), dh);
    }
    // The heads share out what is above the lips; neither outlet pours more
    // than its head in a tick.
    const double heads = static_cast<double>(left_head) + static_cast<double>(right_head);
    // With heads of 5 and 10 and 6 above the lips, the outlets get 2 and 4; with 30 above, the
    // shares of 10 and 20 are cut to 5 and 10.
    auto share = [&](float h) { return std::min(static_cast<double>(h), heads > 0.0 ? above * h / heads : 0.0); };
    if (left_flows) {
        const Throat throat({origin.x + left_throat_first.x - 1, origin.y + left_throat_first.y},
                            {origin.x + left_throat_last.x - 3, origin.y + left_throat_last.y - 1}, left_head, 0);
        pouring = 1;
        new Stream(throat, outlets.left.body_index, outlets.left.part, outlets.left.edge, 0, *stuff,
                   share(left_head), 1, name, *lab, 0);
    }
    // right_flows was worked out before the left stream was made, so the slot is read once more.
    if (right_flows && !stl[1]) {
        // The ends are given in the opposite order to the left throat: the upper point comes first
        // here, the lower one there.
        const Throat throat({origin.x + right_throat_last.x + 3, origin.y + right_throat_last.y - 1},
                            {origin.x + right_throat_first.x + 1, origin.y + right_throat_first.y}, right_head, 0);
        pouring = 1;
        new Stream(throat, outlets.right.body_index, outlets.right.part, outlets.right.edge, 1, *stuff,
                   share(right_head), 1, name, *lab, 0);
    }
}

}  // namespace apparatus
