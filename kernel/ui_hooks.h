#pragma once
// What the kernel asks of the document and its laboratory view. The user
// interface implements it; without a window the scene runs on the null hooks,
// which show nothing, so tools, tests and benchmarks drive the same kernel.

#include <memory>
#include <string_view>

#include "kernel/bounding_box.h"
#include "kernel/point.h"
#include "kernel/rich_text.h"

namespace kernel {

class Legend;

class UiHooks {
public:
    virtual ~UiHooks() = default;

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

    // The notes' text notation, laid out with the two label fonts.
    virtual std::unique_ptr<RichText> parse_rich_text(std::string_view text) const = 0;
    // A note picked for moving or editing: the view frames it (grab offset
    // inside the note, and the note's box) and enters note placement.
    virtual void start_note_placement(Legend& note, Point2D grab_offset, const BoundingBox& box) = 0;

    // The application's wait cursor, restored before long scene operations.
    virtual void restore_wait_cursor() = 0;
};

// Hooks of a scene without a window: nothing is shown, notes are laid out by
// the kernel's own reading of the notation.
class NullUiHooks final : public UiHooks {
public:
    bool lab_view_visible() const override { return false; }
    bool magnified() const override { return false; }
    Point2D scroll_position() const override { return {}; }
    void invalidate_window(int, int, int, int, bool) override {}
    void set_view_redraw(bool) override {}
    bool text_editing() const override { return false; }
    bool follows_marked_vessel() const override { return false; }
    std::unique_ptr<RichText> parse_rich_text(std::string_view text) const override;
    void start_note_placement(Legend&, Point2D, const BoundingBox&) override {}
    void restore_wait_cursor() override {}
};

// The hooks every scene starts with.
UiHooks& null_ui_hooks();

}  // namespace kernel
