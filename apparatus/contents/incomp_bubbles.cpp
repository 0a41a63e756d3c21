// Switching the liquid's bubbling on and off; the bubbles themselves are
// not drawn yet.

#include "apparatus/contents/incomp.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

constexpr int bubbling_steps = 2;
constexpr int count_when_stopped = 20;
constexpr int every_fizz_kind[] = {1, 2, 4, 8, 16, 32};

}  // namespace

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
        set_fizztype(kind, false, count_when_stopped);
}

}  // namespace apparatus
