#pragma once
// The one 256-entry palette that all drawing goes through. Images hold indices
// into it; the colours of substances get dynamic slots whose colour can change
// while the simulation runs, so every pixel of that index changes at once.
//
// Colour values come in two orders, as the platform gives them: a colour
// argument is red | green << 8 | blue << 16, while rgb_of answers
// red << 16 | green << 8 | blue.

#include <array>
#include <cstdint>

namespace kernel {

struct PaletteEntry {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    std::uint8_t flags = 0;
};

class PaletteManager {
public:
    // An entry whose colour may be changed by palette animation.
    static constexpr std::uint8_t reserved = 1;

    // Rebuilds everything: system, program and dynamic colours; every slot free
    // and black again.
    void create_palette();

    // The index of the closest colour; of equally close ones, the lowest index.
    int nearest_index(std::uint32_t colour) const;
    std::uint32_t rgb_of(int index) const { return rgb_[static_cast<std::uint8_t>(index)]; }
    // The same colour in the 16-bit 5-6-5 form of high-colour displays: red in
    // the top five bits, green in the middle six, blue in the low five.
    std::uint16_t rgb565_of(int index) const { return rgb565_[static_cast<std::uint8_t>(index)]; }

    // The first free dynamic slot; when none is left, a warning and the shared
    // fallback slot.
    int allocate_slot();
    void free_slot(int index);
    void set_slot_colour(int index, std::uint32_t colour);
    int count_free_slots() const;

    // The logical palette as built, for realising it on a display; animated slot
    // colours are in rgb_of, not here.
    const std::array<PaletteEntry, 256>& description() const { return description_; }

    // The platform's button-face colour (red | green << 8 | blue << 16), taken
    // into entry 242 by the next create_palette.
    void set_button_face_colour(std::uint32_t colour) { button_face_ = colour; }

    // Back to the state before the first document.
    void reset();

private:
    // rgb is 0xRRGGBB.
    void store_rgb(int index, std::uint32_t rgb);

    std::array<PaletteEntry, 256> description_{};
    std::array<std::uint32_t, 256> rgb_{};
    std::array<std::uint16_t, 256> rgb565_{};
    std::array<std::uint8_t, 256> used_{};
    std::uint32_t button_face_ = 0xC0C0C0;
};

extern PaletteManager palette_manager;

}  // namespace kernel
