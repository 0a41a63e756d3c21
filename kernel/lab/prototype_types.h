#pragma once
// The type words of the laboratory definition's `Proto` statements and the
// classes that read their prototype blocks.
//
// Every type word the laboratory definition may use is in the table, with its
// code; a word missing from it is a data error. The class behind a type word
// registers itself here, keyed by the type word, with a factory that reads the
// whole prototype block: first the RigidBody statements, then its own. A
// registration is a static PrototypeTypeRegistration object in the class's own
// file, so the reader names no apparatus class.

#include <memory>
#include <span>
#include <string_view>

#include "chemistry/database/data_file.h"

namespace kernel {

class RigidBody;

// The codes of the type words, as the table gives them.
enum class PrototypeType : int {
    rigid = 0,
    vessel = 1,
    bench = 2,
    burette = 3,
    lump = 4,
    electrode = 5,
    shelf = 6,
    spigot = 7,
    pipette = 8,
    dropper = 9,
    bunsen = 10,
    filter_paper = 11,
    label = 12,
    platinum_wire = 13,
    neck = 14,
    tap = 15,
    scoop = 16,
    atmosphere = 17,
    town_gas = 18,
    salt_bridge = 19,
    gas_collector = 20,
    glass_tube = 21,
    thistle_funnel = 22,
    condenser = 23,
    condenserpipes = 24,
    innerpipe = 25,
    avery = 26,
    probe = 27,
    heater = 28,
    meter = 29,
    syringe = 30,
    plunger = 31,
    spill = 32,
    thermometer = 33,
    coulomb = 34,
    battery = 35,
    bulb = 36,
    chunk = 37,
};

// The type words with their codes, for DataFile::read_choice.
std::span<const chemistry::Choice> prototype_type_words();
// The type word of a code, as the table spells it.
std::string_view prototype_type_word(PrototypeType type);
// The five type words that have no class at all.
bool is_unsupported_prototype_type(PrototypeType type);

// Reads a prototype block from the strict reader of the laboratory definition.
using PrototypeFactory = std::unique_ptr<RigidBody> (*)(chemistry::DataFile& in);

// Returns the factory the type word had before, or null; a null factory
// removes the registration. Type words compare without regard to case.
PrototypeFactory register_prototype_type(std::string_view type_word, PrototypeFactory factory);
// The factory registered for the type word, or null.
PrototypeFactory find_prototype_factory(std::string_view type_word);

struct PrototypeTypeRegistration {
    PrototypeTypeRegistration(std::string_view type_word, PrototypeFactory factory)
    {
        register_prototype_type(type_word, factory);
    }
};

}  // namespace kernel
