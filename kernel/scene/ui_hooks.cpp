#include "kernel/scene/ui_hooks.h"

#include "kernel/scene/fg_polycurve_host.h"
#include "kernel/image/rich_text.h"

namespace kernel {

std::unique_ptr<RichText> NullUiHooks::make_rich_text(std::string_view text) const
{
    return std::make_unique<RichText>(text);
}

std::unique_ptr<FGPolyCurveHost> UiHooks::make_polycurve_overlay(VariableThings&, const PolyCurve&, std::uint8_t,
                                                                 std::uint8_t, int)
{
    return nullptr;
}

UiHooks& null_ui_hooks()
{
    static NullUiHooks hooks;
    return hooks;
}

}  // namespace kernel
