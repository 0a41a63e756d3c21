#include "ui/commands/mouse_drop.h"

#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"

namespace ui {

QV_IMPLEMENT_PERSISTENT(Mouse_Drop, kernel::Action, 1);

void Mouse_Drop::perform()
{
    if (!scene || !scene->current)
        return;
    const bool inside = x >= 0 && y >= 0 && x < scene->lab_width() && y < scene->lab_height();
    if (inside)
        return;
    scene->delete_selected();
    document_flags().force_advance = 1;
}

void Mouse_Drop::store(platform::ArchiveWriter& out) const
{
    out.write_i32(x);
    out.write_i32(y);
}

void Mouse_Drop::load(platform::ArchiveReader& in)
{
    x = in.read_i32();
    y = in.read_i32();
}

}  // namespace ui
