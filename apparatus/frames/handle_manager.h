#pragma once
// The knobs of the bodies' slider controls (taps, burners, heaters,
// burettes, batteries), one handle per body, and the knob drag a press on one
// starts. One per document. The laboratory view offers it every press, move
// and release first; what it takes goes no further.

#include <memory>
#include <vector>

#include "kernel/constants.h"
#include "kernel/geometry/point.h"

namespace kernel {
class RigidBody;
}

namespace apparatus {

// What a knob drag asks of the document and its view. The press that starts
// it holds the mouse for the view until the release.
class HandleHost {
public:
    virtual ~HandleHost() = default;
    virtual void checkpoint() = 0;
    virtual void set_normal_cursor() = 0;
};

class HandleManager {
public:
    // A press this far outside a knob still takes it.
    static constexpr int knob_reach = 3;

    struct Handle {
        kernel::Rectangle rect;
        kernel::RigidBody* body = nullptr;
    };

    explicit HandleManager(HandleHost& host) : host(host) {}

    Handle* find_handle(const kernel::RigidBody& body);
    void add_handle(const kernel::Rectangle& rect, kernel::RigidBody& body);
    void move_handle(int dx, int dy, const kernel::RigidBody& body);
    // With forget_active, a drag of this or any knob is forgotten too.
    void remove_handle(const kernel::RigidBody& body, bool forget_active);
    void forget_active() { active = nullptr; }

    // A press: ends a drag left over, then starts one on the knob under the
    // point. True when a drag started.
    bool hit_test(kernel::Point2D p);
    // True while a knob is dragged, which follows the point.
    bool drag_to(kernel::Point2D p);
    bool release(kernel::Point2D p);

    kernel::RigidBody* give_active() const { return active; }
    const std::vector<std::unique_ptr<Handle>>& give_handles() const { return handles; }

private:
    HandleHost& host;
    std::vector<std::unique_ptr<Handle>> handles;
    kernel::RigidBody* active = nullptr;
};

}  // namespace apparatus
