#pragma once
// The named-object registry: one process-wide table in which the data files
// define colours, transparency markers, patterns, bitmaps and apparatus
// prototypes by name, so that later statements and the toolbox can refer to
// them. Names are compared without regard to ASCII letter case; "NULL" names
// nothing. Reports go through the reader that defines or looks up
// (DataFile::define_named_object, DataFile::find_named_object).

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace chemistry {

enum class NamedKind : int {
    prototype = 0,     // a RigidBody, owned by the laboratory's prototype list
    pattern = 1,       // a fill pattern, owned by the registry
    transparency = 2,  // one byte: palette index 234
    colour = 3,        // one 32-bit packed colour r | g << 8 | b << 16 | opacity << 24
    bitmap = 4,        // an IndexedImage, owned by the registry
};

// The palette index that a transparency marker holds: pixels of this index are
// not drawn.
inline constexpr std::uint8_t transparent_palette_index = 234;

// The value of a named object together with how to release it, so that the
// registry can free patterns and images without knowing their classes, and a
// refused definition frees its value on the spot.
using NamedValue = std::unique_ptr<void, void (*)(void*)>;

template <class T>
NamedValue owned_value(std::unique_ptr<T> object)
{
    return NamedValue(object.release(), [](void* p) { delete static_cast<T*>(p); });
}

// For prototypes, which their own list owns.
inline NamedValue borrowed_value(void* object)
{
    return NamedValue(object, [](void*) {});
}

inline NamedValue colour_value(std::uint32_t packed)
{
    return owned_value(std::make_unique<std::uint32_t>(packed));
}

inline NamedValue transparency_value(std::uint8_t palette_index)
{
    return owned_value(std::make_unique<std::uint8_t>(palette_index));
}

struct NamedObject {
    std::string name;  // as written in the data file
    NamedKind kind;
    NamedValue value;
};

enum class DefineOutcome {
    added,
    same_value,  // a colour or marker defined again with the same value: kept as it was
    conflict,    // the name is taken by another kind or another value
};

// Adds a definition unless the name is taken; a value not registered is freed.
DefineOutcome add_named_object(std::string_view name, NamedKind kind, NamedValue value);

// The definition of that name, or null.
const NamedObject* find_named_entry(std::string_view name);

// Frees every definition and its value; the registry is empty afterwards.
void free_named_objects();

}  // namespace chemistry
