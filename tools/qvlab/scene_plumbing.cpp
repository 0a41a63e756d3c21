// The plumbing of the headless scene: the Delete command, a gas cylinder
// filled as the toolbox fills it, and what a body's report says of its plug,
// a syringe's volume, reading and plunger, its flow and its neck.

#include "apparatus/plumbing/spigot.h"
#include "apparatus/plumbing/syringe.h"
#include "apparatus/plumbing/tap.h"
#include "apparatus/plumbing/thistle_funnel.h"
#include "apparatus/vessels/neck_vessel.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/mixture/toolbox_reagents.h"
#include "chemistry/species/species.h"
#include "kernel/connections/stubs.h"
#include "tools/qvlab/json_line.h"
#include "tools/qvlab/scene_session.h"

namespace qvlab {

void SceneSession::remove(kernel::RigidBody& body)
{
    kernel::VariableThings& lab = scene();
    lab.current = &body;
    lab.delete_selected();
    lab.clear_current_body();
}

std::string SceneSession::make_cylinder(kernel::RigidBody& body, std::string_view gas)
{
    auto* cylinder = dynamic_cast<apparatus::Tap*>(&body);
    if (!cylinder || cylinder->is_water_tap)
        return body.name + " takes no gas";
    // A bare formula names the gas.
    const std::string named = gas.find('[') == std::string_view::npos ? std::string(gas) + "[g]" : std::string(gas);
    const chemistry::Species* species = chemistry::find_spec(named, false);
    if (!species || species->phase != chemistry::Phase::gas)
        return "'" + std::string(gas) + "' is no gas of the database";
    chemistry::GasReagent button;
    button.species = species;
    cylinder->set_supply(nullptr, std::make_unique<chemistry::Stuff>(button));
    return {};
}

void SceneSession::plumbing_fields(JsonLine& line, const kernel::RigidBody& body) const
{
    if (const auto* spigot = dynamic_cast<const apparatus::Spigot*>(&body)) {
        if (spigot->plugged())
            line.number("plugged", id_of(spigot->plugged()));
        else
            line.null("plugged");
        if (const auto* syringe = dynamic_cast<const apparatus::Syringe*>(spigot)) {
            line.number("volume_cm3", syringe->volume);
            line.string("reading", syringe->reading);
            if (syringe->plunger())
                line.number("plunger", id_of(syringe->plunger()));
            else
                line.null("plunger");
        }
    } else if (const auto* tap = dynamic_cast<const apparatus::Tap*>(&body)) {
        line.number("flow", tap->flow);
    } else if (const auto* funnel = dynamic_cast<const apparatus::ThistleFunnel*>(&body)) {
        line.boolean("connected", funnel->give_stub_count() == 1 && funnel->stubs &&
                                      dynamic_cast<const kernel::Stubs&>(*funnel->stubs).stubs[0].connection);
    } else if (const auto* neck = dynamic_cast<const apparatus::NeckVessel*>(&body)) {
        line.number("capacity_cm3", neck->capacity);
        line.boolean("sealed", neck->is_sealed());
    }
}

}  // namespace qvlab
