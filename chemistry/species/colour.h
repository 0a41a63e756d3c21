#pragma once
// Colours of substances and the small arithmetic that mixes them: a solution
// fades towards white as it is diluted, contributions are blended by weight,
// hues are mixed on a six-step colour wheel, and two colours combine through
// their grey parts and normalised chroma.

#include <cstdint>

namespace platform {
class ArchiveReader;
class ArchiveWriter;
}  // namespace platform

namespace chemistry {

// A colour as the data files pack it: red in bits 0-7, green in 8-15, blue in
// 16-23 (and, for translucent named colours, the opacity in 24-31).
using PackedColour = std::uint32_t;

enum class ColourPreset {
    black,
    white,
    starch_iodine,  // the dark blue-violet of the starch-iodine complex
};

// Conversions from a real number to a channel truncate toward zero (and stay in
// 0..255).
class Colour {
public:
    Colour() = default;
    explicit Colour(ColourPreset preset);
    Colour(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : red(red), green(green), blue(blue) {}
    static Colour from_packed(PackedColour packed);
    PackedColour packed() const;

    bool operator==(const Colour&) const = default;

    // Archive form: the three bytes red, green, blue.
    void store(platform::ArchiveWriter& out) const;
    void load(platform::ArchiveReader& in);

    // A solution of this colour at concentration c (mol/L): itself above 0.001,
    // white below 1e-7, fading linearly in log c between (20 parts white at 1e-7).
    Colour dilute(double concentration) const;
    // Per channel (weight × packed's channel + this channel) / (weight + 1).
    Colour blend(PackedColour packed, double weight) const;
    // The mix of two hues: black when either is black or the hues lie two or more
    // steps apart on the wheel, the other colour when one is nearly white.
    Colour mix_hue(const Colour& other) const;
    // A mix in which weight is the share of the other colour relative to this one:
    // below 1 between this and the hue mix, the hue mix at 1, towards other above.
    Colour mix_weighted(const Colour& other, double weight) const;
    // Removes the grey part (the smallest channel) and stretches the rest by the
    // integer factor 255 / largest. Sets grey and, unless what is left is black,
    // scale.
    void normalise(int& grey, int& scale);
    // This colour combined with other at weight (other's share relative to this):
    // the normalised chromas are hue-mixed and scaled back, and the weighted grey
    // parts added, saturating at white.
    Colour combine(const Colour& other, double weight) const;
    // The colour of a selection drawn over this one: lighter when dark, else darker.
    Colour highlight() const;

    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
};

}  // namespace chemistry
