#include "apparatus/contents/gas.h"

#include <algorithm>

#include <cmath>
#include <limits>

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/mixture/atmosphere.h"
#include "chemistry/mixture/retired_stuff.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/scene/variable_things.h"
#include "platform/messages.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Gas, kernel::GasHost, 1);

namespace {

// After n steps this much of the gas is left unexchanged.
constexpr double left_after_n_steps = 0.01;
// Steps per cm³ of gas over each pixel of the opening's width.
constexpr double steps_per_volume_over_width = 10.0;
// A burning liquid drives the gas out this many times faster.
constexpr int burning_speed_up = 5;

std::unique_ptr<kernel::GasHost> make_gas(Vessel& vessel)
{
    return std::make_unique<Gas>(dynamic_cast<kernel::VariableThings*>(vessel.scene), vessel);
}

const GasMaker installed_maker = set_gas_maker(make_gas);

chemistry::Stuff* liquid_of(const Vessel* vessel)
{
    const Incomp* liquid = vessel ? vessel->incomp_contents() : nullptr;
    return liquid ? liquid->give_stuff() : nullptr;
}

}  // namespace

Gas::Gas() : Contents(nullptr, nullptr, true) {}

Gas::Gas(kernel::VariableThings* lab, Vessel& owner) : Contents(lab, &owner, true)
{
    recalc_volume();
    if (volume <= least_space || !lab)
        return;
    auto air = std::make_unique<chemistry::Stuff>(*lab, volume);
    if (air->entries.empty())
        return;
    // The portion is at the room's temperature until the vessel takes it.
    if (const chemistry::Atmosphere* room = lab->room_air()) {
        air->own_temperature = room->temperature();
        air->totals_current = false;
        air->recalculate();
    }
    const double joining = air->heat_capacity;
    const double heat = air->temperature() * joining;
    adopt(std::move(air));
    owner.join_heat(heat, joining);
}

Gas::~Gas()
{
    if (!alive())
        fatal_error("Bad gas in destructor");
    leave_scene_array();
    if (stuff) {
        stuff->owner = nullptr;
        chemistry::retire_stuff(std::move(stuff));
    }
    in.clear();
    out.clear();
    marker = Contents::dead_tag;
}

void Gas::leave_scene_array()
{
    if (lab && stuff)
        lab->remove_stuff_at(lab->stuff_index(stuff.get(), false));
}

void Gas::adopt(std::unique_ptr<chemistry::Stuff> taken)
{
    stuff = std::move(taken);
    stuff->owner = this;
    if (lab)
        lab->add_stuff(stuff.get());
    if (chemistry::Stuff* liquid = liquid_of(owner))
        stuff->set_vapour_sources(liquid, owner);
}

chemistry::VesselHost* Gas::vessel() const
{
    return owner;
}

void Gas::recalc_volume()
{
    if (!alive())
        fatal_error("Bad gas in recalc_volume");
    if (!owner)
        return;
    const Incomp* liquid = owner->incomp_contents();
    // Liquid over the brim leaves no gas space, never less than none: a space
    // below nothing would push out gas it does not hold.
    volume = std::max(0.0, owner->capacity - (liquid ? liquid->volume : 0.0));
}

double Gas::give_desired_volume() const
{
    if (!alive())
        fatal_error("Bad gas in give_desired_volume");
    return stuff ? stuff->volume : 0.0;
}

int Gas::remove(double amount)
{
    if (!alive())
        fatal_error("Bad gas in remove");
    if (stuff && stuff->remove(amount) == chemistry::RemoveResult::all)
        remove_all();
    return 1;
}

void Gas::remove_all()
{
    if (!alive())
        fatal_error("Bad gas in remove_all");
    if (!stuff)
        return;
    leave_scene_array();
    stuff->owner = nullptr;
    chemistry::retire_stuff(std::move(stuff));
}

void Gas::add(double amount, const chemistry::Stuff& other)
{
    if (!alive())
        fatal_error("Bad gas in add");
    if (stuff) {
        stuff->add(other, amount);
        return;
    }
    auto portion = std::make_unique<chemistry::Stuff>(other, amount, chemistry::PortionMode::copy);
    // Its heat arrives with it, at the temperature it had where it came from.
    const double joining = portion->heat_capacity;
    const double heat = portion->temperature() * joining;
    adopt(std::move(portion));
    if (owner)
        owner->join_heat(heat, joining);
}

void Gas::set_stuff(std::unique_ptr<chemistry::Stuff> taken)
{
    if (!alive())
        fatal_error("Bad gas in set stuff");
    if (stuff) {
        leave_scene_array();
        stuff->owner = nullptr;
        chemistry::retire_stuff(std::move(stuff));
    }
    adopt(std::move(taken));
}

void Gas::set_diffusion_rate(const Vessel& vessel)
{
    if (!alive())
        fatal_error("Bad gas in set_diffusion_rate");
    const int width = vessel.give_opening_width();
    if (!stuff || !(stuff->volume > 0.0)) {
        diffusion_rate = 0.0;
        return;
    }
    const double steps = width == 0 ? 1.0 : std::trunc(stuff->volume / width * steps_per_volume_over_width);
    // Whole steps; a gas too large for a count of steps exchanges no faster
    // than the largest count.
    int n = steps >= static_cast<double>(std::numeric_limits<int>::max())
                ? std::numeric_limits<int>::max()
                : static_cast<int>(steps);
    if (vessel.burning)
        n /= burning_speed_up;
    if (n < 1)
        n = 1;
    exchange_steps = n;
    diffusion_rate = 1.0 - std::pow(left_after_n_steps, 1.0 / n);
}

void Gas::store(platform::ArchiveWriter& out_archive) const
{
    store_contents(out_archive);
    out_archive.write_object(stuff.get());
    out_archive.write_i32(exchange_steps);
    out_archive.write_double(diffusion_rate);
    out_archive.write_i32(plotted);
}

void Gas::load(platform::ArchiveReader& archive)
{
    load_contents(archive);
    if (is_gas != 1)
        archive.fail("A gas space stored as liquid contents");
    stuff = archive.take_object<chemistry::Stuff>();
    if (stuff)
        stuff->owner = this;
    exchange_steps = archive.read_i32();
    diffusion_rate = archive.read_double();
    // A rate outside 0 … 1 would exchange more gas than the space holds.
    if (!std::isfinite(diffusion_rate) || diffusion_rate < 0.0 || diffusion_rate >= 1.0)
        archive.fail("Bad diffusion rate of a gas space");
    plotted = archive.read_i32();
}

}  // namespace apparatus
