// The document file and the document body, as written and read.

#include <cstring>

#include "apparatus/cells/salt_bridge.h"
#include "apparatus/measuring/probe_manager.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/crc32.h"
#include "ui/document/ezo_doc.h"
#include "ui/document/movie_message.h"
#include "ui/graph/scope_control.h"

namespace ui {

namespace {

constexpr char file_magic[] = "QVSDOC\r\n";
constexpr std::size_t magic_length = sizeof(file_magic) - 1;
constexpr std::uint32_t format_version = 1;
constexpr std::size_t crc_length = 4;

constexpr std::int32_t flag_movie = 1;
constexpr std::int32_t flag_carried = 2;
constexpr std::int32_t known_pause_bits =
    kernel::pause_user | kernel::pause_dialog | kernel::pause_child_inactive | kernel::pause_application_inactive;

constexpr int last_toolbox_page = 12;
// Pane sizes and scroll positions in pixels: far beyond any screen, and far
// enough from the int range that the layout's sums cannot overflow.
constexpr int most_pane_pixels = 100000;
// Each quantity's unit is one of three; the first seven units are shown.
constexpr int last_unit_choice = 2;
constexpr std::size_t displayed_units = 7;
constexpr int max_decimals_normal = 8;
constexpr int max_decimals_concentration = 10;

// An object reference is at least its tag.
constexpr std::size_t reference_bytes = 4;

// What the objects being read take their document and scene from.
class LoadingScope {
public:
    LoadingScope(kernel::UiHooks& document, kernel::VariableThings& scene)
        : document_(kernel::loading_document), scene_(kernel::loading_scene)
    {
        kernel::loading_document = &document;
        kernel::loading_scene = &scene;
    }
    ~LoadingScope()
    {
        kernel::loading_document = document_;
        kernel::loading_scene = scene_;
    }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;

private:
    kernel::UiHooks* document_;
    kernel::BodyScene* scene_;
};

void write_pair(platform::ArchiveWriter& out, const PanePair& pair)
{
    out.write_i32(pair.first);
    out.write_i32(pair.second);
}

void check_range(platform::ArchiveReader& in, int value, int low, int high, const char* what)
{
    if (value < low || value > high)
        in.fail(std::string(what) + " is out of range");
}

PanePair read_pair(platform::ArchiveReader& in, const char* what)
{
    PanePair pair;
    pair.first = in.read_i32();
    pair.second = in.read_i32();
    check_range(in, pair.first, 0, most_pane_pixels, what);
    check_range(in, pair.second, 0, most_pane_pixels, what);
    return pair;
}

// A word that is 0 or 1.
int read_switch(platform::ArchiveReader& in, const char* what)
{
    const int value = in.read_i32();
    check_range(in, value, 0, 1, what);
    return value;
}

void write_bytes(platform::ArchiveWriter& out, const std::vector<std::byte>& bytes)
{
    out.write_bytes(bytes);
}

std::vector<std::byte> read_block(platform::ArchiveReader& in, std::int32_t length)
{
    if (length < 0 || static_cast<std::size_t>(length) > in.remaining())
        in.fail("A movie block is longer than the file");
    std::vector<std::byte> block(static_cast<std::size_t>(length));
    in.read_bytes(block);
    return block;
}

// A reference the document does not fill yet: it must be null.
void read_null_reference(platform::ArchiveReader& in, const char* what)
{
    if (in.read_object_of(platform::Persistent::class_info))
        in.fail(std::string("The document names ") + what);
}

}  // namespace

std::vector<std::byte> CEzoDoc::Serialize()
{
    platform::ArchiveWriter out;
    out.write_bytes(std::as_bytes(std::span(file_magic, magic_length)));
    out.write_u32(format_version);
    out.write_i32((has_movie_ ? flag_movie : 0) | (header_bit1 ? flag_carried : 0));
    out.write_i32(options.movie_layout);
    if (has_movie_) {
        out.write_i32(static_cast<std::int32_t>(start_snapshot.size()));
        out.write_i32(static_cast<std::int32_t>(end_snapshot.size()));
        write_bytes(out, start_snapshot);
        write_bytes(out, end_snapshot);
        out.write_count(movie.messages.size());
        for (const auto& message : movie.messages)
            out.write_object(message.get());
    } else {
        serialize_body(out);
    }
    std::vector<std::byte> file = out.bytes();
    platform::append_crc32(file);
    return file;
}

void CEzoDoc::Serialize(std::span<const std::byte> file)
{
    if (file.size() < magic_length + 4 + crc_length)
        throw platform::ArchiveError("The file is not a Quorvel document.");
    if (std::memcmp(file.data(), file_magic, magic_length) != 0)
        throw platform::ArchiveError("The file is not a Quorvel document.");
    const auto checked = platform::bytes_before_crc32(file);
    if (!checked)
        throw platform::ArchiveError("The file is damaged.");
    const std::span<const std::byte> content = *checked;

    platform::ArchiveReader in(content.subspan(magic_length));
    if (in.read_u32() != format_version)
        in.fail("The document is of another format version");
    const std::int32_t header = in.read_i32();
    const std::int32_t layout = in.read_i32();
    if (header & flag_movie) {
        const std::int32_t start_length = in.read_i32();
        const std::int32_t end_length = in.read_i32();
        read_movie_form(in, start_length, end_length);
    } else {
        serialize_body(in);
        has_movie_ = 0;
    }
    if (!in.at_end())
        in.fail("The document goes on after its end");
    in.require_all_taken();
    header_bit1 = (header & flag_carried) ? 1 : 0;
    options.movie_layout = layout;
}

void CEzoDoc::read_movie_form(platform::ArchiveReader& in, std::int32_t start_length, std::int32_t end_length)
{
    std::vector<std::byte> start = read_block(in, start_length);
    std::vector<std::byte> end = read_block(in, end_length);
    std::vector<std::unique_ptr<CMessage>> read_messages(in.read_count(reference_bytes));
    // A movie records input events and annotations, nothing else: playing
    // takes every other message for an event.
    for (auto& message : read_messages) {
        if (!(message = in.take_object<CMessage>()))
            in.fail("An empty entry in the movie's messages");
        if (message->give_kind() != CMessage::event_kind && message->give_kind() != CMessage::annotation_kind)
            in.fail("A movie message that is neither an event nor an annotation");
    }
    if (options.annotation_index < -1 ||
        options.annotation_index >= static_cast<int>(read_messages.size()))
        options.annotation_index = -1;
    // A movie opens on an empty laboratory, as a new document does; its start
    // is applied when it plays.
    reset_new_document_options();
    make_empty_laboratory();
    start_snapshot = std::move(start);
    end_snapshot = std::move(end);
    movie.clear_messages();
    movie.messages = std::move(read_messages);
    has_movie_ = 1;
}

void CEzoDoc::serialize_body(platform::ArchiveWriter& out)
{
    const kernel::DocumentFlags& f = flags();
    const DocumentOptions& o = options;
    write_pair(out, panes.resource_view_size);
    write_pair(out, panes.resource_view_scroll);
    write_pair(out, panes.lab_view_size);
    write_pair(out, panes.lab_view_scroll);
    write_pair(out, panes.graph_view_size);
    out.write_i32(f.toolbox_page);
    for (const int choice : o.group_choice)
        out.write_i32(choice);
    out.write_object(scheduler_.get());
    out.write_i32(o.bubbles_formulae);
    for (const int word : {o.option_a, o.option_b, o.formula_ionic, o.formula_verbose, o.vessel_marked,
                           o.follow_marked_vessel, o.show_background})
        out.write_i32(word);
    out.write_object(f.marked_vessel);
    out.write_i32(f.tap_running);
    out.write_object(probe_manager_.get());
    for (const int word : {o.show_information, o.show_physical_properties, f.order_by_moles, o.decimals_normal,
                           o.decimals_concentration, o.solids_display, o.dissolved_display, o.liquids_display,
                           o.gases_display})
        out.write_i32(word);
    out.write_object(nullptr);
    out.write_object(nullptr);
    options.salt_bridge_present = apparatus::holds_salt_bridge(*scene_) ? 1 : 0;
    out.write_i32(o.salt_bridge_present);
    out.write_i32(o.formula_symbolic);
    out.write_i32(o.option_c);
    out.write_i32((f.show_verification ? 1 : 0) | (o.text_editing ? 2 : 0) | (o.magnified ? 4 : 0));
    out.write_i32(o.magnified);
    for (const int unit : o.units)
        out.write_i32(unit);
    scene_->restore_wait_cursor();
    scene_->store(out);
    out.write_i32(f.pause_mask);
    graph_settings_->store(out);
    for (std::size_t i = 0; i < displayed_units; ++i)
        out.write_i32(o.units[i]);
    out.write_i16(static_cast<std::int16_t>(o.magnified));
    out.write_i32(o.annotation_index);
}

void CEzoDoc::serialize_body(platform::ArchiveReader& in)
{
    kernel::process_after_load.clear();
    const LoadingScope scope(*this, *scene_);
    clamped_bodies.clear();

    PaneLayout p;
    p.resource_view_size = read_pair(in, "The toolbox's size");
    p.resource_view_scroll = read_pair(in, "The toolbox's scroll position");
    p.lab_view_size = read_pair(in, "The laboratory's size");
    p.lab_view_scroll = read_pair(in, "The laboratory's scroll position");
    p.graph_view_size = read_pair(in, "The graph's size");
    const int toolbox_page = in.read_i32();
    check_range(in, toolbox_page, 0, last_toolbox_page, "The toolbox page");
    DocumentOptions o = options;
    for (int& choice : o.group_choice)
        if ((choice = in.read_i32()) < -1)
            in.fail("A toolbox list's choice is out of range");
    std::unique_ptr<kernel::Scheduler> scheduler = in.take_object<kernel::Scheduler>();
    if (!scheduler)
        in.fail("The document has no Scheduler");
    // The scene's bodies queue their steps on the Scheduler as they are read.
    if (scheduler_)
        scheduler_->destroy_queues();
    scheduler_ = std::move(scheduler);
    o.bubbles_formulae = in.read_i32();
    for (int* word : {&o.option_a, &o.option_b, &o.formula_ionic, &o.formula_verbose, &o.vessel_marked,
                      &o.follow_marked_vessel, &o.show_background})
        *word = in.read_i32();
    kernel::RigidBody* marked = in.read_object<kernel::RigidBody>();
    const int tap = read_switch(in, "The tap's word");
    // Taken by the document once the whole body is read; a document without
    // one starts with a fresh manager.
    std::unique_ptr<apparatus::ProbeManager> probes = in.take_object<apparatus::ProbeManager>();
    int order_by_moles = 0;
    for (int* word : {&o.show_information, &o.show_physical_properties, &order_by_moles, &o.decimals_normal,
                      &o.decimals_concentration, &o.solids_display, &o.dissolved_display, &o.liquids_display,
                      &o.gases_display})
        *word = in.read_i32();
    check_range(in, o.decimals_normal, 0, max_decimals_normal, "The number of decimals");
    check_range(in, o.decimals_concentration, 0, max_decimals_concentration,
                "The number of decimals of concentrations");
    read_null_reference(in, "a cell");
    read_null_reference(in, "a cell");
    // Whether a bridge stands is taken from the bodies read below.
    in.read_i32();
    o.formula_symbolic = in.read_i32();
    o.option_c = in.read_i32();
    const int packed = in.read_i32();
    o.text_editing = (packed & 2) ? 1 : 0;
    o.magnified = read_switch(in, "The magnification");
    // The eighth unit is carried, never shown.
    for (std::size_t i = 0; i < o.units.size(); ++i) {
        o.units[i] = in.read_i32();
        if (i < displayed_units)
            check_range(in, o.units[i], 0, last_unit_choice, "A unit");
    }

    scene_->load(in);
    // Files written before this was kept hold 0 beside a bridge.
    o.salt_bridge_present = apparatus::holds_salt_bridge(*scene_) ? 1 : 0;
    if (marked && scene_->body_index(*marked) < 0 && scene_->lifted().index_of(marked) < 0)
        in.fail("The marked vessel is not in the laboratory");

    const std::int32_t pause = in.read_i32();
    if (pause & ~known_pause_bits)
        in.fail("The pause state is out of range");
    GraphSettings graph;
    graph.load(in);
    for (std::size_t i = 0; i < displayed_units; ++i) {
        o.units[i] = in.read_i32();
        check_range(in, o.units[i], 0, last_unit_choice, "A unit");
    }
    o.magnified = in.read_i16();
    check_range(in, o.magnified, 0, 1, "The magnification");
    o.annotation_index = in.read_i32();
    if (o.annotation_index < -1 || o.annotation_index >= static_cast<int>(movie.messages.size()))
        in.fail("The current annotation is not in the movie");

    // All read: the document takes it.
    panes = p;
    options = o;
    options.vessel_marked = marked ? 1 : 0;
    kernel::DocumentFlags& f = flags();
    f.toolbox_page = toolbox_page;
    f.marked_vessel = marked;
    f.tap_running = tap;
    f.order_by_moles = order_by_moles;
    f.show_verification = (packed & 1) ? 1 : 0;
    // Only the user's pause belongs to the document; the other reasons are
    // the live windows', and nothing would clear a stored one.
    f.pause_mask = (pause & kernel::pause_user) | (f.pause_mask & ~kernel::pause_user);
    f.show_equations_request = 1;
    f.checkpoint_pending = 0;
    graph_settings_->take(graph);
    if (probes)
        adopt_probe_manager(std::move(probes));
    else
        make_probe_manager();
    scheduler_->cancel_action(nullptr);
    kernel::queue_process_after_load();
    if (marked)
        build_marked_frame(*marked);
    publish_equation_view();
    apply_run_state();
}

}  // namespace ui
