// Feeds arbitrary bytes to the real program as a document file (options,
// panes, the laboratory and a movie), opened on a main window that is never
// shown. A document either opens, ticks and saves, or is refused with a
// message; a crash, an abort or a fatal error is a fault. The seeds are saved
// documents; their closing CRC would turn away nearly every mutation, so the
// input's last four bytes are replaced by the CRC-32 of the bytes before them.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <QApplication>

#include "fuzz/fatal_abort.h"
#include "kernel/scheduler/scheduler.h"
#include "platform/archive.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/crc32.h"
#include "platform/profile.h"
#include "ui/app/ezo_app.h"
#include "ui/app/prompts.h"
#include "ui/document/ezo_doc.h"
#include "ui/views/lab_view.h"

namespace {

constexpr std::size_t crc_bytes = 4;
constexpr int ticks_after_open = 3;

struct Program {
    platform::MemoryProfile profile;
    platform::NullAudio audio;
    platform::ManualClock clock{5000};
    ui::CEzoApp* app = nullptr;
    std::filesystem::path file;
};

Program* program = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // The program's one application and window live for the whole run.
    new QApplication(*argc, *argv);
    std::setlocale(LC_NUMERIC, "C");
    program = new Program;
    program->file = std::filesystem::temp_directory_path() / ("document-fuzz-" + std::to_string(::getpid()) + ".qvs");
    platform::set_profile(&program->profile);
    platform::set_audio_backend(&program->audio);
    platform::set_clock(&program->clock);
    ui::Prompts& p = ui::prompts();
    p.ask_save = [](const std::string&) { return ui::SaveAnswer::no; };
    p.show_message = [](const std::string&) {};
    p.choose_save_path = [](const std::string&) { return std::string(); };
    p.choose_open_path = [] { return std::string(); };
    program->app = new ui::CEzoApp;
    program->app->InitInstance({});
    abort_on_fatal_messages();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::vector<std::byte> file(reinterpret_cast<const std::byte*>(data),
                                reinterpret_cast<const std::byte*>(data) + (size > crc_bytes ? size - crc_bytes : 0));
    platform::append_crc32(file);
    {
        std::ofstream out(program->file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
    }
    ui::CEzoApp& app = *program->app;
    ui::CEzoDoc* document = app.OpenDocumentFile(program->file);
    if (!document)
        return 0;
    if (document->lab_view)
        document->lab_view->timer().stop();
    QApplication::processEvents();
    for (int i = 0; i < ticks_after_open && ui::current_document == document; ++i) {
        program->clock.advance(50);
        if (document->lab_view)
            document->lab_view->OnTimer();
        else
            document->scheduler()->tick(50);
    }
    if (ui::current_document == document) {
        try {
            (void)document->Serialize();
        } catch (const platform::ArchiveError&) {
        }
    }
    app.close_open_documents();
    return 0;
}
