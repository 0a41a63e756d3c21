// Feeds arbitrary bytes to a fresh scene of the embedded laboratory as its
// archive. A read either ends in ArchiveError, leaving the scene as it was, or
// gives a scene that ticks, stores and is torn down without a fault.

#include <cstddef>
#include <cstdint>
#include <span>

#include "chemistry/laboratory.h"
#include "kernel/lab_definition.h"
#include "kernel/palette_manager.h"
#include "kernel/scheduler.h"
#include "kernel/ui_hooks.h"
#include "kernel/variable_things.h"
#include "platform/archive.h"

namespace {

struct FuzzDocument : kernel::NullUiHooks {
    kernel::VariableThings* scene() override { return the_scene; }
    kernel::SceneBodies* scene_bodies() override { return the_scene; }
    kernel::Scheduler* scheduler() override { return the_scheduler; }
    kernel::VariableThings* the_scene = nullptr;
    kernel::Scheduler* the_scheduler = nullptr;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // One laboratory for the run, as the program keeps one for all documents.
    kernel::palette_manager.create_palette();
    kernel::ensure_laboratory(kernel::kernel_laboratory_hooks());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzDocument document;
    kernel::Scheduler scheduler(&document);
    kernel::VariableThings scene;
    document.the_scene = &scene;
    document.the_scheduler = &scheduler;
    scene.initialise(&document, false);
    try {
        platform::ArchiveReader in(std::as_bytes(std::span(data, size)));
        scene.load(in);
        scheduler.tick(50);
        platform::ArchiveWriter out;
        scene.store(out);
    } catch (const platform::ArchiveError&) {
    }
    scheduler.destroy_queues();
    scene.destroy_all();
    return 0;
}
