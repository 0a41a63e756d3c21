#include "chemistry/species/indicator.h"

#include "chemistry/database/chemical_database.h"
#include "chemistry/database/data_file.h"
#include "platform/archive.h"
#include "platform/messages.h"
#include "platform/text.h"

namespace chemistry {

IndicatorList indicators;

namespace {

const SectionRegistration indicator_section{"NIndicator",
                                            [](DataFile& in, Laboratory&) { indicators.add(Indicator::read(in)); }};

}  // namespace

Indicator::Indicator(std::string_view name, std::vector<ColourPhase> phases)
    : name_(name.substr(0, max_name_length)), phases_(std::move(phases))
{
    if (phases_.empty() || phases_.size() > max_phases)
        fatal_error("Indicator %s needs 1 to 16 colour phases", name_);
}

std::unique_ptr<Indicator> Indicator::read(DataFile& in)
{
    int count = in.read_int();
    std::string name = in.read_string_copy();
    if (count < 1 || count > static_cast<int>(max_phases))
        in.fatal_error("Number of indicator phases must be in range of 1 to %i", static_cast<int>(max_phases));

    std::vector<ColourPhase> phases;
    for (int i = 0; i < count; ++i) {
        const std::string& keyword = in.read_identifier();
        if (!platform::iequals(keyword, "=Col"))
            in.fatal_error("Unknown identifier %s in NIndicator section", keyword);
        const std::string& colour_name = in.read_constant();
        const void* value = in.find_named_object(colour_name, NamedKind::colour);
        // An undefined colour has been reported; the phase shows colourless.
        PackedColour colour = value ? *static_cast<const PackedColour*>(value) : Colour(ColourPreset::white).packed();
        double bound = in.read_float();
        if (!phases.empty() && bound <= phases.back().upper_ph)
            in.fatal_error("PH values must be increasing for each entry");
        phases.push_back({bound, colour});
    }
    return std::make_unique<Indicator>(name, std::move(phases));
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
