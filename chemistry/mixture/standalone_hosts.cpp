#include "chemistry/mixture/standalone_hosts.h"

#include <utility>

#include "chemistry/mixture/retired_stuff.h"

namespace chemistry {

QV_IMPLEMENT_PERSISTENT(StandaloneContents, ContentsHost, 1);

StandaloneVessel::StandaloneVessel(double heat_capacity, double heat_loss_coefficient, double temperature)
    : heat_content_(heat_capacity * temperature),
      heat_capacity_(heat_capacity),
      heat_loss_coefficient_(heat_loss_coefficient)
{
}

StandaloneContents::StandaloneContents(Kind kind, StandaloneVessel* vessel) : kind_(kind), vessel_(vessel)
{
    if (vessel_ && kind_ == Kind::liquid)
        vessel_->set_liquid_contents(this);
    if (vessel_ && kind_ == Kind::gas_space)
        vessel_->set_gas_contents(this);
}

StandaloneContents::~StandaloneContents()
{
    discard();
    if (vessel_ && vessel_->liquid_contents() == this)
        vessel_->set_liquid_contents(nullptr);
    if (vessel_ && vessel_->gas_contents() == this)
        vessel_->set_gas_contents(nullptr);
}

void StandaloneContents::discard()
{
    // The mixture hands its heat back to the vessel as it goes, so it must still
    // be the one this contents gives while it is deleted.
    if (!stuff_)
        return;
    stuff_.get_deleter()(stuff_.get());
    stuff_.release();
}

int StandaloneContents::remove(double volume)
{
    if (!stuff_)
        return 0;
    if (stuff_->remove(volume) != RemoveResult::all)
        return 1;
    remove_all();
    return 0;
}

void StandaloneContents::remove_all()
{
    if (!stuff_)
        return;
    // The mixture's own step may be the caller (it boiled dry): the mixture is
    // retired, to be freed after the chemistry pass, and takes its heat along.
    if (vessel_ && kind_ == Kind::liquid) {
        vessel_->add_heat(-stuff_->temperature() * stuff_->heat_capacity);
        vessel_->add_heat_capacity(-stuff_->heat_capacity);
    }
    stuff_->owner = nullptr;
    retire_stuff(std::move(stuff_));
}

void StandaloneContents::set_fizztype(int kind_bit, bool on, int count)
{
    fizz_kinds = on ? fizz_kinds | kind_bit : fizz_kinds & ~kind_bit;
    last_fizz_count = count;
}

void StandaloneContents::take(std::unique_ptr<Stuff> stuff)
{
    discard();
    stuff_ = std::move(stuff);
    if (!stuff_)
        return;
    double temperature = stuff_->temperature();
    stuff_->owner = this;
    if (vessel_) {
        vessel_->add_heat_capacity(stuff_->heat_capacity);
        vessel_->add_heat(temperature * stuff_->heat_capacity);
    }
}

void StandaloneContents::store(platform::ArchiveWriter& out) const
{
    out.write_i32(static_cast<std::int32_t>(kind_));
    out.write_object(stuff_.get());
}

void StandaloneContents::load(platform::ArchiveReader& in)
{
    std::int32_t kind = in.read_i32();
    if (kind != static_cast<std::int32_t>(Kind::liquid) && kind != static_cast<std::int32_t>(Kind::gas_space))
        in.fail("Bad contents kind");
    kind_ = static_cast<Kind>(kind);
    take(in.take_object<Stuff>());
}

}  // namespace chemistry
