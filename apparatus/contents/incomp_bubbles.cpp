// The liquid's bubbles: switched on by delivered gas, the chemistry's fizz and
// boiling, each kind with its looping sound; moved one step a tick by a
// self-queuing action while any lives, and drawn over the liquid.

#include <array>

#include "apparatus/contents/incomp.h"
#include "apparatus/services/program_random.h"
#include "apparatus/vessels/vessel.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

constexpr int bubbling_steps = 2;
constexpr int every_fizz_kind[] = {1, 2, 4, 8, 16, 32};
constexpr int highest_first[] = {32, 16, 8, 4, 2, 1};
constexpr std::uint8_t outline = 220;
constexpr std::uint8_t highlight = 219;

const kernel::SoundEffect& sound_of(int kind_bit)
{
    if (kind_bit <= 2)
        return kernel::snd_bubble;
    return kind_bit == 32 ? kernel::snd_boil : kernel::snd_fizz;
}

// Rows from the bottom; O outline, H highlight, '.' untouched.
constexpr std::array<const char*, 7> large_bubble = {"..OOO..", ".OHHHO.", "OHHHHHO", "OHHHHHO",
                                                     "OHHHHHO", ".OHHHO.", "..OOO.."};
constexpr std::array<const char*, 6> medium_bubble = {"..O..", ".OHO.", "OHHHO", "OHHHO", ".OHO.", "..O.."};
constexpr std::array<const char*, 3> small_bubble = {"..O.", ".OHO", "..O."};

template <std::size_t Rows>
void draw_pattern(kernel::IndexedImage& image, int x, int y, const std::array<const char*, Rows>& rows)
{
    for (std::size_t r = 0; r < Rows; ++r)
        for (int c = 0; rows[r][c] != '\0'; ++c) {
            const char p = rows[r][c];
            if (p == '.')
                continue;
            const int px = x + c;
            const int py = y + static_cast<int>(r);
            if (px < 0 || py < 0 || px >= image.width() || py >= image.height())
                continue;
            const std::uint8_t under = image.get_pixel(px, py);
            if (under >= 10 && under <= 209)
                image.put_pixel(px, py, p == 'O' ? outline : highlight);
        }
}

}  // namespace

void Incomp::set_fizztype(int kind_bit, bool on, int count)
{
    if (!alive())
        fatal_error("Bad incomp in set_fizztype");
    bubble_count = std::clamp(count, 0, most_bubbles);
    if (!on) {
        fizz_kinds &= ~kind_bit;
        stopped_kinds &= ~kind_bit;
        return;
    }
    const bool was_on = (fizz_kinds & kind_bit) != 0;
    fizz_kinds |= kind_bit;
    // The sound player drops a loop whose owner stops asking for it, so a
    // cause that lasts renews it each time it is reported.
    if (owner && lab)
        if (kernel::SoundPlayer* player = lab->give_sound_player())
            player->play_continuous(sound_of(kind_bit), owner);
    if (!was_on && !bubbling_action)
        advance_bubbles();
}

void Incomp::set_fizz_line(chemistry::LabPoint from, chemistry::LabPoint to)
{
    if (!alive())
        fatal_error("Bad incomp in set_fizz_line");
    fizz_line_start = {from.x - vessel_box.min_x - 3, from.y - vessel_box.min_y};
    fizz_line_end = {to.x - vessel_box.min_x - 3, to.y - vessel_box.min_y};
}

void Incomp::set_bubbling(kernel::Point2D point)
{
    if (!alive())
        fatal_error("Bad incomp in set_bubbling");
    // Ready before the first step, which may run at once.
    bubbling_countdown = bubbling_steps;
    bubble_source = {point.x - vessel_box.min_x - 3, point.y - vessel_box.min_y};
    set_fizztype(1, true, usual_bubbles);
}

void Incomp::set_bubbling_up(int kind_bit, int count)
{
    if (!alive())
        fatal_error("Bad incomp in set_bubbling_up");
    bubbling_countdown = bubbling_steps;
    set_fizztype(kind_bit, true, count);
}

void Incomp::stop_all_bubbles()
{
    if (!alive())
        fatal_error("Bad incomp in stop_all_bubbles");
    // A second stop in the same tick (the exchange's, for a small release)
    // keeps what the first remembered: the next step still gives births for
    // a fizz the chemistry switches back on afterwards.
    const int remembered = fizz_kinds | stopped_kinds;
    for (const int kind : every_fizz_kind)
        set_fizztype(kind, false, usual_bubbles);
    stopped_kinds = remembered;
}

void Incomp::initialise_bubbles()
{
    if (!alive())
        fatal_error("Bad incomp in initialise_bubbles");
    for (int i = 0; i < bubble_count; ++i)
        bubbles[static_cast<std::size_t>(i)] = Bubble{0, -9999, 0, -9999, 0};
    detach_bubbling();
    if (fizz_kinds)
        queue_bubbling();
}

void Incomp::adopt_bubbling(kernel::Liquid_Bubbling* action)
{
    detach_bubbling();
    bubbling_action = action;
}

void Incomp::detach_bubbling()
{
    // One step at a time names these contents: a step still queued (or the
    // one running now) forgets them before another takes its place.
    if (bubbling_action)
        bubbling_action->incomp = nullptr;
    bubbling_action = nullptr;
}

void Incomp::queue_bubbling()
{
    detach_bubbling();
    if (!lab)
        return;
    kernel::Scheduler* queues = lab->hooks().scheduler();
    if (!queues)
        return;
    auto action = std::make_unique<kernel::Liquid_Bubbling>(this);
    action->scene = lab;
    bubbling_action = action.get();
    queues->schedule_next_tick(std::move(action));
}

void Incomp::forget_bubbling(const kernel::Liquid_Bubbling* action)
{
    if (bubbling_action == action)
        bubbling_action = nullptr;
}

void Incomp::advance_bubbles()
{
    if (!alive())
        fatal_error("Bad incomp in advance_bubbles");
    if (!owner || owner->marker != kernel::RigidBody::live_marker || !owner->image)
        return;
    const kernel::IndexedImage& picture = *owner->image;

    if ((fizz_kinds | stopped_kinds) & 3) {
        --bubbling_countdown;
        if (bubbling_countdown <= 0) {
            set_fizztype(1, false, usual_bubbles);
            set_fizztype(2, false, usual_bubbles);
        }
    }

    const int birth_kinds = fizz_kinds | stopped_kinds;
    stopped_kinds = 0;
    int chosen = 0;
    for (const int kind : highest_first)
        if (birth_kinds & kind) {
            chosen = kind;
            break;
        }
    kernel::Point2D from;
    kernel::Point2D to;
    if (chosen == 1) {
        from = to = bubble_source;
    } else if (chosen == 4) {
        from = fizz_line_start;
        to = fizz_line_end;
    } else {
        to = {vessel_box.max_x - vessel_box.min_x - 6, 0};
    }
    const int step = chosen == 1 || chosen == 4 ? 2 : 1;
    int budget = step;

    bool changed = false;
    bubbles_alive = 0;
    for (int i = 0; i < bubble_count; ++i) {
        Bubble& b = bubbles[static_cast<std::size_t>(i)];
        if (b.kind == 32)
            b.y += 3;
        else if (program_rand() & 1)
            b.y += 3;
        else if (b.kind == 16)
            b.y += 1;
        const int r = program_rand() & 3;
        if (r == 0)
            b.x -= step;
        else if (r == 1)
            b.x += step;
        if (b.x >= 0 && b.x < picture.width() - 6 && b.y >= 0 && b.y < picture.height() - 6 &&
            b.y <= surface_left.y) {
            bubbles_alive = 1;
            changed = true;
        } else if (budget > 0 && chosen) {
            --budget;
            const int a = program_rand() & 255;
            b.x = (from.x * a + to.x * (256 - a)) >> 8;
            b.y = (from.y * a + to.y * (256 - a)) >> 8;
            if (from.x == to.x)
                b.x += a & 1 ? 6 : -6;
            b.kind = chosen;
            if (chosen == 16 && (program_rand() & 1))
                b.kind = 8;
            if (chosen == 32) {
                const int k = program_rand() & 3;
                b.kind = k == 0 ? 8 : k == 1 ? 16 : 32;
            }
            bubbles_alive = 1;
            changed = true;
        } else {
            if (b.prev_y != -9999)
                changed = true;
            b.y = -9999;
        }
    }
    if (changed)
        owner->queue_redraw();
    if (changed && bubbles_alive)
        queue_bubbling();
    else
        detach_bubbling();
}

void Incomp::draw_bubbles(kernel::IndexedImage& image)
{
    if (!alive())
        fatal_error("Bad incomp in draw_bubbles");
    for (int i = 0; i < bubble_count; ++i) {
        Bubble& b = bubbles[static_cast<std::size_t>(i)];
        if (b.x < 0 || b.x >= image.width() - 7 || b.y < 0 || b.y >= image.height() - 7) {
            b.y = -9999;
        } else if (b.kind == 32) {
            draw_pattern(image, b.x, b.y, large_bubble);
        } else if (b.kind == 16) {
            draw_pattern(image, b.x, b.y, medium_bubble);
        } else {
            draw_pattern(image, b.x, b.y, small_bubble);
        }
        b.prev_x = b.x;
        b.prev_y = b.y;
    }
}

}  // namespace apparatus
