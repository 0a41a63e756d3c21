#include "kernel/scheduler/body_actions.h"

#include "chemistry/mixture/stuff.h"
#include "kernel/constants.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scene/scene_bodies.h"
#include "kernel/scene/ui_hooks.h"
#include "kernel/scene/variable_things.h"

namespace kernel {

namespace {

// Far beyond the heating of any burner or heater, J per pixel² per kelvin.
constexpr double max_heating_coefficient = 1.0e6;

}  // namespace

QV_IMPLEMENT_PERSISTENT(Liquid_Bubbling, Action, 1);
QV_IMPLEMENT_PERSISTENT(Heated_Area, Action, 1);
QV_IMPLEMENT_PERSISTENT(RigidBody_Process, Action, 1);

Liquid_Bubbling::~Liquid_Bubbling()
{
    alive = dead_value;
    if (incomp)
        incomp->forget_bubbling(this);
    incomp = nullptr;
}

void Liquid_Bubbling::perform()
{
    if (alive == live_value && incomp)
        incomp->advance_bubbles();
}

bool Liquid_Bubbling::refers_to(const RigidBody& body) const
{
    const auto* vessel = dynamic_cast<const VesselBody*>(&body);
    return vessel && incomp && incomp->vessel() == static_cast<const chemistry::VesselHost*>(vessel);
}

void Liquid_Bubbling::store(platform::ArchiveWriter& out) const
{
    out.write_object(incomp);
}

void Liquid_Bubbling::load(platform::ArchiveReader& in)
{
    incomp = in.read_object<IncompHost>();
    if (incomp)
        incomp->adopt_bubbling(this);
}

void Heated_Area::perform()
{
    SceneBodies* bodies = scene_bodies();
    if (!bodies)
        return;
    BodyIterator walk(bodies->bodies(), 0, 0);
    while (RigidBody* body = walk.next()) {
        if (!body->bounds.overlaps(area))
            continue;
        const BoundingBox overlap = bb_intersection(area, body->bounds);
        auto* vessel = dynamic_cast<VesselBody*>(body);
        if (!vessel)
            continue;
        const chemistry::VesselHost& heat = *vessel;
        double rise = (area_temperature - heat.heat_content() / heat.heat_capacity()) * approach_rate;
        // NaN, from a vessel without heat capacity, heats nothing either.
        if (!(rise > 0.0))
            continue;
        IncompHost* contents = vessel->give_incomp();
        if (chemistry::Stuff* mixture = contents ? contents->give_stuff() : nullptr) {
            vessel->heated = 1;
            const bool liquid = mixture->kind == chemistry::MixtureKind::solution ||
                                mixture->kind == chemistry::MixtureKind::liquid;
            if (liquid && mixture->temperature() > mixture->change_up_temperature)
                rise *= above_change_factor;
        }
        vessel->add_heat(coefficient * (overlap.max_y - overlap.min_y) * (overlap.max_x - overlap.min_x) * rise);
    }
}

void Heated_Area::store(platform::ArchiveWriter& out) const
{
    write_bounding_box(out, area);
    out.write_double(coefficient);
    out.write_double(area_temperature);
}

void Heated_Area::load(platform::ArchiveReader& in)
{
    area = read_near_box(in, "Bad area of a heated area");
    coefficient =
        read_double_within(in, -max_heating_coefficient, max_heating_coefficient, "Bad coefficient of a heated area");
    area_temperature = read_double_within(in, 0.0, max_document_temperature, "Bad temperature of a heated area");
}

RigidBody_Process::~RigidBody_Process()
{
    if (body && body->pending_process == this)
        body->pending_process = nullptr;
}

void RigidBody_Process::perform()
{
    RigidBody* target = body;
    if (!target)
        return;
    target->pending_process = nullptr;
    body = nullptr;
    target->process();
}

void RigidBody_Process::store(platform::ArchiveWriter& out) const
{
    out.write_object(body);
}

void RigidBody_Process::load(platform::ArchiveReader& in)
{
    body = in.read_object<RigidBody>();
    // The body's one pending process, as it was when the document was saved.
    if (body)
        body->pending_process = this;
}

}  // namespace kernel
