#pragma once
// The application: reads the user's settings from the profile, makes the
// main window, opens the document of the command line (or a new one), keeps
// the list of open documents that lets only one be open at a time, opens the
// Start menu's examples, owns the sound switch and frees the program-wide
// objects at exit.
//
// Only one document is open at a time. Opening one reads it into a fresh
// document first; the open one is closed only after the whole file has been
// read, so a damaged file leaves it as it was.

#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QStringList>

#include "apparatus/services/lab_services.h"

class QPrinter;

namespace ui {

class CEzoDoc;
class CMainFrame;

// The user's sound switch (profile "Sound", "On"): the kernel's own, which
// every sound player reads.
extern int& sound_on;
// How many undo snapshots a document keeps (profile "Undo", "depth").
extern int undo_depth;
// The folder the program lives in, where its examples and sounds are.
extern std::filesystem::path program_directory;

// A main-window rectangle as the profile keeps it.
struct WindowRect {
    int left = 0;
    int top = 0;
    int right = 640;
    int bottom = 480;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

class CEzoApp {
public:
    // Command ids of the Start menu's six examples.
    static constexpr int first_example_id = 32873;
    static constexpr int example_count = 6;
    static constexpr int recent_file_count = 4;

    CEzoApp();
    ~CEzoApp();
    CEzoApp(const CEzoApp&) = delete;
    CEzoApp& operator=(const CEzoApp&) = delete;

    // Start-up, given the documents named on the command line; false ends the
    // program.
    bool InitInstance(const QStringList& arguments);
    void ExitInstance();
    // A document named by the shell or the command line.
    CEzoDoc* OpenDocumentFile(const std::filesystem::path& path);

    // The rectangle kept when it lies on a screen of that size, else the
    // default one.
    static WindowRect checked_window_rect(WindowRect rect, int screen_width, int screen_height);

    // The commands.
    void OnFileNew();
    void OnFileOpen();
    void OnFileSave();
    void OnFileSaveAs();
    void OnOpenRecentFile(int index);
    void OnStartExample(int id);
    void OnSound();
    void OnFilePrintSetup();

    // The one-document guard: asks about each open document's changes (the
    // example the Start menu opened goes unasked) and closes them. False when
    // the user cancelled, a save failed or a document could not be closed.
    bool close_open_documents();

    void register_document(CEzoDoc& document);
    void unregister_document(CEzoDoc& document);
    // Paints the information bar's text area white; the information bar
    // installs what it takes.
    void erase_info_bar_text();
    std::function<void()> info_bar_eraser;

    // A document closing: the application forgets and destroys it.
    void close_document(CEzoDoc& document);

    CMainFrame* main_frame() const { return main_frame_.get(); }
    // The live documents, oldest first.
    std::vector<CEzoDoc*> documents() const;
    CEzoDoc* example_document = nullptr;
    const std::vector<CEzoDoc*>& open_documents() const { return open_documents_; }
    int open_document_count() const { return static_cast<int>(open_documents_.size()); }
    const std::vector<std::string>& recent_files() const { return recent_files_; }
    // Puts a file at the head of the recent-file list and keeps the profile's
    // copy.
    void add_recent_file(const std::filesystem::path& path);

    WindowRect window_rect;

private:
    // Asks about every open document's changes without closing any.
    bool confirm_close_open_documents();
    void close_all_documents();
    // Reads the file into a fresh document; the open ones are closed only
    // when it has been read. Null (with its message shown) when it could not.
    CEzoDoc* open_into_fresh_document(const std::filesystem::path& path);
    CEzoDoc* new_document();
    void read_recent_files();
    void write_recent_files();

    // The apparatus answers the kernel and the chemistry for as long as the
    // program runs: circuits, gas exchange, tap water, the half-cells.
    apparatus::ApparatusInstallation apparatus_;
    std::unique_ptr<CMainFrame> main_frame_;
    std::vector<std::unique_ptr<CEzoDoc>> owned_documents_;
    std::vector<CEzoDoc*> open_documents_;
    std::vector<std::string> recent_files_;
    std::unique_ptr<QPrinter> printer_;
};

// The file names of the Start menu's examples, by position.
extern const std::array<const char*, CEzoApp::example_count> example_names;
// "Only one window available. ..."
extern const char* const only_one_window_text;

}  // namespace ui
