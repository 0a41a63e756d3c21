// Feeds arbitrary bytes to qvlab's headless scene of the embedded laboratory
// as a saved scene: the Scheduler with its queued steps, then the scene. A
// read either ends in ArchiveError, leaving the scene as it was, or gives a
// scene that ticks, saves and is torn down without a fault. The seeds are
// saved scene files; their closing CRC would turn away nearly every mutation,
// so the target reads what lies behind that check: the bytes before it.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>

#include "fuzz/fatal_abort.h"
#include "kernel/lab/lab_definition.h"
#include "kernel/image/palette_manager.h"
#include "platform/archive.h"
#include "tools/qvlab/scene_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One laboratory for the run, as the program keeps one for all documents.
    kernel::palette_manager.create_palette();
    kernel::ensure_laboratory(kernel::kernel_laboratory_hooks());
    abort_on_fatal_messages();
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
