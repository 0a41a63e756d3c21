#include "apparatus/measuring/thermometer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "apparatus/contents/gas.h"
#include "apparatus/contents/incomp.h"
#include "apparatus/overlays/shared_pictures.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/bodies/body_hosts.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/image/palette_indices.h"
#include "kernel/image/palette_manager.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Thermometer, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_thermometer(chemistry::DataFile& in)
{
    return std::make_unique<Thermometer>(in);
}

const kernel::PrototypeTypeRegistration thermometer_registration("Thermometer", read_thermometer);

std::unique_ptr<kernel::IndexedImage> thermometer_bitmap;

// How far a column read back from a document drops, so that the next steps
// draw it again.
constexpr int column_redraw_drop = 10;

}  // namespace

void Thermometer::load_bitmap(chemistry::Laboratory&)
{
    load_shared_picture("thermometer_bodybmp", thermometer_bitmap, true, false);
}

void Thermometer::free_bitmap(chemistry::Laboratory&) { thermometer_bitmap.reset(); }

Thermometer::Thermometer(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    auto ends = std::make_unique<kernel::BusEnds>(in);
    if (ends->count != 1)
        in.fatal_error("Must include one business end");
    bus_ends = std::move(ends);
    flags |= kernel::body_thermometer;
}

Thermometer::Thermometer(kernel::BodyScene* into, const Thermometer& prototype) : kernel::RigidBody(into, prototype)
{
    flags |= kernel::body_thermometer;
}

std::unique_ptr<kernel::RigidBody> Thermometer::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Thermometer>(into, *this);
}

void Thermometer::store(platform::ArchiveWriter& out) const
{
    RigidBody::store(out);
    out.write_i32(column);
}

void Thermometer::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    // The column stands between absolute zero and the hottest the
    // thermometer shows; it is stored a little high, so that the first step
    // redraws it. Widened first, so that no stored value overflows.
    const std::int64_t stored = std::int64_t{in.read_i32()} - column_redraw_drop;
    if (stored < -std::lround(column_zero_K) || stored > std::lround(hottest_K - column_zero_K))
        in.fail("Bad column of a thermometer");
    column = static_cast<int>(stored);
    kernel::process_after_load.push_back(this);
}

kernel::Point2D Thermometer::bulb() const
{
    const auto* ends = dynamic_cast<const kernel::BusEnds*>(bus_ends.get());
    return ends && ends->count > 0 ? ends->ends[0].position : transform.apply(kernel::Point2D{});
}

double Thermometer::reading(const Vessel& vessel)
{
    if (const Incomp* liquid = vessel.incomp_contents(); liquid && liquid->give_stuff())
        return liquid->give_stuff()->temperature();
    if (const Gas* space = vessel.give_gas_space(); space && space->give_stuff())
        return space->give_stuff()->temperature();
    return chemistry::room_temperature;
}

void Thermometer::process()
{
    if (kernel::VariableThings* lab = kernel::laboratory_of(*this); lab && lab->body_index(*this) >= 0) {
        double felt = chemistry::room_temperature;
        const kernel::Point2D at = bulb();
        for (auto walk = lab->iterate(0, 0); kernel::RigidBody* body = walk.next();) {
            const auto* vessel = body->is_vessel() ? dynamic_cast<const Vessel*>(body) : nullptr;
            if (vessel && vessel->contains_point(at)) {
                felt = std::min(reading(*vessel), hottest_K);
                break;
            }
        }
        // To the nearest pixel: liquid a hair below a whole kelvin (water
        // losing a little heat to evaporation) shows that kelvin, not the
        // one under it.
        const int target = static_cast<int>(std::lround(felt - column_zero_K));
        if (target != column) {
            column += column < target ? 1 : -1;
            draw_column();
        }
    }
    schedule_process(step_ms);
}

void Thermometer::draw_column()
{
    if (!thermometer_bitmap)
        return;
    auto drawn = std::make_shared<kernel::IndexedImage>(*thermometer_bitmap);
    drawn->fill_rect(bore_left, bore_bottom, bore_right, bore_top, kernel::palette_index::white);
    drawn->fill_rect(bore_left, bore_bottom, bore_right, column + 3,
                     static_cast<std::uint8_t>(kernel::palette_manager.nearest_index(0x0000FF)));
    picture = std::move(drawn);
    if (scene) {
        scene->queue_rebuild(*this);
        scene->queue_paint(*this);
    }
}

}  // namespace apparatus
