#include "platform/resources.h"

#include <vector>

#include "platform/text.h"

namespace platform {

namespace {

std::vector<std::span<const ResourceEntry>>& resource_sets()
{
    static std::vector<std::span<const ResourceEntry>> sets;
    return sets;
}

bool name_matches(std::string_view stored, std::string_view wanted)
{
    if (iequals(stored, wanted))
        return true;
    auto dot = stored.rfind('.');
    return dot != std::string_view::npos && iequals(stored.substr(0, dot), wanted);
}

}  // namespace

ResourceSetRegistration::ResourceSetRegistration(std::span<const ResourceEntry> entries)
{
    resource_sets().push_back(entries);
}

std::optional<std::span<const std::byte>> find_resource(std::string_view type, std::string_view name)
{
    for (auto set : resource_sets())
        for (const auto& entry : set)
            if (iequals(entry.type, type) && name_matches(entry.name, name))
                return std::as_bytes(std::span(entry.begin, entry.end));
    return std::nullopt;
}

}  // namespace platform
