#include "chemistry/species/colour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/archive.h"

namespace chemistry {

namespace {

std::uint8_t to_byte(double v)
{
    return static_cast<std::uint8_t>(std::clamp(std::trunc(v), 0.0, 255.0));
}

bool is_black(const Colour& c)
{
    return c.red == 0 && c.green == 0 && c.blue == 0;
}

bool is_near_white(const Colour& c)
{
    return c.red >= 224 && c.green >= 224 && c.blue >= 224;
}

// Position on the colour wheel: 2 yellow-green side, 4 cyan-blue side, 6
// magenta-red side; only a channel difference of the full 255 moves it a step.
int hue(const Colour& c)
{
    if (c.blue == 0)
        return 2 + (c.green - c.red) / 255;
    if (c.red == 0)
        return 4 + (c.blue - c.green) / 255;
    return 6 + (c.red - c.blue) / 255;
}

Colour pure_colour(double h, double saturation)
{
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    if (h < 1.0) {
        r = 255.0;
        b = (1.0 - h) * 255.0;
    } else if (h <= 2.0) {
        r = 255.0;
        g = (h - 1.0) * 255.0;
    } else if (h <= 3.0) {
        r = (3.0 - h) * 255.0;
        g = 255.0;
    } else if (h <= 4.0) {
        g = 255.0;
        b = (h - 3.0) * 255.0;
    } else if (h <= 5.0) {
        g = (5.0 - h) * 255.0;
        b = 255.0;
    } else {
        r = (h - 5.0) * 255.0;
        b = 255.0;
    }
    return {to_byte(r * saturation), to_byte(g * saturation), to_byte(b * saturation)};
}

}  // namespace

Colour::Colour(ColourPreset preset)
{
    switch (preset) {
    case ColourPreset::black:
        break;
    case ColourPreset::white:
        red = green = blue = 255;
        break;
    case ColourPreset::starch_iodine:
        red = 32;
        blue = 128;
        break;
    }
}

Colour Colour::from_packed(PackedColour packed)
{
    return {static_cast<std::uint8_t>(packed & 0xFF), static_cast<std::uint8_t>((packed >> 8) & 0xFF),
            static_cast<std::uint8_t>((packed >> 16) & 0xFF)};
}

PackedColour Colour::packed() const
{
    return PackedColour{red} | PackedColour{green} << 8 | PackedColour{blue} << 16;
}

void Colour::store(platform::ArchiveWriter& out) const
{
    out.write_u8(red);
    out.write_u8(green);
    out.write_u8(blue);
}

void Colour::load(platform::ArchiveReader& in)
{
    red = in.read_u8();
    green = in.read_u8();
    blue = in.read_u8();
}

Colour Colour::dilute(double concentration) const
{
    if (concentration > 0.001)
        return *this;
    if (concentration < 1e-7)
        return Colour(ColourPreset::white);
    double f = 5.0 * std::log10(0.001 / concentration);
    auto fade = [f](std::uint8_t channel) { return to_byte((255.0 * f + channel) / (f + 1.0)); };
    return {fade(red), fade(green), fade(blue)};
}

Colour Colour::blend(PackedColour packed, double weight) const
{
    Colour p = from_packed(packed);
    auto mix = [weight](std::uint8_t theirs, std::uint8_t ours) {
        return to_byte((weight * theirs + ours) / (weight + 1.0));
    };
    return {mix(p.red, red), mix(p.green, green), mix(p.blue, blue)};
}

Colour Colour::mix_hue(const Colour& other) const
{
    if (is_black(*this) || is_black(other))
        return Colour(ColourPreset::black);
    if (is_near_white(*this))
        return other;
    if (is_near_white(other))
        return *this;

    int ha = hue(*this);
    int hb = hue(other);
    // The wheel is a circle of 6: bring hues on either side of its seam together.
    if (std::abs(ha - (hb - 6)) < 2)
        hb -= 6;
    if (std::abs((ha - 6) - hb) < 2)
        ha -= 6;
    int apart = std::abs(ha - hb);
    if (apart >= 2)
        return Colour(ColourPreset::black);
    return pure_colour((ha + hb) / 2.0, (2.0 - apart) / 2.0);
}

Colour Colour::mix_weighted(const Colour& other, double weight) const
{
    Colour m = mix_hue(other);
    auto between = [](std::uint8_t x, std::uint8_t y, double share) { return to_byte((1.0 - share) * x + share * y); };
    if (weight < 1.0)
        return {between(red, m.red, weight), between(green, m.green, weight), between(blue, m.blue, weight)};
    double k = 1.0 / weight;
    return {between(other.red, m.red, k), between(other.green, m.green, k), between(other.blue, m.blue, k)};
}

void Colour::normalise(int& grey, int& scale)
{
    int g = std::min({red, green, blue});
    red = static_cast<std::uint8_t>(red - g);
    green = static_cast<std::uint8_t>(green - g);
    blue = static_cast<std::uint8_t>(blue - g);
    grey = g;
    int largest = std::max({red, green, blue});
    if (largest == 0)
        return;
    scale = 255 / largest;
    red = static_cast<std::uint8_t>(red * scale);
    green = static_cast<std::uint8_t>(green * scale);
    blue = static_cast<std::uint8_t>(blue * scale);
}

Colour Colour::combine(const Colour& other, double weight) const
{
    // A pure grey has no chroma to stretch: its scale stays 1.
    int grey_a = 0;
    int scale_a = 1;
    int grey_b = 0;
    int scale_b = 1;
    Colour a = *this;
    Colour b = other;
    a.normalise(grey_a, scale_a);
    b.normalise(grey_b, scale_b);

    Colour m = a.mix_weighted(b, weight);
    double s = (weight * scale_b + scale_a) / (weight + 1.0);
    double offset = std::trunc((grey_b * weight + grey_a) / (weight + 1.0));
    auto channel = [s, offset](std::uint8_t c) { return to_byte(std::trunc(c / s) + offset); };
    return {channel(m.red), channel(m.green), channel(m.blue)};
}

Colour Colour::highlight() const
{
    if (red <= 128 && green <= 128 && blue <= 128)
        return {static_cast<std::uint8_t>(red + 96), static_cast<std::uint8_t>(green + 96),
                static_cast<std::uint8_t>(blue + 96)};
    return {static_cast<std::uint8_t>(red >> 1), static_cast<std::uint8_t>(green >> 1),
            static_cast<std::uint8_t>(blue >> 1)};
}

}  // namespace chemistry
