/*
 * Heats a box just above one body part, at a temperature taken from the slider. Each step computes
 * the temperature, queues a heated area for the scheduler and then schedules the next step. The
 * index of the heating part is checked wherever it is read, and the later code relies on that.
 */
#include "apparatus/heating/heater.h"

#include "apparatus/services/standing_flags.h"
#include "chemistry/database/data_file.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"
#include "kernel/scheduler/body_actions.h"
#include "kernel/scheduler/scheduler.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Heater, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_heater(chemistry::DataFile& in) { return std::make_unique<Heater>(in); }

const kernel::PrototypeTypeRegistration heater_registration("Heater", read_heater);

}  // namespace

Heater::Heater(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    set_standing_flags(*this);
    in.expect_identifier("=Top");
    top_part = in.read_int();
    top_spare = in.read_int();
    // heated_box() indexes the parts with this number and makes no check of its own.
    if (top_part < 0 || top_part >= part_count)
        in.fatal_error("The heater's top part must be one of its parts");
}

Heater::Heater(kernel::BodyScene* into, const Heater& prototype)
    : kernel::RigidBody(into, prototype), top_part(prototype.top_part), top_spare(prototype.top_spare)
{
    set_standing_flags(*this);
}

std::unique_ptr<kernel::RigidBody> Heater::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Heater>(into, *this);
}

void Heater::store(platform::ArchiveWriter& out) const
{
    RigidBody::store(out);
    out.write_i32(top_part);
    out.write_i32(top_spare);
}

void Heater::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    top_part = in.read_i32();
    top_spare = in.read_i32();
    if (top_part < 0 || top_part >= part_count)
        in.fail("A heater's top part is none of its parts");
    // process() renews its own schedule, so after a load it needs this first call to start the
    // chain.
    kernel::process_after_load.push_back(this);
}

double Heater::plate_temperature_for(double slider_value)
{
    // The slider picks an entry of the step table, and 273 turns it into kelvin: an entry of 531
    // gives 804 K.
    return kernel::temperature_steps[static_cast<std::size_t>(kernel::temperature_step(slider_value))] + 273.0;
}

kernel::BoundingBox Heater::heated_box() const
{
    kernel::BoundingBox box;
    if (const kernel::PolyCurve* plate = parts[static_cast<std::size_t>(top_part)].get())
        plate->extend_rect(box);
    // Raised so that the box reaches what stands on the plate.
    box.offset(0, box_rise);
    return box;
}

void Heater::process()
{
    plate_temperature = plate_temperature_for(slider_value);
    auto* lab = dynamic_cast<kernel::VariableThings*>(scene);
    // Without a scheduler no heat is given, but the next step is still requested.
    if (kernel::Scheduler* clock = lab ? lab->hooks().scheduler() : nullptr) {
        const double steps = heat_step.steps_since_last(clock, step_ms);
        // A step covering 250 ms counts as 2.5 steps, so the coefficient of 2.5 becomes 6.25.
        auto heating =
            std::make_unique<kernel::Heated_Area>(heated_box(), heating_coefficient * steps, plate_temperature);
        heating->scene = lab;
        clock->schedule_now(std::move(heating));
    }
    schedule_process(step_ms);
}

}  // namespace apparatus
