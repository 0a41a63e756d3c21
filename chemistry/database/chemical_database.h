#pragma once
// The top level of the chemical database "chems.kmf":
//
//     SChemFile
//     DCol name r g b                  a named colour
//     DTransCol name r g b opacity     a named colour with opacity
//     DTrn name                        a transparency marker
//     Cname "cation" "anion" "common name" "display formula"
//     SSpec ... ESpec, DSpec, NIndicator, =Audit ...   sections
//     DReact type reaction             one reaction of a type below
//     EChemFile
//
// Keywords match in any letter case. The readers of the sections and of each
// reaction type live with their own classes and register themselves here, so
// this file dispatches without knowing them.

#include <string_view>

#include "chemistry/database/data_file.h"

namespace chemistry {

class Laboratory;

// Reads one top-level statement whose keyword has just been read, and with it
// the lines of its section; leaves the reader on its last line.
using SectionReader = void (*)(DataFile& file, Laboratory& laboratory);

// Returns the reader the keyword had before, or null; a null reader removes it.
SectionReader register_section_reader(std::string_view keyword, SectionReader reader);

// A static object of this type in a section reader's file registers it.
struct SectionRegistration {
    SectionRegistration(std::string_view keyword, SectionReader reader) { register_section_reader(keyword, reader); }
};

// The reaction types of `DReact`, by the codes the database's classes use.
enum class ReactionType : int {
    simple = 1,               // "Simple"
    weak_acid = 3,            // "WAcidD"
    weak_alkali = 4,          // "WAlkaliD"
    salt_solution = 5,        // "SaltSol"
    melt_boil = 6,            // "MeltBoil"
    electrode_in_acid = 7,    // "EAinAcid"
    electrode_in_alkali = 8,  // "EAinAlk"
};

// Reads the rest of a `DReact` line, after its type word.
using ReactionReader = void (*)(DataFile& file);

// Returns the reader the type had before, or null; a null reader removes it.
ReactionReader register_reaction_reader(ReactionType type, ReactionReader reader);

struct ReactionRegistration {
    ReactionRegistration(ReactionType type, ReactionReader reader) { register_reaction_reader(type, reader); }
};

// Reads the whole file, from `SChemFile` to `EChemFile`, reporting through the
// reader. A reaction type whose reader is not linked into this program is
// passed over with the rest of its line.
void read_chemical_database(DataFile& file, Laboratory& laboratory);

}  // namespace chemistry
