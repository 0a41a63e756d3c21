#include "ui/document/ezo_doc.h"

#include <exception>
#include <fstream>
#include <ios>
#include <iterator>
#include <new>

#include "apparatus/measuring/probe_manager.h"
#include "apparatus/services/lab_services.h"
#include "kernel/bodies/rigid_body.h"
#include "kernel/image/palette_manager.h"
#include "kernel/image/rich_text.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/messages.h"
#include "platform/paths.h"
#include "ui/app/ezo_app.h"
#include "ui/app/main_frame.h"
#include "ui/app/prompts.h"
#include "ui/commands/command_hosts.h"
#include "ui/document/movie_message.h"
#include "ui/frames/splitter_frame.h"
#include "ui/graph/scope_control.h"
#include "ui/movies/movie_hook.h"
#include "ui/toolbox/drop_down_list.h"
#include "ui/toolbox/reagent_group.h"
#include "ui/views/lab_view.h"

namespace ui {

CEzoDoc* current_document = nullptr;

namespace {

// The kernel's slots and the user interface's own pictures.
chemistry::LaboratoryHooks ui_laboratory_hooks()
{
    // The apparatus's pictures load with the laboratory, as in qvlab.
    chemistry::LaboratoryHooks hooks = apparatus::apparatus_laboratory_hooks();
    hooks.on(chemistry::StartUp::drop_down_list_bitmaps, DropDownList::load_bitmaps);
    hooks.on(chemistry::TearDown::drop_down_list_bitmaps, DropDownList::free_bitmaps);
    return hooks;
}

std::vector<std::byte> read_whole_file(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw platform::ArchiveError("The file cannot be opened.");
    // The stream buffer reports a failed read (a folder, a disk error) by
    // throwing, not through the stream's state.
    std::vector<char> chars;
    try {
        chars.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        throw platform::ArchiveError("The file cannot be read.");
    }
    if (in.bad())
        throw platform::ArchiveError("The file cannot be read.");
    std::vector<std::byte> bytes(chars.size());
    for (std::size_t i = 0; i < chars.size(); ++i)
        bytes[i] = static_cast<std::byte>(chars[i]);
    return bytes;
}

}  // namespace

CEzoDoc::CEzoDoc(CEzoApp& app, bool shown)
    : app_(app),
      shown_(shown),
      graph_settings_(std::make_unique<CScopeControl>()),
      probes_(app, *this),
      movie_hook_(std::make_unique<MovieHook>(*this))
{
    graph_settings_->document = this;
    // The shared palette starts afresh only when no other document's bodies
    // hold colours in it: a document being read while another is open must
    // not take the open one's colours away.
    if (shown_ && app_.open_document_count() == 0)
        kernel::palette_manager.create_palette();
    if (shown_)
        app_.erase_info_bar_text();
    current_document = this;
    // A new experiment starts with the toolbox's own amounts, not the last
    // document's.
    for (ReagentGroup* group : reagent_groups())
        group->current_value = group->give_default_value();
}

CEzoDoc::~CEzoDoc()
{
    movie_hook_.reset();
    // The frame and its panes go first: nothing of theirs may outlive the
    // document they show.
    delete splitter_frame;
    flags().pause_mask = 0;
    if (current_document == this)
        current_document = nullptr;
    disable_readout('B');
    lab_view = nullptr;
    retire_laboratory();
    movie.clear_messages();
    app_.unregister_document(*this);
    liveness = 0;
}

void CEzoDoc::retire_laboratory()
{
    if (scene_) {
        if (kernel::IndexedImage* screen = scene_->give_screen()) {
            if (scene_->selection_frame)
                scene_->selection_frame->hide(*screen);
            if (scene_->marked_frame)
                scene_->marked_frame->hide(*screen);
        }
        scene_->selection_frame.reset();
        scene_->marked_frame.reset();
    }
    if (scheduler_)
        scheduler_->destroy_queues();
    scheduler_.reset();
    if (scene_)
        scene_->destroy_all();
    scene_.reset();
}

void CEzoDoc::make_scene()
{
    if (scene_)
        scene_->destroy_all();
    scene_ = std::make_unique<kernel::VariableThings>();
    scene_->initialise(this, false);
}

void CEzoDoc::make_probe_manager()
{
    auto manager = std::make_unique<apparatus::ProbeManager>();
    manager->readouts = shown_ ? &probes_ : nullptr;
    manager->init();
    adopt_probe_manager(std::move(manager));
}

void CEzoDoc::adopt_probe_manager(std::unique_ptr<apparatus::ProbeManager> manager)
{
    probe_manager_ = std::move(manager);
    probe_manager_->link_probes();
    // The status bar shows the window's document only.
    probe_manager_->readouts = shown_ ? &probes_ : nullptr;
    probe_manager_->graph = dynamic_cast<apparatus::ProbeGraph*>(graph_settings_->graph);
    probe_manager_->refresh_readouts();
    probe_manager_->refresh_graph(true, true, true);
}

void CEzoDoc::sample_probes()
{
    if (probe_manager_)
        probe_manager_->sample_tick();
}

void CEzoDoc::log_reading(char, const kernel::ProbeReading& reading)
{
    if (probe_manager_)
        probe_manager_->log_reading({reading.temperature, reading.ph, reading.redox_potential, reading.conductivity,
                                     reading.volume, reading.mass, reading.density});
}

void CEzoDoc::make_empty_laboratory()
{
    kernel::ensure_laboratory(ui_laboratory_hooks());
    if (scheduler_)
        scheduler_->destroy_queues();
    if (scene_)
        scene_->destroy_all();
    scene_.reset();
    scheduler_ = std::make_unique<kernel::Scheduler>(this);
    make_scene();
    make_probe_manager();
    panes.resource_view_scroll = {0, 0};
    panes.lab_view_scroll = {0, 1111};
    kernel::DocumentFlags& f = flags();
    f.checkpoint_pending = 0;
    f.marked_vessel = nullptr;
    f.toolbox_page = 10;
    f.show_equations_request = 1;
    options.salt_bridge_present = 0;
    current_document = this;
}

void CEzoDoc::clear_laboratory()
{
    current_document = this;
    flags().marked_vessel = nullptr;
    options.vessel_marked = 0;
    retire_laboratory();
    clamped_bodies.clear();
    scheduler_ = std::make_unique<kernel::Scheduler>(this);
    make_scene();
    make_probe_manager();
    apply_run_state();
    request_full_redraw();
}

void CEzoDoc::show_toolbox_page(int page, bool default_choice)
{
    if (toolbox)
        toolbox->show_page(page, default_choice);
}

void CEzoDoc::reset_new_document_options()
{
    flags().force_advance = 0;
    options.option_b = 0;
    options.formula_ionic = 0;
    options.formula_symbolic = 0;
    options.formula_verbose = 1;
    options.vessel_marked = 0;
    options.option_a = 1;
    options.follow_marked_vessel = 1;
    restoring = 0;
    publish_equation_view();
}

bool CEzoDoc::OnNewDocument()
{
    DeleteContents();
    app_.erase_info_bar_text();
    reset_new_document_options();
    make_empty_laboratory();
    title_ = "Untitled";
    path_.clear();
    SetModifiedFlag(false);
    app_.register_document(*this);
    return true;
}

bool CEzoDoc::OnOpenDocument(const std::filesystem::path& path)
{
    app_.erase_info_bar_text();
    flags().force_advance = 0;
    restoring = 1;
    kernel::ensure_laboratory(ui_laboratory_hooks());
    make_scene();
    std::optional<std::string> error;
    try {
        error = read_document(read_whole_file(path));
    } catch (const platform::ArchiveError& unread) {
        error = unread.what();
    }
    restoring = 0;
    if (error) {
        prompts().show_message("Cannot open \"" + path.filename().string() + "\": " + *error);
        return false;
    }
    kernel::DocumentFlags& f = flags();
    f.checkpoint_pending = 0;
    f.show_equations_request = 1;
    if (has_movie_)
        f.auto_play_pending = 1;
    current_document = this;
    set_path_name(path);
    SetModifiedFlag(false);
    app_.register_document(*this);
    panes.lab_view_scroll = scroll_after_read;
    return true;
}

std::optional<std::string> CEzoDoc::read_document(std::span<const std::byte> file)
{
    // Whatever the read raises is a document that cannot be opened: a
    // damaged value, a box or count too large for memory.
    try {
        DeleteContents();
        Serialize(file);
        return std::nullopt;
    } catch (const platform::ArchiveError& error) {
        return error.what();
    } catch (const std::bad_alloc&) {
        return "There is not enough memory to read it.";
    } catch (const platform::FatalError&) {
        // The program's own fault, never the file's: tests see it raised.
        throw;
    } catch (const std::exception& error) {
        return error.what();
    }
}

std::optional<std::string> CEzoDoc::read_back(std::span<const std::byte> file) const
{
    CEzoDoc* const reading = current_document;
    std::optional<std::string> error;
    {
        CEzoDoc check(app_, false);
        check.restoring = 1;
        check.make_scene();
        error = check.read_document(file);
    }
    current_document = reading;
    return error;
}

bool CEzoDoc::OnSaveDocument(const std::filesystem::path& path)
{
    capture_view_sizes();
    const auto refuse = [&path](const std::string& why) {
        prompts().show_message("Cannot save \"" + path.filename().string() + "\": " + why +
                               " The document is not saved.");
        return false;
    };
    std::vector<std::byte> file;
    try {
        file = Serialize();
    } catch (const platform::ArchiveError& error) {
        return refuse(std::string(error.what()) + ".");
    }
    // A document on disk always opens: bytes that would not are never
    // written, and the file there stays as it was.
    if (const std::optional<std::string> error = read_back(file))
        return refuse("it would not open again (" + *error + ").");
    if (!platform::write_file_atomically(path, file.data(), file.size()))
        return refuse("the file could not be written.");
    SetModifiedFlag(false);
    if (app_.example_document == this)
        app_.example_document = nullptr;
    return true;
}

bool CEzoDoc::SaveModified()
{
    if (!IsModified())
        return true;
    // The laboratory stands still under the question, so that what "Yes"
    // saves is what the user saw when asked.
    QTimer* timer = lab_view ? &lab_view->timer() : nullptr;
    const bool was_running = timer && timer->isActive();
    if (was_running)
        timer->stop();
    bool may_go = false;
    switch (prompts().ask_save(title_)) {
    case SaveAnswer::yes:
        may_go = DoFileSave();
        break;
    case SaveAnswer::no:
        may_go = true;
        break;
    case SaveAnswer::cancel:
        break;
    }
    if (was_running && lab_view)
        lab_view->timer().start(LabView::timer_period_ms);
    return may_go;
}

bool CEzoDoc::DoFileSave()
{
    return DoSave(path_.empty());
}

bool CEzoDoc::DoSave(bool ask_path)
{
    std::filesystem::path target = path_;
    if (ask_path) {
        const std::string chosen = prompts().choose_save_path(path_.empty() ? title_ + ".qvs" : path_.string());
        if (chosen.empty())
            return false;
        target = chosen;
        if (!target.has_extension())
            target += ".qvs";
    }
    if (!OnSaveDocument(target))
        return false;
    set_path_name(target);
    app_.add_recent_file(target);
    return true;
}

void CEzoDoc::DeleteContents()
{
    // A playback whose hook is gone could never end, and would keep Undo
    // off for good.
    movie_hook_->remove();
    recording_movie = 0;
    playing_movie = 0;
    movie.clear_messages();
}

void CEzoDoc::OnCloseDocument()
{
    if (app_.example_document == this)
        app_.example_document = nullptr;
    app_.erase_info_bar_text();
    app_.close_document(*this);
}

void CEzoDoc::set_path_name(const std::filesystem::path& path)
{
    path_ = path;
    title_ = path.filename().string();
    show_title();
}

void CEzoDoc::SetModifiedFlag(bool flag)
{
    modified = flag;
    show_title();
}

void CEzoDoc::show_title() const
{
    if (CMainFrame* frame = app_.main_frame(); frame && shown_)
        frame->show_title(*this);
}

void CEzoDoc::capture_view_sizes()
{
    // The panes as the frame shows them; a low graph pane is stored as
    // hidden.
    if (splitter_frame)
        splitter_frame->report_pane_sizes(panes);
    if (panes.graph_view_size.second < min_graph_height)
        panes.graph_view_size.second = 0;
}

void CEzoDoc::publish_equation_view()
{
    using kernel::EquationView;
    kernel::DocumentFlags& f = flags();
    if (options.formula_verbose)
        f.equation_view = EquationView::verbose;
    else if (options.formula_symbolic)
        f.equation_view = EquationView::symbolic;
    else
        f.equation_view = EquationView::ionic;
}

std::unique_ptr<kernel::RichText> CEzoDoc::make_rich_text(std::string_view text) const
{
    return std::make_unique<kernel::RichText>(text);
}

void CEzoDoc::add_clamped(kernel::RigidBody& body)
{
    clamped_bodies.insert(clamped_bodies.begin(), &body);
}

void CEzoDoc::remove_clamped(kernel::RigidBody& body)
{
    std::erase(clamped_bodies, &body);
}

kernel::SceneBodies* CEzoDoc::scene_bodies()
{
    return scene_.get();
}

bool CEzoDoc::is_current_document() const
{
    return current_document == this;
}

}  // namespace ui
