#include "kernel/scheduler/action.h"

#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

QV_IMPLEMENT_ABSTRACT(Action, platform::Persistent);

DocumentFlags& Action::document_flags() const
{
    return scene->hooks().flags();
}

SceneBodies* Action::scene_bodies() const
{
    return scene->hooks().scene_bodies();
}

Scheduler* Action::scheduler() const
{
    return scene->hooks().scheduler();
}

}  // namespace kernel
