#include "kernel/ui_hooks.h"

#include "kernel/plain_rich_text.h"

namespace kernel {

std::unique_ptr<RichText> NullUiHooks::make_rich_text(std::string_view text) const
{
    return std::make_unique<PlainRichText>(text);
}

UiHooks& null_ui_hooks()
{
    static NullUiHooks hooks;
    return hooks;
}

}  // namespace kernel
