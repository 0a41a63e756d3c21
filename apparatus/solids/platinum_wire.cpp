#include "apparatus/solids/platinum_wire.h"

#include <cmath>

#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/lab/prototype_types.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(PlatinumWire, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_wire(chemistry::DataFile& in) { return std::make_unique<PlatinumWire>(in); }

const kernel::PrototypeTypeRegistration wire_registration("PlatinumWire", read_wire);

bool holds(const kernel::BoundingBox& box, kernel::Point2D p)
{
    return p.x >= box.min_x && p.x <= box.max_x && p.y >= box.min_y && p.y <= box.max_y;
}

const kernel::BusEnds* ends_of(const kernel::RigidBody& body)
{
    return dynamic_cast<const kernel::BusEnds*>(body.bus_ends.get());
}

}  // namespace

PlatinumWire::PlatinumWire(chemistry::DataFile& in) : kernel::RigidBody(in)
{
    auto ends = std::make_unique<kernel::BusEnds>(in);
    if (ends->count < 1 || ends->count > 2)
        in.fatal_error("Must include one or two business ends");
    bus_ends = std::move(ends);
    reserved_c = 0;
}

PlatinumWire::PlatinumWire(kernel::BodyScene* into, const PlatinumWire& prototype) : kernel::RigidBody(into, prototype)
{
    reserved_c = 0;
}

std::unique_ptr<kernel::RigidBody> PlatinumWire::clone(kernel::BodyScene* into) const
{
    return std::make_unique<PlatinumWire>(into, *this);
}

bool PlatinumWire::has_end_in(const kernel::BoundingBox& box) const
{
    const kernel::BusEnds* ends = ends_of(*this);
    if (!ends)
        return false;
    for (int i = 0; i < ends->count; ++i)
        if (holds(box, ends->ends[static_cast<std::size_t>(i)].position))
            return true;
    return false;
}

chemistry::Colour PlatinumWire::flame_colour(const kernel::BoundingBox& box) const
{
    const kernel::BusEnds* ends = ends_of(*this);
    if (!ends)
        return {};
    for (int i = 0; i < ends->count; ++i) {
        const kernel::BEnd& end = ends->ends[static_cast<std::size_t>(i)];
        if (!end.stuff || !holds(box, end.position))
            continue;
        double total = 0.0;
        double red = 0.0;
        double green = 0.0;
        double blue = 0.0;
        for (const chemistry::StuffComponent& entry : end.stuff->entries) {
            const chemistry::PackedColour colour = entry.species ? entry.species->flame_colour : 0;
            if (colour == 0 || !(entry.mass > 0.0))
                continue;
            total += entry.mass;
            red += entry.mass * static_cast<double>(colour & 0xFF);
            green += entry.mass * static_cast<double>((colour >> 8) & 0xFF);
            blue += entry.mass * static_cast<double>((colour >> 16) & 0xFF);
        }
        // Rounded, not truncated: one species' m·c / m lands a hair under c
        // for many masses and must still give its own colour.
        auto channel = [total](double sum) { return static_cast<std::uint8_t>(std::lround(sum / total)); };
        if (total > 0.0)
            return {channel(red), channel(green), channel(blue)};
    }
    return {};
}

}  // namespace apparatus
