// Switching the liquid's bubbling on and off; the bubbles themselves are
// not drawn yet.

#include "apparatus/contents/incomp.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

constexpr int bubbling_steps = 2;
constexpr int every_fizz_kind[] = {1, 2, 4, 8, 16, 32};

}  // namespace

void Incomp::set_bubbling(kernel::Point2D point)
{
    if (!alive())
        fatal_error("Bad incomp in set_bubbling");
    set_fizztype(1, true, usual_bubbles);
    bubbling_countdown = bubbling_steps;
    bubble_source = {point.x - vessel_box.min_x - 3, point.y - vessel_box.min_y};
}

void Incomp::set_bubbling_up(int kind_bit, int count)
{
    if (!alive())
        fatal_error("Bad incomp in set_bubbling_up");
    set_fizztype(kind_bit, true, count);
    bubbling_countdown = bubbling_steps;
}

void Incomp::stop_all_bubbles()
{
    if (!alive())
        fatal_error("Bad incomp in stop_all_bubbles");
    for (const int kind : every_fizz_kind)
        set_fizztype(kind, false, usual_bubbles);
}

}  // namespace apparatus
