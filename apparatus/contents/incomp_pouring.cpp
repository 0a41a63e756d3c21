// Pouring over the lips of a tilted vessel: the volume that no longer fits
// below the lips leaves as one stream from each lip it crosses.

#include <optional>

#include "apparatus/contents/incomp.h"
#include "apparatus/streams/stream.h"
#include "apparatus/vessels/vessel.h"
#include "kernel/geometry/trig_tables.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// Upper limit, in pixels, for the thickness pour_out gives a pour. It bounds the width of the
// streams and not the volume, which is shared out in full between the lips.
constexpr int thickest_pour = 10;

}  // namespace

// Divides k pixels of thickness between the lips so that the shares add up to k. The lower lip
// takes everything until the pour would rise past the higher one. With k = 5, lips at 10 and 16
// give 5 and 0; lips at 10 and 13 give 4 and 1; equal lips give 2 and 3. A missing lip gets 0.
PourShares split_pour(int k, std::optional<int> left_y, std::optional<int> right_y)
{
    if (!left_y || !right_y)
        return {left_y ? k : 0, right_y ? k : 0};
    if (*left_y + k < *right_y)
        return {k, 0};
    if (*right_y + k < *left_y)
        return {0, k};
    if (*left_y == *right_y)
        return {k / 2, k - k / 2};
    const int delta = *left_y > *right_y ? *left_y - *right_y : *right_y - *left_y;
    const int lower = (k + delta) - (k + delta) / 2;
    const int higher = k - lower;
    return *left_y < *right_y ? PourShares{lower, higher} : PourShares{higher, lower};
}

void Incomp::pour_out(double amount)
{
    if (!alive())
        fatal_error("Bad incomp in pour-out");
    // A stream on either side blocks a new pour on both.
    if (!owner || !lab || (owner->flags & kernel::body_gas_collector) || is_connected_to_stl(0) ||
        is_connected_to_stl(1) || !(owner->flags & kernel::body_placed))
        return;
    const int n = static_cast<int>(owner->give_pixels_per_volume() * amount + 0.5);
    const int w = owner->give_opening_width();
    // No opening in force: nothing can leave over a lip.
    if (w == 0)
        return;
    // Pixels spread over the opening width give the thickness. At width 30, 240 pixels make 8, 20
    // pixels are raised to 1, and 900 are cut from 30 to 10.
    int k = n / w;
    if (k == 0)
        k = 1;
    if (k > thickest_pour)
        k = thickest_pour;
    const std::optional<LipLine> left = owner->give_lip_line(1);
    const std::optional<LipLine> right = owner->give_lip_line(0);
    const PourShares shares = split_pour(k, left ? std::optional<int>(left->from.y) : std::nullopt,
                                         right ? std::optional<int>(right->from.y) : std::nullopt);
    const std::string name = owner->give_display_name();
    auto pour = [&](const LipLine& lip, int share, int slot) {
        if (share <= 0)
            return;
        const kernel::Angle a = kernel::angle_between(lip.from, lip.to);
        // The throat starts at the lip and runs share pixels along the lip line. The volume is
        // split in the same ratio: 10 at shares 4 and 1 of 5 pours 8 and 2.
        const kernel::Point2D end{lip.from.x + kernel::TrigTables::cosine(a).scale(share),
                                  lip.from.y + kernel::TrigTables::sine(a).scale(share)};
        // The stream's transfer deletes it.
        new Stream(Throat(lip.from, end, amount, 0), lip.body_index, lip.part, lip.edge, slot, *stuff,
                   amount * share / k, 1, name, *lab, 0);
    };
    if (left)
        pour(*left, shares.left, 0);
    if (right)
        pour(*right, shares.right, 1);
}

}  // namespace apparatus
