#include "chemistry/indicator.h"

#include "platform/archive.h"
#include "platform/messages.h"

namespace chemistry {

IndicatorList indicators;

Indicator::Indicator(std::string_view name, std::vector<ColourPhase> phases)
    : name_(name.substr(0, max_name_length)), phases_(std::move(phases))
{
}

PackedColour Indicator::colour_at(double ph) const
{
    for (const ColourPhase& phase : phases_)
        if (phase.upper_ph >= ph)
            return phase.colour;
    return phases_.back().colour;
}

void IndicatorList::add(std::unique_ptr<Indicator> indicator)
{
    if (list_.size() >= capacity)
        fatal_error("Too many indicators");
    list_.push_back(std::move(indicator));
}

const Indicator* IndicatorList::find(std::string_view name) const
{
    for (const auto& indicator : list_)
        if (indicator->name() == name)
            return indicator.get();
    return nullptr;
}

void IndicatorList::clear()
{
    list_.clear();
}

void store_indicator_ref(platform::ArchiveWriter& out, const Indicator* indicator)
{
    out.write_string(indicator ? std::string_view(indicator->name()) : std::string_view());
}

const Indicator* load_indicator_ref(platform::ArchiveReader& in)
{
    std::string name = in.read_string();
    if (name.empty())
        return nullptr;
    const Indicator* indicator = indicators.find(name);
    if (!indicator)
        throw platform::ArchiveError(platform::format_message(
            "Indicator %s was present when this file was saved,but is not present in the current chemical database",
            {name}));
    return indicator;
}

}  // namespace chemistry
