#pragma once
// Stands in for the platform's resources of a program by type and name
// ("CHEMDAT" data files, "KMFDIB" bitmaps, "KMFCUR" cursors). The files under
// resources/<TYPE>/ are embedded at build time (quorvel_embed_resources in CMake);
// each linked set registers itself before main runs.

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace platform {

struct ResourceEntry {
    const char* type;
    const char* name;  // the file name, extension included
    const unsigned char* begin;
    const unsigned char* end;
};

// A static object of this type in each generated resource file adds its entries.
class ResourceSetRegistration {
public:
    explicit ResourceSetRegistration(std::span<const ResourceEntry> entries);
};

// The bytes of the resource, or nothing. Type and name are compared without
// regard to letter case, and the name may be given with or without its extension
// ("chems.kmf", "CHEMS.KMF", "chems").
std::optional<std::span<const std::byte>> find_resource(std::string_view type, std::string_view name);

}  // namespace platform
