// The scene's bodies: picking, letting go, deleting, and forgetting a body
// that leaves the laboratory so that no pointer to it stays behind.

#include <algorithm>

#include "kernel/scene/clamp_drawing.h"
#include "kernel/constants.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace kernel {

bool stub_search_suspended = false;

namespace {

void forget_in(RigidBodyList& list, const RigidBody& body)
{
    std::erase(list.items, &body);
    list.cursor = std::min(list.cursor, static_cast<int>(list.items.size()));
}

int area_of(const RigidBody& body)
{
    return (body.bounds.max_x - body.bounds.min_x) * (body.bounds.max_y - body.bounds.min_y);
}

}  // namespace

void VariableThings::set_current_body(RigidBody* body)
{
    current = body;
    hooks().restart_body_readout();
}

void VariableThings::set_framed_body(RigidBody* body)
{
    framed_body = body;
    hooks().reset_info_bar_lines();
}

void VariableThings::pick_at(int x, int y)
{
    current = nullptr;
    RigidBody* winner = nullptr;
    BodyIterator pickable = iterate(body_pickable, 0);
    while (RigidBody* body = pickable.next()) {
        if (body->flags & body_wins_pick) {
            winner = body;
            break;
        }
    }
    if (!winner) {
        int best_area = 999999;
        for (const bool precise : {true, false}) {
            BodyIterator falling = iterate(body_pickable | body_falls, 0);
            while (RigidBody* body = falling.next()) {
                if (!body->hit_test(x, y, precise))
                    continue;
                const int area = area_of(*body);
                if (area < best_area && (!winner || precise || body->is_vessel())) {
                    winner = body;
                    best_area = area;
                }
            }
        }
    }
    if (winner) {
        set_current_body(winner);
    } else {
        BodyIterator fixed = iterate(body_pickable, body_falls);
        while (RigidBody* body = fixed.next()) {
            if (body->hit_test(x, y, false)) {
                current = body;
                break;
            }
        }
    }
    pick_point = {x, y};
}

void VariableThings::hide_selection_frames()
{
    // Equal depths keep their creation order on the foreground list, so the
    // later of the two frames there is the newer one, and it goes first.
    ForegroundObject* newer = selection_frame.get();
    ForegroundObject* older = marked_frame.get();
    if (newer && older) {
        const auto at = [this](const ForegroundObject* frame) {
            return std::find(foreground_list.begin(), foreground_list.end(), frame);
        };
        if (at(older) > at(newer))
            std::swap(newer, older);
    }
    for (ForegroundObject* frame : {newer, older})
        if (frame)
            frame->hide(*screen);
}

void VariableThings::end_drag(bool placed)
{
    RigidBody* body = framed_body;
    if (selection_frame) {
        hide_selection_frames();
        BoundingBox covered = selection_frame->give_rect();
        covered.min_x -= 1;
        covered.min_y -= 4;
        add_dirty_rect(covered);
        if (!hooks().follows_marked_vessel())
            hooks().reset_info_bar_dc();
        selection_frame.reset();
        stub_search_suspended = !placed;
    }
    if (body) {
        if (!(body->flags & body_clamped)) {
            if (placed)
                body->flags |= body_unsettled;
            else
                body->flags &= ~std::uint32_t{body_unsettled};
        }
        body->flags &= ~std::uint32_t{body_framed};
    }
    set_framed_body(nullptr);
    drag_state[0] = drag_state[1] = 0;
    clear_current_body();
}

void VariableThings::delete_selected()
{
    if (framed_body && framed_body == hooks().marked_vessel())
        hooks().unmark_vessel();
    if (!current || drag_frame)
        return;
    const std::unique_ptr<RigidBodyList> group = current->collect_group();
    if (!hooks().follows_marked_vessel())
        hooks().reset_info_bar_dc();
    for (RigidBody* body : group->items) {
        if (auto* vessel = dynamic_cast<VesselBody*>(body))
            vessel->empty_shown_lists();
        body->remove_from_lab();
    }
    if (selection_frame) {
        selection_frame->hide(*screen);
        selection_frame.reset();
    }
}

void VariableThings::forget_body(const RigidBody& body)
{
    remove_from_queue(body, RedrawQueue::rebuild);
    remove_from_queue(body, RedrawQueue::paint);
    std::erase_if(body_rects, [&body](const auto& record) { return record->body == &body; });
    if (current == &body)
        current = nullptr;
    for (RigidBody** named : {&bench, &held_body, &burette, &bunsen, &condenser})
        if (*named == &body)
            *named = nullptr;
    forget_in(drag_group, body);
    if (transfer.held == &body || transfer.receiving == &body)
        transfer = {};
    for (BodyArray* array : {placed.get(), lifted_bodies.get()}) {
        for (int i = 0; i < array->count(); ++i) {
            RigidBody* other = array->get(i);
            if (!other || other == &body)
                continue;
            forget_in(other->carried, body);
            forget_in(other->supports, body);
            forget_in(other->attached, body);
            other->body_gone(body);
            if (other->parent == &body) {
                other->parent = nullptr;
                other->flags &= ~std::uint32_t{body_attached};
            }
        }
    }
}

void VariableThings::unclamp(RigidBody& body)
{
    hooks().remove_clamped(body);
    body.flags &= ~std::uint32_t{body_clamped};
    if (!body.clamp_drawing)
        return;
    const std::unique_ptr<BackgroundObject> drawing = remove_background(body.clamp_drawing);
    body.clamp_drawing = nullptr;
    if (drawing)
        damaged_area = bb_union(damaged_area, drawing->give_bb());
    if (sound_player)
        sound_player->play(snd_unclamp);
    full_redraw = 1;
}

}  // namespace kernel
