// Feeds arbitrary bytes to qvlab's headless scene of the embedded laboratory
// as a saved scene: the Scheduler with its queued steps, then the scene. A
// read either ends in ArchiveError, leaving the scene as it was, or gives a
// scene that ticks, saves and is torn down without a fault. The seeds are
// saved scene files; their closing CRC would turn away nearly every mutation,
// so the target reads what lies behind that check: the bytes before it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <filesystem>
#include <span>

#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_manager.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "tools/qvlab/scene_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One laboratory for the run, as the program keeps one for all documents.
    kernel::palette_manager.create_palette();
    kernel::ensure_laboratory(kernel::kernel_laboratory_hooks());
    // A document that ends the program is as much a fault as a crash: abort,
    // so that the input is kept.
    platform::set_message_handler([](platform::MessageKind kind, const std::string& message) {
        if (kind == platform::MessageKind::Fatal) {
            std::fprintf(stderr, "fatal error: %s\n", message.c_str());
            std::abort();
        }
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    qvlab::SceneSession session;
    try {
        constexpr std::size_t crc_bytes = 4;
        session.load(std::as_bytes(std::span(data, size > crc_bytes ? size - crc_bytes : 0)));
        session.tick(50);
        platform::ArchiveWriter out;
        session.store(out);
    } catch (const platform::ArchiveError&) {
    }
    return 0;
}
