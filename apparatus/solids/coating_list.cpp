#include "apparatus/solids/coating_list.h"

#include <algorithm>

#include "chemistry/species/species.h"
#include "kernel/constants.h"
#include "kernel/geometry/coordinate.h"
#include "platform/archive.h"
#include "platform/messages.h"

namespace apparatus {

namespace {

// Below this much area a layer handed on is empty.
constexpr double least_layer_area = 1e-10;
// A document's layer holds no more coatings than the database has species.
constexpr std::int32_t most_coatings = 10000;
// What rounding may leave the coatings' fractions above the whole layer.
constexpr double coated_tolerance = 1e-9;

double clamp_fraction(double f) { return std::clamp(f, 0.0, 1.0); }

std::uint8_t byte_of(chemistry::PackedColour word, int shift)
{
    return static_cast<std::uint8_t>((word >> shift) & 0xFF);
}

chemistry::PackedColour pack(double r, double g, double b)
{
    auto to_byte = [](double v) { return static_cast<chemistry::PackedColour>(std::clamp(v, 0.0, 255.0)); };
    return to_byte(r) | (to_byte(g) << 8) | (to_byte(b) << 16);
}

}  // namespace

Coating* CoatingList::find(const chemistry::Species* species)
{
    const auto it = std::find_if(coatings.begin(), coatings.end(), [&](const Coating& c) { return c.species == species; });
    return it == coatings.end() ? nullptr : &*it;
}

Coating CoatingList::give_next()
{
    const std::int32_t at = cursor++;
    if (at < 0)
        return {base_species, 1.0 - coated_fraction};
    if (static_cast<std::size_t>(at) < coatings.size())
        return coatings[static_cast<std::size_t>(at)];
    return {};
}

double CoatingList::add(const chemistry::Species* species, double fraction)
{
    Coating* coating = find(species);
    // No more than covers the layer whole; a coating dissolving goes no
    // further than none of it.
    const double least = coating ? -coating->fraction : 0.0;
    const double taken = std::clamp(fraction, least, std::max(least, 1.0 - coated_fraction));
    if (taken == 0.0)
        return 0.0;
    if (coating) {
        set_fraction(species, coating->fraction + taken);
        return taken;
    }
    coatings.push_back({species, taken});
    coated_fraction = clamp_fraction(coated_fraction + taken);
    colours_stale = 1;
    return taken;
}

void CoatingList::set_fraction(const chemistry::Species* species, double fraction)
{
    if (fraction == 0.0) {
        remove(species);
        return;
    }
    Coating* coating = find(species);
    if (!coating) {
        // A document may hold layers the chemistry did not make.
        warning("Could not find coating to modify");
        return;
    }
    const double f = std::min(fraction, 1.0);
    coated_fraction = clamp_fraction(coated_fraction - coating->fraction + f);
    coating->fraction = f;
    colours_stale = 1;
}

void CoatingList::remove(const chemistry::Species* species)
{
    Coating* coating = find(species);
    if (!coating) {
        warning("Could not find coating to remove");
        return;
    }
    coated_fraction = std::max(0.0, coated_fraction - coating->fraction);
    coatings.erase(coatings.begin() + (coating - coatings.data()));
    colours_stale = 1;
}

void CoatingList::grow(double area)
{
    const double total = layer_area + area;
    if (total > 0.0) {
        const double keep = layer_area / total;
        for (Coating& coating : coatings)
            coating.fraction *= keep;
        coated_fraction *= keep;
    }
    layer_area = total;
    colours_stale = 1;
}

void CoatingList::take_from(CoatingList& source, double area)
{
    grow(area);
    const double d = layer_area > 0.0 ? area / layer_area : 0.0;
    const double own = coated_fraction;
    for (const Coating& coating : source.coatings) {
        if (Coating* present = find(coating.species))
            present->fraction += coating.fraction * d;
        else
            coatings.push_back({coating.species, coating.fraction * d});
    }
    coated_fraction = clamp_fraction(source.coated_fraction * d + own);
    source.layer_area -= area;
    if (source.layer_area < least_layer_area) {
        source.coatings.clear();
        source.coated_fraction = 0.0;
        source.layer_area = 0.0;
    }
    source.colours_stale = 1;
    colours_stale = 1;
}

double CoatingList::amount_of(const chemistry::Species* species) const
{
    if (!species)
        return 0.0;
    double share = 0.0;
    for (const Coating& coating : coatings)
        if (coating.species == species)
            share += coating.fraction;
    return layer_area * species->thickness * share;
}

void CoatingList::update_colours()
{
    const double c = 1.0 - coated_fraction;
    double r = 0.0;
    double g = 0.0;
    double b = 0.0;
    double s = 0.0;
    auto mix = [&](const chemistry::Species* species, double weight) {
        if (!species)
            return;
        const chemistry::PackedColour word = species->colour;
        r += weight * byte_of(word, 0);
        g += weight * byte_of(word, 8);
        b += weight * byte_of(word, 16);
        s += weight * byte_of(word, 24);
    };
    mix(base_species, c);
    for (const Coating& coating : coatings)
        mix(coating.species, coating.fraction);
    r = static_cast<int>(r);
    g = static_cast<int>(g);
    b = static_cast<int>(b);
    const double keep = (255.0 - s) / 255.0;
    layer_colour = pack(r, g, b);
    light_colour = pack(s + r * keep, s + g * keep, s + b * keep);
    dark_colour = pack(r * keep, g * keep, b * keep);
    shine_level = std::clamp(static_cast<int>(s / 51.0), 0, 4);
    colours_stale = 0;
}

void CoatingList::store(platform::ArchiveWriter& out) const
{
    chemistry::store_species_ref(out, base_species);
    out.write_i32(static_cast<std::int32_t>(coatings.size()));
    for (const Coating& coating : coatings) {
        chemistry::store_species_ref(out, coating.species);
        out.write_double(coating.fraction);
    }
    out.write_double(coated_fraction);
    out.write_double(layer_area);
    out.write_i32(cursor);
    out.write_i32(colours_stale);
    out.write_u32(layer_colour);
    out.write_u32(light_colour);
    out.write_u32(dark_colour);
    out.write_i32(shine_level);
}

void CoatingList::load(platform::ArchiveReader& in)
{
    base_species = chemistry::load_species_ref(in);
    const std::int32_t count = in.read_i32();
    if (count < 0 || count > most_coatings)
        throw platform::ArchiveError("Bad coating count");
    coatings.clear();
    coatings.reserve(static_cast<std::size_t>(std::max(count, 1)));
    for (std::int32_t i = 0; i < count; ++i) {
        const chemistry::Species* species = chemistry::load_species_ref(in);
        coatings.push_back({species, kernel::read_double_within(in, 0.0, 1.0, "Bad fraction of a coating")});
    }
    // Fractions of the layer: what is coated cannot be more than all of it.
    coated_fraction = kernel::read_double_within(in, 0.0, 1.0, "Bad coated fraction of a layer");
    double coated = 0.0;
    for (const auto& coating : coatings)
        coated += coating.fraction;
    if (coated > 1.0 + coated_tolerance)
        in.fail("Bad fraction of a coating");
    layer_area = kernel::read_double_within(in, 0.0, kernel::max_document_area, "Bad area of a layer");
    cursor = in.read_i32();
    colours_stale = in.read_i32();
    layer_colour = in.read_u32();
    light_colour = in.read_u32();
    dark_colour = in.read_u32();
    shine_level = in.read_i32();
}

}  // namespace apparatus
