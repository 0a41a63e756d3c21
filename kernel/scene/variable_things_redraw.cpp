// The scene's redraw bookkeeping: the rebuild and paint queues, dirty and body
// rectangles, the full redraw and the view's invalidation.

#include <algorithm>

#include "kernel/constants.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

namespace {

bool is_insertable(const RigidBody* body)
{
    return (body->flags & body_insertable) != 0;
}

int template_width(const RigidBody* body)
{
    return body->template_bounds.max_x - body->template_bounds.min_x;
}

}  // namespace

std::vector<RigidBody*>& VariableThings::queue_of(RedrawQueue queue)
{
    return queue == RedrawQueue::rebuild ? rebuild_queue : paint_queue;
}

const std::vector<RigidBody*>& VariableThings::queued(RedrawQueue queue) const
{
    return queue == RedrawQueue::rebuild ? rebuild_queue : paint_queue;
}

void VariableThings::queue_redraw(RigidBody& body, RedrawQueue queue)
{
    std::vector<RigidBody*>& list = queue_of(queue);
    std::erase(list, &body);
    list.push_back(&body);
    if (queue == RedrawQueue::rebuild)
        queue_redraw(body, RedrawQueue::paint);
}

void VariableThings::remove_from_queue(const RigidBody& body, RedrawQueue queue)
{
    std::erase(queue_of(queue), &body);
}

void VariableThings::clear_redraw_queues()
{
    rebuild_queue.clear();
    paint_queue.clear();
}

void VariableThings::rebuild_queued_images()
{
    // Widest template first; the sort is stable, as the adjacent swaps of a
    // bubble sort are, so bodies of equal width keep their queue order.
    std::vector<RigidBody*> order = rebuild_queue;
    std::stable_sort(order.begin(), order.end(),
                     [](const RigidBody* a, const RigidBody* b) { return template_width(a) > template_width(b); });
    for (RigidBody* body : order)
        if (!is_insertable(body))
            body->build_image();
    for (RigidBody* body : order)
        if (is_insertable(body))
            body->build_image();
}

void VariableThings::paint_queued_bodies()
{
    // Bodies that go into others (lumps, chunks) are painted last, in reverse
    // order, so they lie on top of the vessels they sit in.
    std::vector<RigidBody*> held;
    for (RigidBody* body : paint_queue) {
        if (is_insertable(body))
            held.push_back(body);
        else
            body->paint();
    }
    for (auto body = held.rbegin(); body != held.rend(); ++body)
        (*body)->paint();
}

void VariableThings::add_dirty_rect(const BoundingBox& box)
{
    const BoundingBox clipped{std::max(box.min_x, 0), std::max(box.min_y, 0), std::min(box.max_x, width),
                              std::min(box.max_y, height - 1)};
    // Wholly outside the laboratory: nothing of it is ever shown.
    if (clipped.min_x > clipped.max_x || clipped.min_y > clipped.max_y)
        return;
    auto record = std::make_unique<DirtyRect>(clipped);
    // One pass from the head: a record the grown box meets later is absorbed,
    // one it passed before is not looked at again.
    for (auto held = dirty_rects.begin(); held != dirty_rects.end();) {
        if ((*held)->box.overlaps(record->box)) {
            record->box = bb_union(record->box, (*held)->box);
            held = dirty_rects.erase(held);
        } else {
            ++held;
        }
    }
    dirty_rects.push_back(std::move(record));
}

void VariableThings::flush_dirty_rects()
{
    for (const auto& record : dirty_rects)
        invalidate(record->box, false);
    dirty_rects.clear();
}

void VariableThings::add_body_rect(int tag, RigidBody& body, const BoundingBox& box)
{
    body_rects.push_back(std::make_unique<BodyRect>(BodyRect{tag, &body, box}));
}

void VariableThings::remove_body_rects(RigidBody& body)
{
    std::erase_if(body_rects, [&body](const auto& record) { return record->body == &body; });
}

void VariableThings::redraw_all()
{
    hooks().set_view_redraw(false);
    background_image_ = std::make_unique<IndexedImage>(width, height, background_fill, false);
    for (auto object = background_list.rbegin(); object != background_list.rend(); ++object)
        (*object)->draw(*background_image_, (*object)->give_bb());
    if (screen)
        screen->copy_box_from(damaged_area, *background_image_);
    // The bodies over the damaged area are rebuilt now and painted by the
    // next tick; edges that only touch count.
    rebuild_queue.clear();
    if (placed) {
        BodyIterator shown = iterate(body_placed, 0);
        while (RigidBody* body = shown.next()) {
            const BoundingBox& b = body->bounds;
            if (std::min(b.max_x, damaged_area.max_x) >= std::max(b.min_x, damaged_area.min_x) &&
                std::min(b.max_y, damaged_area.max_y) >= std::max(b.min_y, damaged_area.min_y))
                queue_redraw(*body, RedrawQueue::rebuild);
        }
    }
    rebuild_queued_images();
    rebuild_queue.clear();
    hooks().set_view_redraw(true);
    invalidate(damaged_area, true);
    damaged_area.make_empty();
}

void VariableThings::invalidate(const BoundingBox& box, bool update)
{
    invalidate_area(box.min_x, box.max_y, box.max_x + 1, box.min_y, update);
}

void VariableThings::invalidate_area(int x0, int y0, int x1, int y1, bool update)
{
    if (!hooks().lab_view_visible())
        return;
    const int k = hooks().magnified() ? 2 : 1;
    const Point2D scroll = hooks().scroll_position();
    hooks().invalidate_window(k * x0 - scroll.x, (height - y0) * k - scroll.y, k * x1 - scroll.x + 1,
                              (height - y1) * k - scroll.y, update);
}

WindowRect VariableThings::contents_box() const
{
    BoundingBox all;
    if (placed) {
        BodyIterator shown = iterate(body_placed, 0);
        while (const RigidBody* body = shown.next())
            if (body != bench)
                all = bb_union(all, body->bounds);
    }
    for (const ForegroundObject* object : foreground_list)
        all = bb_union(all, object->give_rect());
    for (const auto& object : background_list)
        if (object->give_kind() != 0)
            all = bb_union(all, object->give_bb());
    WindowRect rect{all.min_x, height - all.max_y - 3, all.max_x, height - all.min_y - 3};
    // The rectangle is copied out of the screen image, so it must lie inside it.
    rect.left = std::clamp(rect.left, 0, width);
    rect.right = std::clamp(rect.right, rect.left, width);
    rect.top = std::clamp(rect.top, 0, height);
    rect.bottom = std::clamp(rect.bottom, rect.top, height);
    return rect;
}

}  // namespace kernel
