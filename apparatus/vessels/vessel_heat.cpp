// One thermal body: the vessel and everything in it share one temperature,
// heat_content / heat_capacity.

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/stuff.h"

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
    if (incomp)
        if (chemistry::Stuff* stuff = incomp->give_stuff(); stuff && stuff->is_live())
            stuff->own_temperature = t;
    if (gas)
        if (chemistry::Stuff* stuff = gas->give_stuff())
            stuff->own_temperature = t;
}

void Vessel::follow_heat_capacity()
{
    const chemistry::Stuff* liquid = incomp ? incomp->give_stuff() : nullptr;
    const chemistry::Stuff* gas_mixture = gas ? gas->give_stuff() : nullptr;
    if (!settled(liquid) || !settled(gas_mixture))
        return;
    double total = own_heat_capacity() + capacity_of(liquid) + capacity_of(gas_mixture);
    for (int i = 0; i < inserted_count; ++i)
        if (const kernel::RigidBody* body = inserted_bodies[static_cast<std::size_t>(i)])
            total += body->heat_capacity;
    for (int i = 0; i < chunk_count; ++i)
        if (const kernel::ChunkBody* chunk = chunks[static_cast<std::size_t>(i)])
            total += chunk->heat_capacity;
    if (total == heat_capacity_)
        return;
    const double t = temperature_now();
    heat_capacity_ = total;
    heat_content_ = t * total;
    update_temperatures();
}

}  // namespace apparatus
