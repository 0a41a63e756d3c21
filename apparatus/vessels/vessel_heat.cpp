// One thermal body: the vessel and everything in it share one temperature,
// heat_content / heat_capacity.

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/held_body.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"

namespace apparatus {

namespace {

// A mixture whose amounts changed has a stale heat capacity until its totals
// are recalculated.
bool settled(const chemistry::Stuff* stuff)
{
    return !stuff || stuff->totals_current;
}

double capacity_of(const chemistry::Stuff* stuff)
{
    return stuff ? stuff->heat_capacity : 0.0;
}

}  // namespace

double Vessel::temperature_now() const
{
    return heat_capacity_ > 0.0 ? heat_content_ / heat_capacity_ : temperature;
}

void Vessel::add_heat(double joules)
{
    heat_content_ += joules;
    update_temperatures();
}

void Vessel::add_heat_capacity(double joules_per_kelvin)
{
    heat_capacity_ += joules_per_kelvin;
    update_temperatures();
}

void Vessel::join_heat(double joules, double joules_per_kelvin)
{
    heat_capacity_ += joules_per_kelvin;
    heat_content_ += joules;
    update_temperatures();
}

double Vessel::heat_capacity_of(const kernel::RigidBody& body)
{
    const chemistry::Species* species = nullptr;
    if (const auto* lump = lump_host_of(body))
        species = lump->species();
    else if (const auto* chunk = dynamic_cast<const chemistry::ChunkHost*>(&body))
        species = chunk->species();
    return species ? species->specific_heat * body.mass : body.heat_capacity;
}

// With no heat capacity at all there is nothing to take a temperature from,
// so every part keeps the one it has.
void Vessel::update_temperatures()
{
    if (!(heat_capacity_ > 0.0))
        return;
    const double t = heat_content_ / heat_capacity_;
    temperature = t;
    for (int i = 0; i < inserted_count; ++i)
        if (kernel::RigidBody* body = inserted_bodies[static_cast<std::size_t>(i)])
            body->temperature = t;
    // A chunk left behind at the temperature it came in with would take the
    // wrong heat out when it leaves.
    for (int i = 0; i < chunk_count; ++i)
        if (kernel::ChunkBody* chunk = chunks[static_cast<std::size_t>(i)])
            chunk->temperature = t;
    if (incomp)
        if (chemistry::Stuff* stuff = incomp->give_stuff(); stuff && stuff->is_live())
            stuff->own_temperature = t;
    if (gas)
        if (chemistry::Stuff* stuff = gas->give_stuff())
            stuff->own_temperature = t;
}

double Vessel::parts_heat_capacity() const
{
    double total = own_heat_capacity() + capacity_of(incomp ? incomp->give_stuff() : nullptr) +
                   capacity_of(gas ? gas->give_stuff() : nullptr);
    for (int i = 0; i < inserted_count; ++i)
        if (const kernel::RigidBody* body = inserted_bodies[static_cast<std::size_t>(i)])
            total += heat_capacity_of(*body);
    for (int i = 0; i < chunk_count; ++i)
        if (const kernel::ChunkBody* chunk = chunks[static_cast<std::size_t>(i)])
            total += heat_capacity_of(*chunk);
    return total;
}

void Vessel::follow_heat_capacity()
{
    const chemistry::Stuff* liquid = incomp ? incomp->give_stuff() : nullptr;
    const chemistry::Stuff* gas_mixture = gas ? gas->give_stuff() : nullptr;
    if (!settled(liquid) || !settled(gas_mixture))
        return;
    const double total = parts_heat_capacity();
    if (total == heat_capacity_)
        return;
    const double t = temperature_now();
    heat_capacity_ = total;
    heat_content_ = t * total;
    update_temperatures();
}

}  // namespace apparatus
