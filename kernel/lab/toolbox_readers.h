#pragma once
// The laboratory definition's toolbox blocks (`=GroupCaption` reagent groups,
// `=Resources` toolbox pages) are the user interface's classes. It registers
// their readers here, as the apparatus registers its prototypes, and the
// laboratory owns what they read. Without readers (the headless tools, the
// kernel's tests) the laboratory keeps the blocks as written
// (kernel/lab/kept_statements.h).

#include <memory>
#include <vector>

namespace chemistry {
class DataFile;
}

namespace kernel {

class ToolboxBlock {
public:
    virtual ~ToolboxBlock() = default;
};

using ToolboxBlocks = std::vector<std::unique_ptr<ToolboxBlock>>;

struct ToolboxReaders {
    // Each reads its block from the line after its keyword on.
    std::unique_ptr<ToolboxBlock> (*reagent_group)(chemistry::DataFile& in) = nullptr;
    std::unique_ptr<ToolboxBlock> (*toolbox_page)(chemistry::DataFile& in) = nullptr;
    // At `EFile`, with every block read: the references between them, as
    // data-file errors of the definition.
    void (*check)(chemistry::DataFile& in, const ToolboxBlocks& groups, const ToolboxBlocks& pages) = nullptr;
};

// Returns the readers registered before; empty readers remove them.
ToolboxReaders register_toolbox_readers(ToolboxReaders readers);
const ToolboxReaders& toolbox_readers();

struct ToolboxReadersRegistration {
    explicit ToolboxReadersRegistration(ToolboxReaders readers) { register_toolbox_readers(readers); }
};

}  // namespace kernel
