#pragma once
// What the kernel asks of the document and its laboratory view. The user
// interface implements it; without a window the scene runs on the null hooks,
// which show nothing, so tools, tests and benchmarks drive the same kernel.
// It is also the document that bodies see (BodyDocument), so that one object
// answers both and the labels and notes share one rich-text layout.

#include <memory>
#include <string_view>

#include "kernel/body_hosts.h"
#include "kernel/bounding_box.h"
#include "kernel/point.h"
#include "kernel/rich_text.h"

namespace kernel {

class Legend;
class RigidBody;

class UiHooks : public BodyDocument {
public:
    // The laboratory view. Invalidation takes window coordinates (y down) and
    // only happens while the view's window is visible.
    virtual bool lab_view_visible() const = 0;
    virtual bool magnified() const = 0;
    virtual Point2D scroll_position() const = 0;
    virtual void invalidate_window(int left, int top, int right, int bottom, bool update_now) = 0;
    // Switches the view's drawing off and on around a full redraw.
    virtual void set_view_redraw(bool on) = 0;

    // Document state the scene reads.
    virtual bool text_editing() const = 0;
    virtual bool follows_marked_vessel() const = 0;
    // The vessel marked for the information bar, or null; unmarking removes
    // its frame and forgets it.
    virtual RigidBody* marked_vessel() const = 0;
    virtual void unmark_vessel() = 0;
    // The document's list of clamped bodies forgets the body.
    virtual void remove_clamped(RigidBody& body) = 0;

    // A note picked for moving or editing: the view frames it (grab offset
    // inside the note, and the note's box) and enters note placement.
    virtual void start_note_placement(Legend& note, Point2D grab_offset, const BoundingBox& box) = 0;

    // The information bar: its remembered lines are forgotten when the framed
    // body changes, and its drawing state is reset when a frame goes.
    virtual void reset_info_bar_lines() = 0;
    virtual void reset_info_bar_dc() = 0;
    // The 'B' readout's history restarts when a body is picked.
    virtual void restart_body_readout() = 0;

    // The document's Scheduler: it forgets the actions naming a body that
    // goes, and is emptied and deleted with the scene.
    virtual void cancel_actions_referring_to(RigidBody& body) = 0;
    virtual void destroy_scheduler() = 0;

    // The application's wait cursor, restored before long scene operations.
    virtual void restore_wait_cursor() = 0;
};

// Hooks of a scene without a window: nothing is shown, nothing is marked or
// scheduled, notes and labels are laid out by the kernel's own reading of the
// notation. Tests derive from it to record what the scene asks.
class NullUiHooks : public UiHooks {
public:
    void add_handle(const Rectangle&, RigidBody&) override {}
    void remove_handle(RigidBody&, bool) override {}
    void forget_active_handle() override {}
    int temperature_unit() const override { return 1; }
    bool show_background() const override { return false; }
    std::unique_ptr<RichText> make_rich_text(std::string_view text) const override;

    bool lab_view_visible() const override { return false; }
    bool magnified() const override { return false; }
    Point2D scroll_position() const override { return {}; }
    void invalidate_window(int, int, int, int, bool) override {}
    void set_view_redraw(bool) override {}
    bool text_editing() const override { return false; }
    bool follows_marked_vessel() const override { return false; }
    RigidBody* marked_vessel() const override { return nullptr; }
    void unmark_vessel() override {}
    void remove_clamped(RigidBody&) override {}
    void start_note_placement(Legend&, Point2D, const BoundingBox&) override {}
    void reset_info_bar_lines() override {}
    void reset_info_bar_dc() override {}
    void restart_body_readout() override {}
    void cancel_actions_referring_to(RigidBody&) override {}
    void destroy_scheduler() override {}
    void restore_wait_cursor() override {}
};

// The hooks every scene starts with.
UiHooks& null_ui_hooks();

}  // namespace kernel
