#pragma once
// One surface layer of a rod: its own species with coatings of others laid on
// it by the liquid. Fractions are shares of the layer's area; the base species
// holds what the coatings leave (1 − coated_fraction). Growing the layer adds
// fresh base material and thins every coating in proportion, so the amount of
// each coating (area × fraction × its thickness) is conserved by a grow and by
// moving area from one layer to another.

#include <cstdint>
#include <vector>

#include "chemistry/species/colour.h"

namespace chemistry {
class Species;
}

namespace platform {
class ArchiveReader;
class ArchiveWriter;
}  // namespace platform

namespace apparatus {

struct Coating {
    const chemistry::Species* species = nullptr;
    double fraction = 0.0;
};

class CoatingList {
public:
    // The base species with 1 − coated_fraction at cursor −1, then each coating
    // in order; the caller sets cursor to −1 first. Past the end: no species.
    Coating give_next();
    // Merges with a coating of the same species. Answers the fraction taken: no
    // more than leaves the surface wholly covered; a negative fraction thins
    // the coating, down to taking it off.
    double add(const chemistry::Species* species, double fraction);
    // A fraction of exactly zero removes the coating.
    void set_fraction(const chemistry::Species* species, double fraction);
    void remove(const chemistry::Species* species);
    // Fresh base material of that area joins the layer.
    void grow(double area);
    // Moves that much area, with its coatings, from the source into this layer.
    void take_from(CoatingList& source, double area);
    // mol of the species on the layer (its "=Thick" is mol per unit of area).
    double amount_of(const chemistry::Species* species) const;
    bool has_coatings() const { return !coatings.empty(); }

    // Mixes the layer's colour and its light and dark shades from the species'
    // colour words, weighted by their shares; the fourth byte is the shine.
    void update_colours();

    void store(platform::ArchiveWriter& out) const;
    // A count that cannot be a layer's raises ArchiveError.
    void load(platform::ArchiveReader& in);

    const chemistry::Species* base_species = nullptr;
    // Capacity doubles from 2 as coatings arrive; the vector does that for us.
    std::vector<Coating> coatings;
    double coated_fraction = 0.0;
    double layer_area = 0.0;
    std::int32_t cursor = -1;
    std::int32_t colours_stale = 1;
    chemistry::PackedColour layer_colour = 0;
    chemistry::PackedColour light_colour = 0;
    chemistry::PackedColour dark_colour = 0;
    std::int32_t shine_level = 0;

private:
    Coating* find(const chemistry::Species* species);
};

}  // namespace apparatus
