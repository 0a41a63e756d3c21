#pragma once
// What the kernel asks of the document and its laboratory view. The user
// interface implements it; without a window the scene runs on the null hooks,
// which show nothing, so tools, tests and benchmarks drive the same kernel.
// It is also the document that bodies see (BodyDocument), so that one object
// answers both and the labels and notes share one rich-text layout.

#include <cstdint>
#include <memory>
#include <string_view>

#include "kernel/bodies/body_hosts.h"
#include "kernel/geometry/bounding_box.h"
#include "kernel/geometry/point.h"
#include "kernel/image/rich_text.h"

namespace kernel {

class FGPolyCurveHost;
class Legend;
class PolyCurve;
class RigidBody;
class RigidBodyList;
class Scheduler;
class SceneBodies;
class VariableThings;

// Which equations the information bar shows (exactly one of the options
// dialog's three choices).
enum class EquationView { ionic = 1, symbolic = 2, verbose = 3 };

// The bits of the document's pause mask.
enum PauseBit : int {
    pause_user = 1,
    pause_dialog = 2,
    pause_child_inactive = 4,
    pause_application_inactive = 8,
};

// The document's flags and options that the tick and its actions read and
// write; the document owns them.
struct DocumentFlags {
    int pause_mask = 0;
    // Transfers, some mouse actions and a removal while paused ask for one
    // advancing tick; the tick clears it.
    int force_advance = 0;
    int tap_running = 0;
    RigidBody* marked_vessel = nullptr;
    int marked_frame_stale = 0;
    int toolbox_page = 0;
    int checkpoint_pending = 0;
    int auto_play_pending = 0;
    EquationView equation_view = EquationView::ionic;
    int show_verification = 0;
    int order_by_moles = 0;
    // Set on creation, opening, undo restore and when a vessel is marked;
    // cleared once the chemistry pass has shown equations.
    int show_equations_request = 1;
};

// One reading of a probe channel.
struct ProbeReading {
    double temperature = 298.0;
    double ph = 7.0;
    double redox_potential = 0.0;
    double conductivity = 0.0;
    double volume = 0.0;
    double mass = 0.0;
    double density = 0.0;
};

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
    // The vessel marked for the information bar is the flags' marked_vessel;
    // a move of it asks the tick to rebuild its frame. Unmarking removes its
    // frame and forgets it.
    RigidBody* marked_vessel() const override { return document_flags.marked_vessel; }
    void mark_frame_stale() override { document_flags.marked_frame_stale = 1; }
    virtual void unmark_vessel() = 0;
    // The document's list of clamped bodies: a body clamped goes at its head,
    // and the list forgets a body let go.
    virtual void add_clamped(RigidBody&) {}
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

    // The laboratory view's half of a group drag, once the scene has the
    // group: the mouse move that makes the group follow the pointer in this
    // very tick, the group frame that becomes the scene's drag_frame (in
    // transfer mode while the scene's transfer note is set), the group origin
    // and offset from the step made (dx, dy) and the step asked for (dx0, dy0),
    // and the drag cursor.
    virtual void start_group_drag(RigidBody&, const RigidBodyList&, int, int, int, int) {}

    // The laboratory view's mouse modes around a held body: the drop that
    // ends a carry, holding a body (button 1 to move, 2 to turn) at a point,
    // starting a drag (the press point, the button and where the body is
    // held), leaving the mode, and ending the drag, cancelled or not.
    virtual void drop_body(int, int) {}
    virtual void grab_body(int, int, int, int, int) {}
    virtual void start_drag(int, int, int, int, int, int, int) {}
    virtual void cancel_mouse_mode() {}
    virtual void end_drag(bool) {}
    // Client coordinates (y down) into laboratory ones; without a view they
    // are the same. The client area's bottom edge, and the view's cursor.
    virtual int client_to_lab_x(int x) const { return x; }
    virtual int client_to_lab_y(int y) const { return y; }
    virtual int client_bottom() const { return 0; }
    virtual void set_cursor(int) {}

    // The application's wait cursor, restored before long scene operations.
    virtual void restore_wait_cursor() = 0;

    // What the tick needs of the document; without a window each does
    // nothing. The scene and its body half are the document's; null without
    // one.
    virtual VariableThings* scene() { return nullptr; }
    virtual SceneBodies* scene_bodies() { return nullptr; }
    virtual Scheduler* scheduler() { return nullptr; }
    DocumentFlags& flags() { return document_flags; }
    // Whether this document is the program's current one.
    virtual bool is_current_document() const { return false; }

    // The laboratory view: 0 normal, 1 and 2 dragging, 3 laying a pipe, 4 a
    // wire, 8 placing a note; and the pointer in its client coordinates.
    virtual int mouse_mode() const { return 0; }
    virtual Point2D cursor_position() const { return {}; }
    // Puts the pointer at that laboratory point: a stopper pulled out of its
    // neck takes the pointer along.
    virtual void move_pointer_to(Point2D) {}
    // The x from which the toolbar's water tap pours: the view's scroll minus
    // the toolbox window's left edge and client width, plus the main window's
    // left edge and 550.
    virtual int tap_reference_x() const { return 0; }

    // The toolbox: the tool tips' hover test, the page shown and the
    // chemical information panel.
    virtual void track_tool_tips() {}
    virtual void show_toolbox_page(int) {}
    virtual void refresh_chemical_panel() {}

    // Selection frames: the framed body's frame built anew (it becomes the
    // scene's framed body), and the marked vessel's frame.
    virtual void rebuild_selection_frame(RigidBody&) {}
    virtual bool has_marked_frame() const { return false; }
    virtual void remove_marked_frame() {}
    virtual void build_marked_frame(RigidBody&) {}

    // Measurement: one sample of every probe, and one reading for a channel's
    // log at the manager's ring start plus its sample count.
    virtual void sample_probes() {}
    virtual void log_reading(char, const ProbeReading&) {}
    // The main frame's status-bar readout; nothing without a main window.
    virtual void disable_readout(char) {}

    // The information bar: a text, and erasing its text area.
    virtual void set_info_text(std::string_view) {}
    virtual void clear_info_bar() {}

    // A filled-outline overlay on the scene's list; null without a window.
    virtual std::unique_ptr<FGPolyCurveHost> make_polycurve_overlay(VariableThings& scene, const PolyCurve& outline,
                                                                    std::uint8_t outline_colour,
                                                                    std::uint8_t fill_colour, int depth);

    virtual void checkpoint() {}
    virtual bool has_movie() const { return false; }
    virtual void auto_play_movie() {}

private:
    DocumentFlags document_flags;
};

// Hooks of a scene without a window: nothing is shown, nothing is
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
    void move_handle(RigidBody&, int, int) override {}

    bool lab_view_visible() const override { return false; }
    bool magnified() const override { return false; }
    Point2D scroll_position() const override { return {}; }
    void invalidate_window(int, int, int, int, bool) override {}
    void set_view_redraw(bool) override {}
    bool text_editing() const override { return false; }
    bool follows_marked_vessel() const override { return false; }
    void unmark_vessel() override { flags().marked_vessel = nullptr; }
    void remove_clamped(RigidBody&) override {}
    void start_note_placement(Legend&, Point2D, const BoundingBox&) override {}
    void reset_info_bar_lines() override {}
    void reset_info_bar_dc() override {}
    void restart_body_readout() override {}
    void restore_wait_cursor() override {}
};

// The hooks every scene starts with.
UiHooks& null_ui_hooks();

}  // namespace kernel
