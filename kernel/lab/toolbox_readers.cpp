#include "kernel/lab/toolbox_readers.h"

#include <utility>

namespace kernel {

namespace {

// A function-local static, so that a registration made while the statics of
// another file are built finds it ready.
ToolboxReaders& registered()
{
    static ToolboxReaders readers;
    return readers;
}

}  // namespace

ToolboxReaders register_toolbox_readers(ToolboxReaders readers)
{
    return std::exchange(registered(), readers);
}

const ToolboxReaders& toolbox_readers()
{
    return registered();
}

}  // namespace kernel
