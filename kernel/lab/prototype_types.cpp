#include "kernel/lab/prototype_types.h"

#include <string>
#include <utility>
#include <vector>

#include "kernel/bodies/rigid_body.h"
#include "platform/text.h"

namespace kernel {

namespace {

constexpr chemistry::Choice type_words[] = {
    {"Rigid", 0},          {"Vessel", 1},         {"Bench", 2},          {"Burette", 3},
    {"Lump", 4},           {"Electrode", 5},      {"Shelf", 6},          {"Spigot", 7},
    {"Pipette", 8},        {"Dropper", 9},        {"Bunsen", 10},        {"FPaper", 11},
    {"Label", 12},         {"PlatinumWire", 13},  {"Neck", 14},          {"Tap", 15},
    {"Scoop", 16},         {"Atmosphere", 17},    {"TownGas", 18},       {"SaltBridge", 19},
    {"GasCollector", 20},  {"GlassTube", 21},     {"ThistleFunnel", 22}, {"Condenser", 23},
    {"Condenserpipes", 24}, {"InnerPipe", 25},    {"Avery", 26},         {"Probe", 27},
    {"Heater", 28},        {"Meter", 29},         {"Syringe", 30},       {"Plunger", 31},
    {"Spill", 32},         {"Thermometer", 33},   {"Coulomb", 34},       {"Battery", 35},
    {"Bulb", 36},          {"Chunk", 37},
};

// Function-local, so that registrations from static objects of any file find
// it constructed.
std::vector<std::pair<std::string, PrototypeFactory>>& factories()
{
    static std::vector<std::pair<std::string, PrototypeFactory>> table;
    return table;
}

std::unique_ptr<RigidBody> read_rigid_body(chemistry::DataFile& in)
{
    return std::make_unique<RigidBody>(in);
}

const PrototypeTypeRegistration rigid_registration("Rigid", read_rigid_body);

}  // namespace

std::span<const chemistry::Choice> prototype_type_words()
{
    return type_words;
}

std::string_view prototype_type_word(PrototypeType type)
{
    return type_words[static_cast<int>(type)].name;
}

bool is_unsupported_prototype_type(PrototypeType type)
{
    switch (type) {
    case PrototypeType::electrode:
    case PrototypeType::shelf:
    case PrototypeType::scoop:
    case PrototypeType::atmosphere:
    case PrototypeType::town_gas:
        return true;
    default:
        return false;
    }
}

PrototypeFactory register_prototype_type(std::string_view type_word, PrototypeFactory factory)
{
    auto& table = factories();
    for (auto it = table.begin(); it != table.end(); ++it) {
        if (!platform::iequals(it->first, type_word))
            continue;
        PrototypeFactory previous = it->second;
        if (factory)
            it->second = factory;
        else
            table.erase(it);
        return previous;
    }
    if (factory)
        table.emplace_back(std::string(type_word), factory);
    return nullptr;
}

PrototypeFactory find_prototype_factory(std::string_view type_word)
{
    for (const auto& [word, factory] : factories())
        if (platform::iequals(word, type_word))
            return factory;
    return nullptr;
}

}  // namespace kernel
