#pragma once
// The four mouse actions the laboratory view queues and the next tick
// performs, so that the scene changes only inside a tick. They are urgent
// (they run while simulated time stands still) and never kept in a
// document: a snapshot taken between a press and its tick leaves them out.

#include <cstdint>

#include "kernel/geometry/point.h"
#include "kernel/scheduler/action.h"

namespace ui {

class LabView;

class MouseAction : public kernel::Action {
    QV_DECLARE_PERSISTENT()
public:
    bool is_urgent() const override { return true; }
    bool is_transient() const override { return true; }

protected:
    // The view of the scene's document; none without a window.
    LabView* view() const;
};

// A press (or a release that ends a carry) at a laboratory point.
class Mouse_Pick final : public MouseAction {
public:
    Mouse_Pick(int x, int y, std::uint32_t key_flags) : x(x), y(y), key_flags(key_flags) {}
    void perform() override;

    int x;
    int y;
    std::uint32_t key_flags;

private:
    void lay_connection(LabView& view, int kind);
};

// A press on a turning handle, or the release that ends a turn.
class Mouse_Click final : public MouseAction {
public:
    Mouse_Click(int x, int y, std::uint32_t key_flags) : x(x), y(y), key_flags(key_flags) {}
    void perform() override;

    int x;
    int y;
    std::uint32_t key_flags;
};

// The pointer moved, in the view's client coordinates; only the newest of a
// tick waits, and it acts where the pointer is in the tick that performs it.
class Mouse_Move final : public MouseAction {
public:
    Mouse_Move(int x, int y) : x(x), y(y) {}
    void perform() override;

    int x;
    int y;

private:
    void follow_with_group(LabView& view, kernel::Point2D p);
    void mark_stub_under(LabView& view, kernel::Point2D p, int kind);
};

// A release outside the view at a laboratory point: a carried body thrown
// away or put down, a note put in place. The Delete command drops far above
// the laboratory to throw the current body away.
class Mouse_Drop final : public MouseAction {
public:
    Mouse_Drop(int x, int y) : x(x), y(y) {}
    void perform() override;

    int x;
    int y;

private:
    void put_note_down(LabView& view);
};

}  // namespace ui
