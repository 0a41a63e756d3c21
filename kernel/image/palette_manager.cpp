#include "kernel/image/palette_manager.h"

#include <limits>

#include "kernel/image/palette_indices.h"
#include "platform/messages.h"

namespace kernel {

PaletteManager palette_manager;

namespace {

struct FixedColour {
    int index;
    std::uint8_t red, green, blue;
};

// There is no display palette to read, so the platform's twenty static colours
// are these, at both ends of the palette.
constexpr FixedColour system_colours[] = {
    {0, 0, 0, 0},         {1, 128, 0, 0},       {2, 0, 128, 0},       {3, 128, 128, 0},
    {4, 0, 0, 128},       {5, 128, 0, 128},     {6, 0, 128, 128},     {7, 192, 192, 192},
    {8, 192, 220, 192},   {9, 166, 202, 240},   {245, 255, 102, 0},   {246, 255, 251, 240},
    {247, 160, 160, 164}, {248, 128, 128, 128}, {249, 255, 0, 0},     {250, 0, 255, 0},
    {251, 255, 255, 0},   {252, 0, 0, 255},     {253, 255, 0, 255},   {254, 0, 255, 255},
    {255, 255, 255, 255},
};

constexpr FixedColour program_colours[] = {
    {214, 0, 0, 0},       {219, 255, 255, 255}, {220, 0, 0, 0},       {221, 192, 70, 70},
    {222, 128, 50, 59},   {223, 80, 25, 25},    {226, 96, 96, 96},    {227, 160, 160, 160},
    {229, 0, 0, 0},       {234, 150, 150, 100}, {241, 160, 160, 240},
};

std::uint32_t packed_rgb(const PaletteEntry& e)
{
    return static_cast<std::uint32_t>(e.red) << 16 | static_cast<std::uint32_t>(e.green) << 8 | e.blue;
}

}  // namespace

void PaletteManager::create_palette()
{
    description_ = {};
    for (const auto& c : system_colours)
        description_[c.index] = {c.red, c.green, c.blue, reserved};
    for (int i = 10; i <= 244; ++i)
        description_[i] = {0, 0, 0, reserved};
    for (int i = 0; i <= 9; ++i)
        description_[i].flags = 0;
    for (int i = 246; i <= 255; ++i)
        description_[i].flags = 0;
    for (const auto& c : program_colours)
        description_[c.index] = {c.red, c.green, c.blue, reserved};
    description_[palette_index::button_face] = {static_cast<std::uint8_t>(button_face_ & 0xFF),
                                                static_cast<std::uint8_t>(button_face_ >> 8 & 0xFF),
                                                static_cast<std::uint8_t>(button_face_ >> 16 & 0xFF), reserved};

    for (int i = 0; i < 256; ++i)
        used_[i] = (i <= 10 || i >= 210) ? 1 : 0;
    for (int i = 0; i < 256; ++i)
        store_rgb(i, packed_rgb(description_[i]));
}

int PaletteManager::nearest_index(std::uint32_t colour) const
{
    const int red = colour & 0xFF;
    const int green = colour >> 8 & 0xFF;
    const int blue = colour >> 16 & 0xFF;
    int best = 0;
    int best_distance = std::numeric_limits<int>::max();
    for (int i = 0; i < 256; ++i) {
        const int dr = static_cast<int>(rgb_[i] >> 16 & 0xFF) - red;
        const int dg = static_cast<int>(rgb_[i] >> 8 & 0xFF) - green;
        const int db = static_cast<int>(rgb_[i] & 0xFF) - blue;
        const int distance = dr * dr + dg * dg + db * db;
        if (distance < best_distance) {
            best_distance = distance;
            best = i;
        }
    }
    return best;
}

int PaletteManager::allocate_slot()
{
    for (int i = palette_index::first_dynamic_slot; i <= palette_index::last_dynamic_slot; ++i) {
        if (!used_[i]) {
            used_[i] = 1;
            return i;
        }
    }
    warning("Colour palette exhaused. Colours won't be accurate until you delete a few objects.");
    return palette_index::fallback_slot;
}

void PaletteManager::free_slot(int index)
{
    // The fallback slot is shared by everyone who found no slot of their own.
    if (index == palette_index::fallback_slot)
        return;
    used_[static_cast<std::uint8_t>(index)] = 0;
}

void PaletteManager::set_slot_colour(int index, std::uint32_t colour)
{
    const std::uint32_t red = colour & 0xFF;
    const std::uint32_t green = colour >> 8 & 0xFF;
    const std::uint32_t blue = colour >> 16 & 0xFF;
    store_rgb(index, red << 16 | green << 8 | blue);
}

void PaletteManager::store_rgb(int index, std::uint32_t rgb)
{
    const auto slot = static_cast<std::uint8_t>(index);
    rgb_[slot] = rgb;
    rgb565_[slot] = static_cast<std::uint16_t>((rgb >> 19 & 0x1F) << 11 | (rgb >> 10 & 0x3F) << 5 | (rgb >> 3 & 0x1F));
}

int PaletteManager::count_free_slots() const
{
    int count = 0;
    for (int i = palette_index::first_dynamic_slot; i <= palette_index::last_dynamic_slot; ++i)
        count += used_[i] ? 0 : 1;
    return count;
}

void PaletteManager::reset()
{
    *this = PaletteManager{};
}

}  // namespace kernel
