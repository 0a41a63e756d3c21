#include <algorithm>
#include <new>

#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/scheduler.h"
#include "ui/app/ezo_app.h"
#include "ui/app/prompts.h"
#include "ui/document/ezo_doc.h"
#include "ui/document/undo.h"
#include "ui/frames/splitter_frame.h"
#include "ui/graph/scope_control.h"

namespace ui {

int UndoTable::depth_from(int profile_depth)
{
    return std::clamp(profile_depth, 0, max_depth);
}

void UndoTable::push(Snapshot bytes, int depth)
{
    std::erase_if(entries_, [this](const Entry& entry) { return entry.seq > current_seq; });
    if (depth < 1)
        return;
    while (static_cast<int>(entries_.size()) >= depth)
        entries_.erase(entries_.begin());
    ++current_seq;
    entries_.push_back({current_seq, std::move(bytes)});
}

bool UndoTable::can_undo() const
{
    return !entries_.empty() && current_seq >= entries_.front().seq;
}

bool UndoTable::can_redo() const
{
    return std::ranges::any_of(entries_, [this](const Entry& entry) { return entry.seq - current_seq == 2; });
}

bool UndoTable::at_newest() const
{
    return !entries_.empty() && current_seq == entries_.back().seq;
}

UndoTable::Snapshot UndoTable::find(std::int32_t seq) const
{
    const auto found = std::ranges::find(entries_, seq, &Entry::seq);
    return found == entries_.end() ? nullptr : found->bytes;
}

std::optional<std::vector<std::byte>> CEzoDoc::take_snapshot()
{
    capture_view_sizes();
    try {
        platform::ArchiveWriter out;
        out.set_capacity(snapshot_capacity);
        serialize_body(out);
        return out.bytes();
    } catch (const platform::ArchiveError&) {
    } catch (const std::bad_alloc&) {
    }
    return std::nullopt;
}

void CEzoDoc::checkpoint()
{
    const int depth = UndoTable::depth_from(undo_depth);
    if (depth > 0) {
        std::optional<std::vector<std::byte>> snapshot = take_snapshot();
        if (!snapshot)
            return;
        undo_table.push(std::make_shared<const std::vector<std::byte>>(std::move(*snapshot)), depth);
    }
    checkpoint_time = std::time(nullptr);
    SetModifiedFlag();
}

bool CEzoDoc::can_undo() const
{
    return undo_table.can_undo();
}

bool CEzoDoc::can_redo() const
{
    return undo_table.can_redo();
}

void CEzoDoc::undo()
{
    if (!can_undo())
        return;
    const UndoState before{undo_table, modified};
    if (undo_table.at_newest()) {
        // The present state is kept for Redo; without it there is no undo.
        const std::int32_t seq = undo_table.current_seq;
        checkpoint();
        if (undo_table.current_seq == seq)
            return;
        --undo_table.current_seq;
    }
    if (const UndoTable::Snapshot snapshot = undo_table.find(undo_table.current_seq)) {
        if (!restore_snapshot(*snapshot)) {
            undo_table = before.table;
            SetModifiedFlag(before.modified);
            return;
        }
        --undo_table.current_seq;
    }
    checkpoint_time = std::time(nullptr);
}

void CEzoDoc::redo()
{
    if (!can_redo())
        return;
    if (!restore_snapshot(*undo_table.find(undo_table.current_seq + 2)))
        return;
    ++undo_table.current_seq;
    checkpoint_time = std::time(nullptr);
}

bool CEzoDoc::restore_snapshot(std::span<const std::byte> snapshot)
{
    std::unique_ptr<kernel::VariableThings> old_scene = std::move(scene_);
    std::unique_ptr<kernel::Scheduler> old_scheduler = std::move(scheduler_);
    // What the body's read takes as it ends, put back should the reader then
    // find the snapshot wrong after all.
    const std::vector<kernel::RigidBody*> old_clamped = clamped_bodies;
    const kernel::DocumentFlags old_flags = flags();
    const DocumentOptions old_options = options;
    const PaneLayout old_panes = panes;
    const GraphSettings old_graph = graph_settings_->settings();
    restoring = 1;
    current_document = this;
    scene_ = std::make_unique<kernel::VariableThings>();
    scene_->initialise(this, true);
    try {
        platform::ArchiveReader in(snapshot);
        serialize_body(in);
        if (!in.at_end())
            in.fail("The snapshot goes on after its end");
        in.require_all_taken();
    } catch (const platform::ArchiveError& error) {
        retire_laboratory();
        kernel::process_after_load.clear();
        scene_ = std::move(old_scene);
        scheduler_ = std::move(old_scheduler);
        clamped_bodies = old_clamped;
        flags() = old_flags;
        options = old_options;
        panes = old_panes;
        graph_settings_->take(old_graph);
        restoring = 0;
        prompts().show_message(std::string("The laboratory cannot be restored: ") + error.what());
        return false;
    }
    retire_restored_over(std::move(old_scene), std::move(old_scheduler));
    restoring = 0;
    current_document = this;
    if (splitter_frame)
        splitter_frame->set_pane_sizes(panes.resource_view_size.first, panes.lab_view_size.second);
    show_toolbox_page(flags().toolbox_page);
    flags().show_equations_request = 1;
    request_full_redraw();
    return true;
}

void CEzoDoc::retire_restored_over(std::unique_ptr<kernel::VariableThings> scene,
                                   std::unique_ptr<kernel::Scheduler> scheduler)
{
    // The old laboratory goes with its own Scheduler in place, as the scene
    // empties the Scheduler of the document it belongs to. Its overlays go
    // with it: labels and drops with the bodies that own them, every other
    // one with the scene, so none outlives the laboratory it was drawn for.
    std::swap(scene_, scene);
    std::swap(scheduler_, scheduler);
    retire_laboratory();
    scene_ = std::move(scene);
    scheduler_ = std::move(scheduler);
}

}  // namespace ui
