#include "ui/app/ezo_app.h"

#include <algorithm>
#include <string>

#include <QGuiApplication>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QScreen>

#include "chemistry/database/laboratory.h"
#include "chemistry/reactions/reaction_index.h"
#include "kernel/bodies/sound.h"
#include "kernel/scene/variable_things.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "ui/app/main_frame.h"
#include "ui/app/prompts.h"
#include "ui/document/ezo_doc.h"
#include "ui/frames/splitter_frame.h"

namespace ui {

int& sound_on = kernel::sound_enabled;
int undo_depth = 10;
std::filesystem::path program_directory;

const std::array<const char*, CEzoApp::example_count> example_names = {
    "1 - Introduction.qvs",       "2 - Adding Chemicals.qvs", "3 - Adding Apparatus.qvs",
    "4 - Boiling Water.qvs",      "5 - Chemical Changes.qvs", "6 - Energy In and Out.qvs"};
const char* const only_one_window_text =
    "Only one window available. You must close the window before you open another one";

namespace {

constexpr const char* recent_section = "Recent File List";

std::string recent_key(std::size_t index)
{
    return "File" + std::to_string(index + 1);
}

}  // namespace

CEzoApp::CEzoApp() = default;

CEzoApp::~CEzoApp()
{
    example_document = nullptr;
    owned_documents_.clear();
}

bool CEzoApp::InitInstance(const QStringList& arguments)
{
    read_recent_files();
    const platform::Profile& profile = platform::profile();
    window_rect = {profile.read_int("WindowSize", "left", 0), profile.read_int("WindowSize", "top", 0),
                   profile.read_int("WindowSize", "right", 640), profile.read_int("WindowSize", "bottom", 480)};
    undo_depth = profile.read_int("Undo", "depth", 10);
    sound_on = profile.read_int("Sound", "On", 1);

    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 640, 480);
    window_rect = checked_window_rect(window_rect, area.width(), area.height());

    main_frame_ = std::make_unique<CMainFrame>(*this);
    main_frame_->setGeometry(window_rect.left, window_rect.top, window_rect.right - window_rect.left,
                             window_rect.bottom - window_rect.top);

    // A document that cannot be opened has said why; a new one takes its place.
    if (arguments.isEmpty() || !OpenDocumentFile(arguments.front().toStdString()))
        OnFileNew();
    main_frame_->show();

    program_directory = platform::program_folder();
    return true;
}

void CEzoApp::ExitInstance()
{
    example_document = nullptr;
    owned_documents_.clear();
    open_documents_.clear();
    main_frame_.reset();
    chemistry::reaction_index.clear();
    delete chemistry::the_laboratory;
}

WindowRect CEzoApp::checked_window_rect(WindowRect rect, int screen_width, int screen_height)
{
    // A rectangle must overlap the screen: one wholly to its left or above it
    // could never be reached.
    const bool on_screen = rect.left < screen_width && rect.top < screen_height && rect.right >= rect.left &&
                           rect.bottom >= rect.top && rect.right > 0 && rect.bottom > 0;
    return on_screen ? rect : WindowRect{};
}

CEzoDoc* CEzoApp::OpenDocumentFile(const std::filesystem::path& path)
{
    if (!confirm_close_open_documents())
        return nullptr;
    return open_into_fresh_document(path);
}

void CEzoApp::OnFileNew()
{
    if (!confirm_close_open_documents())
        return;
    close_all_documents();
    if (!open_documents_.empty()) {
        prompts().show_message(only_one_window_text);
        return;
    }
    new_document();
}

void CEzoApp::OnFileOpen()
{
    if (!confirm_close_open_documents())
        return;
    const std::string path = prompts().choose_open_path();
    if (!path.empty())
        open_into_fresh_document(path);
}

void CEzoApp::OnFileSave()
{
    if (current_document)
        current_document->DoFileSave();
}

void CEzoApp::OnFileSaveAs()
{
    if (current_document)
        current_document->DoSave(true);
}

void CEzoApp::OnOpenRecentFile(int index)
{
    if (index < 0 || index >= static_cast<int>(recent_files_.size()))
        return;
    const std::string path = recent_files_[static_cast<std::size_t>(index)];
    if (!confirm_close_open_documents())
        return;
    if (!open_into_fresh_document(path)) {
        recent_files_.erase(recent_files_.begin() + index);
        write_recent_files();
    }
}

void CEzoApp::OnStartExample(int id)
{
    const int index = id - first_example_id;
    if (index < 0 || index >= example_count)
        return;
    if (!confirm_close_open_documents())
        return;
    const std::filesystem::path path =
        program_directory / "Quickstart" / example_names[static_cast<std::size_t>(index)];
    if (CEzoDoc* document = open_into_fresh_document(path))
        example_document = document;
}

void CEzoApp::OnSound()
{
    sound_on = sound_on ? 0 : 1;
    platform::profile().write_int("Sound", "On", sound_on);
    for (CEzoDoc* document : documents())
        if (kernel::VariableThings* scene = document->scene())
            if (kernel::SoundPlayer* player = scene->give_sound_player())
                player->apply_sound_option();
    if (main_frame_)
        main_frame_->sound_action()->setChecked(sound_on != 0);
}

void CEzoApp::OnFilePrintSetup()
{
    if (!printer_)
        printer_ = std::make_unique<QPrinter>();
    QPageSetupDialog dialog(printer_.get(), main_frame_.get());
    dialog.exec();
}

bool CEzoApp::confirm_close_open_documents()
{
    // Only the example the Start menu opened goes without asking: a user's
    // own document may well have a title that begins with a digit.
    for (CEzoDoc* document : open_documents_) {
        if (!document->alive()) {
            prompts().show_message(only_one_window_text);
            return false;
        }
        if (document != example_document && !document->SaveModified())
            return false;
    }
    return true;
}

void CEzoApp::close_all_documents()
{
    while (!open_documents_.empty()) {
        CEzoDoc* document = open_documents_.front();
        if (!document->alive())
            return;
        document->OnCloseDocument();
    }
}

bool CEzoApp::close_open_documents()
{
    if (!confirm_close_open_documents())
        return false;
    close_all_documents();
    return open_documents_.empty();
}

CEzoDoc* CEzoApp::open_into_fresh_document(const std::filesystem::path& path)
{
    CEzoDoc* previous = current_document;
    auto fresh = std::make_unique<CEzoDoc>(*this);
    if (!fresh->OnOpenDocument(path)) {
        fresh.reset();
        current_document = previous;
        return nullptr;
    }
    CEzoDoc* document = fresh.get();
    owned_documents_.push_back(std::move(fresh));
    std::vector<CEzoDoc*> others;
    std::ranges::copy_if(open_documents_, std::back_inserter(others), [document](CEzoDoc* d) { return d != document; });
    for (CEzoDoc* other : others)
        other->OnCloseDocument();
    current_document = document;
    if (main_frame_) {
        main_frame_->show_document(*document);
        // A document read opens with its toolbox column and without a graph,
        // whatever window it was saved from; the graph shows again when it
        // is asked for.
        document->splitter_frame->set_pane_sizes(document->panes.resource_view_size.first,
                                                 C3WaySplitterFrame::whole_height);
    }
    add_recent_file(path);
    return document;
}

CEzoDoc* CEzoApp::new_document()
{
    owned_documents_.push_back(std::make_unique<CEzoDoc>(*this));
    CEzoDoc* document = owned_documents_.back().get();
    document->OnNewDocument();
    if (main_frame_)
        main_frame_->show_document(*document);
    return document;
}

void CEzoApp::register_document(CEzoDoc& document)
{
    open_documents_.push_back(&document);
}

void CEzoApp::unregister_document(CEzoDoc& document)
{
    const auto found = std::ranges::find(open_documents_, &document);
    if (found != open_documents_.end())
        open_documents_.erase(found);
}

void CEzoApp::erase_info_bar_text()
{
    if (info_bar_eraser)
        info_bar_eraser();
}

void CEzoApp::close_document(CEzoDoc& document)
{
    const auto found =
        std::ranges::find_if(owned_documents_, [&document](const auto& owned) { return owned.get() == &document; });
    if (found == owned_documents_.end())
        return;
    // Out of the list before it goes, so that its destructor finds nothing
    // half-removed.
    std::unique_ptr<CEzoDoc> closing = std::move(*found);
    owned_documents_.erase(found);
}

std::vector<CEzoDoc*> CEzoApp::documents() const
{
    std::vector<CEzoDoc*> all;
    for (const auto& document : owned_documents_)
        all.push_back(document.get());
    return all;
}

void CEzoApp::add_recent_file(const std::filesystem::path& path)
{
    std::error_code error;
    std::filesystem::path absolute = std::filesystem::absolute(path, error);
    const std::string entry = (error ? path : absolute).string();
    std::erase(recent_files_, entry);
    recent_files_.insert(recent_files_.begin(), entry);
    if (recent_files_.size() > static_cast<std::size_t>(recent_file_count))
        recent_files_.resize(static_cast<std::size_t>(recent_file_count));
    write_recent_files();
}

void CEzoApp::read_recent_files()
{
    recent_files_.clear();
    for (std::size_t i = 0; i < static_cast<std::size_t>(recent_file_count); ++i) {
        std::string entry = platform::profile().read_text(recent_section, recent_key(i));
        if (!entry.empty())
            recent_files_.push_back(std::move(entry));
    }
}

void CEzoApp::write_recent_files()
{
    for (std::size_t i = 0; i < static_cast<std::size_t>(recent_file_count); ++i)
        platform::profile().write_text(recent_section, recent_key(i),
                                       i < recent_files_.size() ? recent_files_[i] : std::string());
    if (main_frame_)
        main_frame_->refresh_recent_files();
}

}  // namespace ui
