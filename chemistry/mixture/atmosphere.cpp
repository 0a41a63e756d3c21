#include "chemistry/mixture/atmosphere.h"

#include <cmath>

#include "chemistry/constants.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/species/species.h"

namespace chemistry {

namespace {

// Evaluations in a row that saw a fatal concentration, counted down by those
// that did not. It lives for the whole process, across documents.
int fatal_evaluations = 0;

}  // namespace

QV_IMPLEMENT_PERSISTENT(Atmosphere, Stuff, 1);

void reset_fatal_evaluations()
{
    fatal_evaluations = 0;
}

Atmosphere::Atmosphere(DataFile& in, double room_volume) : Stuff(in, room_volume), capacity(room_volume)
{
    update_hazard();
}

Atmosphere::Atmosphere(const Atmosphere& laboratory_air, SceneHost* scene)
    : Stuff(laboratory_air, 0.0, PortionMode::copy),
      hazard(laboratory_air.hazard),
      message_text(laboratory_air.message_text),
      held_text(laboratory_air.held_text),
      scene(scene),
      capacity(laboratory_air.capacity)
{
}

void Atmosphere::ventilate()
{
    if (the_laboratory && the_laboratory->room_air_copy)
        add(*the_laboratory->room_air_copy, volume * ventilation_share);
    recalculate();
    if (volume > capacity)
        remove(volume - capacity);
}

void Atmosphere::update_hazard()
{
    if (hazard_delay > 0) {
        --hazard_delay;
        return;
    }
    hazard = hazard_level();
    held_text.reset();
}

Atmosphere::Hazard Atmosphere::hazard_level()
{
    recalculate();
    Hazard level = safe;
    bool fatal_seen = false;
    for (const StuffComponent& entry : entries) {
        const Species& s = *entry.species;
        if (s.phase != Phase::gas || volume <= 0.0)
            continue;
        double fraction = entry.mass / s.density(density_temperature) / volume;
        if (fraction >= s.fatal_level)
            fatal_seen = true;
        if (fraction >= s.toxic_level)
            level = toxic;
    }
    if (fatal_seen)
        ++fatal_evaluations;
    else if (fatal_evaluations > 0)
        --fatal_evaluations;
    if (fatal_evaluations > fatal_evaluations_allowed)
        level = fatal;
    return level;
}

void Atmosphere::store(platform::ArchiveWriter& out) const
{
    Stuff::store(out);
    out.write_i32(hazard);
    out.write_string(message_text.value_or(""));
    out.write_string(held_text.value_or(""));
    out.write_i32(hazard_delay);
    out.write_i32(spare_count);
    out.write_double(capacity);
}

void Atmosphere::load(platform::ArchiveReader& in)
{
    Stuff::load(in);
    std::int32_t level = in.read_i32();
    if (level < safe || level > fatal)
        in.fail("Bad hazard level of the room air");
    hazard = level;
    message_text = in.read_string();
    held_text = in.read_string();
    hazard_delay = in.read_i32();
    spare_count = in.read_i32();
    capacity = in.read_double();
    if (!std::isfinite(capacity) || !(capacity > 0.0))
        in.fail("Bad capacity of the room air");
}

}  // namespace chemistry
