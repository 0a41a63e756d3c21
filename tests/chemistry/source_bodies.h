#pragma once
// A lump of one metal with its coatings, and a chunk of one species: the
// bodies that feed a mixture's source entries.

#include <vector>

#include "chemistry/mixture/hosts.h"
#include "platform/archive.h"

// A lump of one metal whose every surface has the same area.
class MetalLump final : public chemistry::LumpHost {
    QV_DECLARE_PERSISTENT()
public:
    MetalLump() = default;
    MetalLump(const chemistry::Species* metal, double area) : metal_(metal), area_(area) {}
    void store(platform::ArchiveWriter&) const override {}
    void load(platform::ArchiveReader&) override {}
    const chemistry::Species* species() const override { return metal_; }
    double surface_area(chemistry::LumpSurface) const override { return area_; }
    std::vector<chemistry::SurfaceShare> surface_species(chemistry::LumpSurface) const override
    {
        double coated = 0.0;
        for (const auto& c : coatings)
            coated += c.fraction;
        std::vector<chemistry::SurfaceShare> shares{{metal_, 1.0 - coated}};
        shares.insert(shares.end(), coatings.begin(), coatings.end());
        return shares;
    }
    double add_coating(const chemistry::Species* s, double fraction) override
    {
        coatings.push_back({s, fraction});
        return fraction;
    }
    void add_mass(double grams) override { mass += grams; }
    void schedule_process(int ms) override { scheduled_ms = ms; }

    std::vector<chemistry::SurfaceShare> coatings;
    double mass = 0.0;
    int scheduled_ms = 0;

private:
    const chemistry::Species* metal_ = nullptr;
    double area_ = 0.0;
};

// Defined here, once for every suite file that includes it.
inline QV_IMPLEMENT_PERSISTENT(MetalLump, chemistry::LumpHost, 1);

// A chunk of one species, `submerged` of its size under the liquid.
class SpeciesChunk final : public chemistry::ChunkHost {
public:
    SpeciesChunk() = default;
    SpeciesChunk(const chemistry::Species* species, double size, double submerged)
        : species_(species), size_(size), submerged_(submerged)
    {
    }
    void set_reacting(bool on) override { reacting = on; }
    const chemistry::Species* species() const override { return species_; }
    double size() const override { return size_; }
    double submerged_size() const override { return submerged_; }

    bool reacting = false;

private:
    const chemistry::Species* species_ = nullptr;
    double size_ = 0.0;
    double submerged_ = 0.0;
};
