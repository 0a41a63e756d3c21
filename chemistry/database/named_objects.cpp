#include "chemistry/database/named_objects.h"

#include <unordered_map>

#include "platform/text.h"

namespace chemistry {

namespace {

// Keyed by the lower-case name, since names match in any letter case.
std::unordered_map<std::string, NamedObject>& registry()
{
    static std::unordered_map<std::string, NamedObject> objects;
    return objects;
}

bool same_value(const NamedObject& existing, NamedKind kind, const void* value)
{
    if (existing.kind != kind)
        return false;
    if (kind == NamedKind::transparency)
        return *static_cast<const std::uint8_t*>(existing.value.get()) == *static_cast<const std::uint8_t*>(value);
    if (kind == NamedKind::colour)
        return *static_cast<const std::uint32_t*>(existing.value.get()) == *static_cast<const std::uint32_t*>(value);
    return false;
}

}  // namespace

DefineOutcome add_named_object(std::string_view name, NamedKind kind, NamedValue value)
{
    auto key = platform::to_lower_ascii(name);
    auto& objects = registry();
    if (auto found = objects.find(key); found != objects.end())
        return same_value(found->second, kind, value.get()) ? DefineOutcome::same_value : DefineOutcome::conflict;
    objects.emplace(std::move(key), NamedObject{std::string(name), kind, std::move(value)});
    return DefineOutcome::added;
}

const NamedObject* find_named_entry(std::string_view name)
{
    auto& objects = registry();
    auto found = objects.find(platform::to_lower_ascii(name));
    return found == objects.end() ? nullptr : &found->second;
}

void free_named_objects()
{
    registry().clear();
}

}  // namespace chemistry
