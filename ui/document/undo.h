#pragma once
// The undo table: whole snapshots of the document body, each under the number
// of the checkpoint that took it. A checkpoint stores the state before an
// action under the next number; after an undo the state shown is the one
// numbered current_seq + 1, so Redo brings back current_seq + 2, and a new
// checkpoint after some undos forgets every snapshot above current_seq.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace ui {

class UndoTable {
public:
    // The table's places; a deeper profile setting is taken as this.
    static constexpr int max_depth = 50;

    using Snapshot = std::shared_ptr<const std::vector<std::byte>>;
    struct Entry {
        std::int32_t seq;
        Snapshot bytes;
    };

    // The depth the profile asks for, within the table's places; 0 keeps
    // nothing.
    static int depth_from(int profile_depth);

    // Keeps a snapshot under the next number: drops the redo branch, then the
    // oldest when the table is full at depth.
    void push(Snapshot bytes, int depth);
    bool can_undo() const;
    bool can_redo() const;
    // Whether nothing has been undone since the last checkpoint.
    bool at_newest() const;
    // The snapshot of that number, or none.
    Snapshot find(std::int32_t seq) const;

    const std::vector<Entry>& entries() const { return entries_; }
    std::int32_t current_seq = -1;

private:
    std::vector<Entry> entries_;
};

}  // namespace ui
