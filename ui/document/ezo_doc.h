#pragma once
// The one simulation document: everything that belongs to one experiment (its
// Scheduler, its scene, the undo snapshots and the movie), the user's display
// options, units and pause state, and the document file (.qvs).
//
// The file: "QVSDOC\r\n", a u32 format version, the flags word (bit 0 the file
// holds a movie, bit 1 carried from reading to writing), the movie-layout word,
// then either the document body or the movie form (two byte blocks and the
// message list), and last a CRC-32 of everything before it.
//
// The document is also the scene's window: it answers the kernel's UiHooks,
// their view half through its laboratory view while it has one.

#include <array>
#include <cstddef>
#include <ctime>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "apparatus/frames/handle_manager.h"
#include "kernel/constants.h"
#include "kernel/scene/ui_hooks.h"
#include "platform/archive.h"
#include "ui/dialogs/movie_editor_host.h"
#include "ui/document/document_probes.h"
#include "ui/document/movie_list.h"
#include "ui/document/movie_message.h"
#include "ui/document/undo.h"

namespace apparatus {
class ProbeManager;
}

namespace kernel {
class RigidBody;
class Scheduler;
class VariableThings;
}  // namespace kernel

namespace ui {

class C3WaySplitterFrame;
class CScopeControl;
class ToolboxPanels;
class CEzoApp;
class LabView;
class MovieHook;

// A pane's width and height, or a scroll position.
struct PanePair {
    int first = 0;
    int second = 0;
    friend bool operator==(const PanePair&, const PanePair&) = default;
};

// The option words the document keeps in its file beside the kernel's
// DocumentFlags.
struct DocumentOptions {
    int option_a = 0;
    int option_b = 0;
    int formula_ionic = 0;
    int formula_symbolic = 0;
    int formula_verbose = 0;
    int vessel_marked = 0;
    int follow_marked_vessel = 1;
    int show_background = 0;
    int bubbles_formulae = 0;
    int option_c = 1;
    int text_editing = 0;
    int magnified = 0;
    int salt_bridge_present = 0;
    int show_information = 1;
    int show_physical_properties = 0;
    int decimals_normal = 0;
    int decimals_concentration = 1;
    int solids_display = 3;
    int dissolved_display = 5;
    int gases_display = 3;
    int liquids_display = 3;
    std::array<int, 15> group_choice{-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    std::array<int, 8> units{1, 0, 0, 0, 0, 0, 0, 0};
    int movie_layout = 1;
    int annotation_index = -1;
    friend bool operator==(const DocumentOptions&, const DocumentOptions&) = default;
};

// The sizes and scroll positions of the three panes.
struct PaneLayout {
    PanePair resource_view_size{200, 240};
    PanePair lab_view_size{240, 380};
    PanePair graph_view_size{240, 0};
    PanePair resource_view_scroll;
    PanePair lab_view_scroll;
    friend bool operator==(const PaneLayout&, const PaneLayout&) = default;
};

class CEzoDoc final : public kernel::UiHooks,
                      public apparatus::HandleHost,
                      public MovieEditorHost,
                      public MoviePlayerHooks {
public:
    static constexpr int live_marker = 830220;
    // Quantity indexes of unit_label, quantity_name and to_display_unit.
    static constexpr int quantity_count = 10;
    // A graph pane lower than this is stored as hidden (height 0).
    static constexpr int min_graph_height = 30;
    // Where the laboratory view stands after every read.
    static constexpr PanePair scroll_after_read{0, 5207};

    explicit CEzoDoc(CEzoApp& app) : CEzoDoc(app, true) {}
    ~CEzoDoc() override;
    CEzoApp& app() const { return app_; }
    CEzoDoc(const CEzoDoc&) = delete;
    CEzoDoc& operator=(const CEzoDoc&) = delete;

    // The framework's document.
    bool OnNewDocument();
    // Reads the file; a damaged or unreadable one shows its message and
    // returns false, and the document is then only fit to be deleted.
    bool OnOpenDocument(const std::filesystem::path& path);
    // Writes through a temporary file, once the bytes have been read back
    // as an open would read them; on failure shows a message and keeps the
    // old file and the modified flag. Once saved, the document is the
    // user's own, even when it was opened as an example.
    bool OnSaveDocument(const std::filesystem::path& path);
    // The save-changes prompt: true when the document may go (saved, or the
    // changes given up), false on Cancel or a failed save.
    bool SaveModified();
    // The framework's Save: into the document's file, or where the user
    // chooses when it has none (Save As always asks).
    bool DoFileSave();
    bool DoSave(bool ask_path);
    void DeleteContents();
    // Closes and destroys the document.
    void OnCloseDocument();
    bool IsModified() const { return modified; }
    // The window's title follows the flag.
    void SetModifiedFlag(bool flag = true);

    // The whole file.
    std::vector<std::byte> Serialize();
    void Serialize(std::span<const std::byte> file);
    // The document body, as files, undo snapshots and movies hold it. The
    // probe manager and the two cell slots are written as null references
    // until the document has them.
    void serialize_body(platform::ArchiveWriter& out);
    void serialize_body(platform::ArchiveReader& in);
    void capture_view_sizes();

    // Undo and redo. A snapshot is the body as serialize_body writes it;
    // none when writing it failed. A checkpoint that cannot write its
    // snapshot changes nothing, and a restore that cannot read the whole
    // snapshot shows a message and leaves the document as it was.
    std::optional<std::vector<std::byte>> take_snapshot();
    void checkpoint() override;
    bool restore_snapshot(std::span<const std::byte> snapshot);
    bool can_undo() const;
    bool can_redo() const;
    void undo();
    void redo();
    // Undo and Redo are offered while no movie records or plays.
    bool undo_allowed() const { return !recording_movie && !playing_movie; }

    // Movies: recording the user's input from the laboratory's state at its
    // start, and playing it back onto that state. A start snapshot that
    // cannot be written keeps a recording or a playback from starting, one
    // that cannot be read stops the playback before any event is played.
    void record_movie();
    void start_playback(int stop);
    void play_movie();
    // The tick's start of a movie just opened, once the tick has returned.
    void auto_play_movie() override;
    void stop_recording();
    // The editor, when asked, opens once the event being handled returns.
    void stop_playback(bool open);
    void open_movie_editor();
    bool save_snapshot_to(std::vector<std::byte>& file);
    void apply_movie_layout();
    void refresh_movie_indicator();
    // The hook's half: an event recorded now, and the next event made
    // current (false when none is left).
    void record_event(std::uint32_t message, std::uint32_t param_l, std::uint32_t param_h, std::uint32_t window);
    bool advance_playback();
    MovieHook& movie_hook() const { return *movie_hook_; }
    // MovieEditorHost.
    const CAnnotationMsg* annotation_at_cursor() const override { return movie.annotation_at_cursor(); }
    void rewind_movie() override;
    void wind_to_end() override;
    void annotate(const std::string& text, int x, int y, std::uint16_t show) override;
    void save_movie_document() override { DoFileSave(); }
    QWidget* movie_frame() const override;
    // MoviePlayerHooks.
    bool is_recording() const override { return recording_movie != 0; }
    bool is_playing() const override { return playing_movie != 0; }
    void show_annotation(const CAnnotationMsg& annotation) override;
    void hide_annotation() override;
    void stop_for_editor() override { stop_playback(true); }

    // Delete All: an empty laboratory with a Scheduler of its own, in place
    // of the one there was.
    void clear_laboratory();
    // The toolbox shows a page (0 none), with its list's default entry when
    // asked; nothing until the document has a toolbox.
    void show_toolbox_page(int page) override { show_toolbox_page(page, false); }
    void show_toolbox_page(int page, bool default_choice);

    // The graph's settings and their panel.
    CScopeControl& graph_settings() const { return *graph_settings_; }
    // The probe channels and their logs; none before the first laboratory.
    apparatus::ProbeManager* probe_manager() const { return probe_manager_.get(); }
    // Its readouts, units and Copy Probe Data.
    DocumentProbes& document_probes() { return probes_; }

    // Pausing.
    int set_user_pause(int flag);
    void set_dialog_pause(int flag);
    void set_window_active(bool active);
    void apply_run_state();

    // Units and quantity names by quantity index; empty for a bad index or
    // unit choice.
    std::string unit_label(int index) const;
    static std::string quantity_name(int index);
    double to_display_unit(int index, double value) const;
    void set_unit(int index, int value);
    // The equation view the kernel reads follows the three formula options.
    void publish_equation_view();
    // The whole laboratory is drawn again by the next tick.
    void request_full_redraw();

    // Marking the vessel whose readings the information displays follow.
    void mark_vessel(kernel::RigidBody* body);
    void unmark_vessel() override;

    const std::string& title() const { return title_; }
    const std::filesystem::path& path_name() const { return path_; }
    void set_path_name(const std::filesystem::path& path);
    bool alive() const { return liveness == live_marker; }

    // BodyDocument: the knob handles are the handle manager's.
    void add_handle(const kernel::Rectangle& knob, kernel::RigidBody& body) override;
    void remove_handle(kernel::RigidBody& body, bool forget_active) override;
    void forget_active_handle() override;
    int temperature_unit() const override { return options.units[0]; }
    bool show_background() const override { return options.show_background != 0; }
    std::unique_ptr<kernel::RichText> make_rich_text(std::string_view text) const override;
    void move_handle(kernel::RigidBody& body, int dx, int dy) override;
    apparatus::HandleManager& handle_manager() { return handle_manager_; }

    // HandleHost: a knob drag shows the laboratory cursor.
    void set_normal_cursor() override;

    // UiHooks: the view's half answers "no view" until the view exists.
    bool lab_view_visible() const override;
    bool magnified() const override { return options.magnified != 0; }
    kernel::Point2D scroll_position() const override;
    void invalidate_window(int left, int top, int right, int bottom, bool update_now) override;
    void set_view_redraw(bool on) override;
    int client_to_lab_x(int x) const override;
    int client_to_lab_y(int y) const override;
    int client_bottom() const override;
    void set_cursor(int) override;
    kernel::Point2D cursor_position() const override;
    void track_tool_tips() override;
    void sample_probes() override;
    void log_reading(char letter, const kernel::ProbeReading& reading) override;
    void disable_readout(char letter) override;
    void set_info_text(std::string_view text) override;
    void clear_info_bar() override;
    bool text_editing() const override { return options.text_editing != 0; }
    bool follows_marked_vessel() const override { return options.follow_marked_vessel != 0; }
    void add_clamped(kernel::RigidBody& body) override;
    void remove_clamped(kernel::RigidBody& body) override;
    void start_note_placement(kernel::Legend&, kernel::Point2D grab_offset, const kernel::BoundingBox& box) override;
    // The laboratory view's half of carrying, turning and lifting bodies.
    void drop_body(int, int) override;
    void grab_body(int button, int, int, int, int) override;
    void start_drag(int x, int y, int button, int, int, int, int) override;
    void cancel_mouse_mode() override;
    void end_drag(bool cancel) override;
    void start_group_drag(kernel::RigidBody&, const kernel::RigidBodyList& group, int dx, int dy, int dx0,
                          int dy0) override;
    int mouse_mode() const override;
    // The bar's remembered lines, shared by every vessel, are forgotten.
    void reset_info_bar_lines() override;
    void reset_info_bar_dc() override {}
    void restart_body_readout() override {}
    void restore_wait_cursor() override {}
    kernel::VariableThings* scene() override { return scene_.get(); }
    kernel::SceneBodies* scene_bodies() override;
    kernel::Scheduler* scheduler() override { return scheduler_.get(); }
    bool is_current_document() const override;
    bool has_marked_frame() const override;
    void remove_marked_frame() override;
    void build_marked_frame(kernel::RigidBody& vessel) override;
    void rebuild_selection_frame(kernel::RigidBody& body) override;
    bool has_movie() const override { return has_movie_ != 0; }

    PaneLayout panes;
    DocumentOptions options;
    int restoring = 0;
    std::vector<kernel::RigidBody*> clamped_bodies;
    // The child frame and its laboratory pane; none until the frame makes
    // them.
    C3WaySplitterFrame* splitter_frame = nullptr;
    LabView* lab_view = nullptr;
    std::vector<std::byte> start_snapshot;
    std::vector<std::byte> end_snapshot;
    MovieList movie;
    int header_bit1 = 0;
    int liveness = live_marker;
    UndoTable undo_table;
    std::time_t checkpoint_time = 0;
    // How large one snapshot may grow in memory.
    std::size_t snapshot_capacity = static_cast<std::size_t>(-1);
    // The toolbox pane's panels; none until they exist.
    ToolboxPanels* toolbox = nullptr;
    int recording_movie = 0;
    int playing_movie = 0;
    // The event recorded last, or the one to play next.
    CEventMsg current_event;

private:
    // A document the window shows, or one that only reads a save's bytes
    // back and leaves the window alone.
    CEzoDoc(CEzoApp& app, bool shown);
    // Reads a whole file into this document: why it cannot, or nothing.
    std::optional<std::string> read_document(std::span<const std::byte> file);
    // Why the bytes would not open as a document, or nothing: read into a
    // document of their own, which then goes.
    std::optional<std::string> read_back(std::span<const std::byte> file) const;
    // The fresh, empty laboratory of a new document (and of a movie read).
    void make_empty_laboratory();
    void reset_new_document_options();
    void make_scene();
    // A new document's probe manager, in place of the one there was.
    void make_probe_manager();
    void adopt_probe_manager(std::unique_ptr<apparatus::ProbeManager> manager);
    // Takes the laboratory away as the document's end does: its frames
    // hidden, the Scheduler's queues emptied, the scene emptied, both deleted.
    void retire_laboratory();
    // The laboratory a restore replaced.
    void retire_restored_over(std::unique_ptr<kernel::VariableThings> scene,
                              std::unique_ptr<kernel::Scheduler> scheduler);
    // The table, numbering and modified flag as they stand, put back when a
    // step of undo fails.
    struct UndoState {
        UndoTable table;
        bool modified;
    };
    void reset_toolbox_amounts();
    // The main window's title names this document, when it shows it.
    void show_title() const;
    void read_movie_form(platform::ArchiveReader& in, std::int32_t start_length, std::int32_t end_length);

    CEzoApp& app_;
    bool shown_;
    apparatus::HandleManager handle_manager_{*this};
    std::unique_ptr<kernel::Scheduler> scheduler_;
    std::unique_ptr<kernel::VariableThings> scene_;
    std::unique_ptr<CScopeControl> graph_settings_;
    DocumentProbes probes_;
    std::unique_ptr<apparatus::ProbeManager> probe_manager_;
    std::unique_ptr<MovieHook> movie_hook_;
    int has_movie_ = 0;
    bool modified = false;
    std::string title_;
    std::filesystem::path path_;
};

// The program's current document, or none.
extern CEzoDoc* current_document;

}  // namespace ui
