// The pipette, burette, dropper and thermometer in the headless scene: the
// toolbox's creation steps for the first three, and what their body lines add.

#include "apparatus/measuring/burette.h"
#include "apparatus/measuring/pipette.h"
#include "apparatus/measuring/thermometer.h"
#include "tools/qvlab/json_line.h"
#include "tools/qvlab/scene_session.h"

namespace qvlab {

bool SceneSession::start_measuring(kernel::RigidBody& body)
{
    if (body.is_burette())
        scene().burette = &body;
    if (!body.is_burette() && !body.is_pipette())
        return false;
    body.schedule_process_now();
    return true;
}

void SceneSession::measuring_fields(JsonLine& line, const kernel::RigidBody& body)
{
    if (const auto* thermometer = dynamic_cast<const apparatus::Thermometer*>(&body)) {
        line.number("column", thermometer->column);
    } else if (const auto* pipette = dynamic_cast<const apparatus::Pipette*>(&body)) {
        line.number("state", pipette->state);
    } else if (const auto* burette = dynamic_cast<const apparatus::Burette*>(&body)) {
        line.number("tap_setting", burette->tap_setting);
        line.number("level", burette->level);
    }
}

}  // namespace qvlab
