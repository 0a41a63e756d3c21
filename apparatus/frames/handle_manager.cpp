#include "apparatus/frames/handle_manager.h"

#include <algorithm>

#include "kernel/bodies/rigid_body.h"

namespace apparatus {

HandleManager::Handle* HandleManager::find_handle(const kernel::RigidBody& body)
{
    for (const auto& handle : handles)
        if (handle->body == &body)
            return handle.get();
    return nullptr;
}

void HandleManager::add_handle(const kernel::Rectangle& rect, kernel::RigidBody& body)
{
    handles.push_back(std::make_unique<Handle>(Handle{rect, &body}));
}

void HandleManager::move_handle(int dx, int dy, const kernel::RigidBody& body)
{
    if (Handle* handle = find_handle(body)) {
        handle->rect.left += dx;
        handle->rect.right += dx;
        handle->rect.top += dy;
        handle->rect.bottom += dy;
    }
}

void HandleManager::remove_handle(const kernel::RigidBody& body, bool forget_active_too)
{
    std::erase_if(handles, [&body](const auto& handle) { return handle->body == &body; });
    if (forget_active_too)
        active = nullptr;
}

bool HandleManager::hit_test(kernel::Point2D p)
{
    release(p);
    for (const auto& handle : handles) {
        // Rectangles keep their top above their bottom, y growing upwards.
        const kernel::Rectangle& r = handle->rect;
        if (p.x < r.left - knob_reach || p.x > r.right + knob_reach)
            continue;
        if (p.y < r.bottom - knob_reach || p.y > r.top + knob_reach)
            continue;
        active = handle->body;
        host.checkpoint();
        host.set_normal_cursor();
        active->start_slider_drag(p);
        return true;
    }
    return false;
}

bool HandleManager::drag_to(kernel::Point2D p)
{
    if (!active)
        return false;
    active->drag_slider(p);
    return true;
}

bool HandleManager::release(kernel::Point2D p)
{
    if (!active)
        return false;
    kernel::RigidBody* body = active;
    body->drag_slider(p);
    body->end_slider_drag(p);
    active = nullptr;
    return true;
}

}  // namespace apparatus
