#pragma once
// The headless scene of qvlab: a scene of the laboratory definition with its
// bench and its document's Scheduler, on hooks that answer for a document
// without a view.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "kernel/scheduler.h"
#include "kernel/ui_hooks.h"
#include "kernel/variable_things.h"

namespace qvlab {

class SceneSession {
public:
    // Needs the laboratory built with the kernel's hooks (kernel::ensure_laboratory).
    SceneSession();
    ~SceneSession();
    SceneSession(const SceneSession&) = delete;
    SceneSession& operator=(const SceneSession&) = delete;

    // A clone of the prototype of that name, placed with its template origin
    // at (x, y) turned by angle (sixteenths of a degree); it falls from there.
    // False when the laboratory has no such prototype.
    bool place(std::string_view name, int x, int y, int angle);
    // One tick of the document's Scheduler with `ms` elapsed clock milliseconds.
    void tick(int ms);
    // The scene's archive, written beside the target and renamed into place;
    // ArchiveError when it cannot be written.
    void save(const std::filesystem::path& file) const;
    // ArchiveError for a file that cannot be read or is no scene; the scene is
    // then as it was.
    void load(const std::filesystem::path& file);
    // A JSON object a line, without the line breaks, for every placed body in
    // the scene's order (the bench first).
    std::vector<std::string> body_reports() const;

    kernel::VariableThings& scene() { return scene_; }
    kernel::Scheduler& scheduler() { return scheduler_; }

private:
    struct Hooks : kernel::NullUiHooks {
        kernel::VariableThings* scene() override { return the_scene; }
        kernel::SceneBodies* scene_bodies() override { return the_scene; }
        kernel::Scheduler* scheduler() override { return the_scheduler; }
        kernel::VariableThings* the_scene = nullptr;
        kernel::Scheduler* the_scheduler = nullptr;
    };

    Hooks hooks_;
    kernel::Scheduler scheduler_{&hooks_};
    kernel::VariableThings scene_;
};

}  // namespace qvlab
