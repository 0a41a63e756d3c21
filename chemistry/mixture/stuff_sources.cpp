// Source entries of a mixture: the surface layers of a lump, a chunk lying in a
// vessel, and the vapours a gas space sees of the liquid below it. Their
// strength (an area or a surface width) tells the reactions how much of the
// species is exposed; their mass is a token amount or the amount of the layer.

#include <algorithm>

#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"

namespace chemistry {

namespace {

// The token mass of a source that supplies without running out, g.
constexpr double token_source_mass = 10.0;
// Particle size of the material of a surface layer.
constexpr double layer_particle_size = 3e-6;
// A lump or chunk less under the liquid than this takes no part in it.
constexpr double least_submerged = 1e-5;
// A liquid entry lighter than this (g) gives off no vapour.
constexpr double least_vapour_mass = 1e-7;
// A lump asks for its own step this long after a new coating (ms).
constexpr int coating_settle_ms = 100;

bool supplied_by(const StuffComponent& entry, SourceBody body)
{
    return (body.lump && entry.source_lump == body.lump) || (body.chunk && entry.source_chunk == body.chunk);
}

double layer_mass(const Species* species, double area)
{
    return species->molar_mass * species->thickness * area;
}

}  // namespace

int Stuff::add_source(const Species* species, double strength, SourceBody body, bool keep)
{
    totals_current = false;
    if (StuffComponent* entry = find_entry(species)) {
        if (!keep) {
            entry->mass = token_source_mass;
            entry->source_strength = 0.0;
        }
        entry->source_strength += strength;
        entry->is_source = true;
        return 0;
    }
    StuffComponent entry;
    entry.species = species;
    entry.mass = token_source_mass;
    entry.source_strength = strength;
    entry.is_source = true;
    entry.source_chunk = body.chunk;
    entry.source_lump = body.chunk ? nullptr : body.lump;
    append_entry(entry);
    return 1;
}

void Stuff::set_vapour_sources(const Stuff* liquid, const VesselHost* holder)
{
    for (StuffComponent& entry : entries)
        if (entry.is_source && !entry.source_lump)
            entry.source_strength = 0.0;
    if (liquid) {
        const ContentsHost* contents = holder ? holder->liquid_contents() : nullptr;
        double width = contents ? contents->surface_width() : 0.0;
        auto evaporates = [](const StuffComponent& e) {
            return e.species->phase == Phase::liquid || e.species->phase == Phase::solid_compound;
        };
        double total = 0.0;
        for (const StuffComponent& entry : liquid->entries)
            if (evaporates(entry))
                total += entry.mass;
        for (const StuffComponent& entry : liquid->entries)
            if (evaporates(entry) && entry.mass > least_vapour_mass)
                add_source(entry.species, width * entry.mass / total, {}, true);
    }
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].is_source && !entries[i].source_lump && entries[i].source_strength == 0.0)
            remove_entry(i);
    totals_current = false;
}

void Stuff::add_lump_layer(LumpHost* lump, const Species* species, double area, bool keep)
{
    totals_current = false;
    auto layer = std::find_if(entries.begin(), entries.end(), [&](const StuffComponent& e) {
        return e.species == species && (e.species->phase != Phase::solid || e.source_lump == lump);
    });
    if (layer == entries.end()) {
        StuffComponent entry;
        entry.species = species;
        entry.source_lump = lump;
        entry.mass = layer_mass(species, area);
        entry.concentration = 0.0;
        entry.particle_size = layer_particle_size;
        entry.source_strength = area;
        entry.is_source = true;
        append_entry(entry);
        return;
    }
    if (!keep) {
        layer->mass = 0.0;
        layer->source_strength = 0.0;
    }
    layer->source_lump = lump;
    layer->source_chunk = nullptr;
    layer->mass += layer_mass(species, area);
    layer->concentration = 0.0;
    layer->particle_size = layer_particle_size;
    layer->source_strength += area;
    layer->is_source = true;
}

void Stuff::add_chunk_source(ChunkHost* chunk, const Species* species, double amount, bool keep)
{
    totals_current = false;
    StuffComponent* entry = find_entry(species);
    if (!entry) {
        StuffComponent fresh;
        fresh.species = species;
        fresh.source_chunk = chunk;
        fresh.mass = chunk->remaining_mass();
        fresh.concentration = 0.0;
        fresh.particle_size = layer_particle_size;
        fresh.source_strength = amount;
        fresh.is_source = true;
        append_entry(fresh);
        return;
    }
    if (!keep)
        entry->source_strength = 0.0;
    entry->source_chunk = chunk;
    entry->mass = chunk->remaining_mass();
    entry->concentration = 0.0;
    entry->particle_size = layer_particle_size;
    entry->source_strength += amount;
    entry->is_source = true;
}

void Stuff::link_lump(LumpHost* lump, bool unlinking)
{
    switch (kind) {
    case MixtureKind::solution:
    case MixtureKind::liquid: {
        double area = lump->surface_area(LumpSurface::submerged);
        if (area > least_submerged)
            for (const SurfaceShare& share : lump->surface_species(LumpSurface::submerged))
                add_lump_layer(lump, share.species, area * share.fraction, false);
        break;
    }
    case MixtureKind::gas: {
        unlink_body(lump);
        if (unlinking)
            break;
        // A species on both exposed faces adds up.
        double first = lump->surface_area(LumpSurface::first_exposed);
        for (const SurfaceShare& share : lump->surface_species(LumpSurface::first_exposed))
            add_lump_layer(lump, share.species, share.fraction * first, false);
        double second = lump->surface_area(LumpSurface::second_exposed);
        for (const SurfaceShare& share : lump->surface_species(LumpSurface::second_exposed))
            add_lump_layer(lump, share.species, share.fraction * second, true);
        break;
    }
    case MixtureKind::solid:
        break;
    }
}

void Stuff::link_chunk(ChunkHost* chunk, bool unlinking)
{
    switch (kind) {
    case MixtureKind::solution:
    case MixtureKind::liquid: {
        double under = chunk->submerged_size();
        if (under > least_submerged)
            add_chunk_source(chunk, chunk->species(), under, false);
        break;
    }
    case MixtureKind::gas:
        unlink_body(chunk);
        if (!unlinking)
            add_source(chunk->species(), chunk->size() - chunk->submerged_size(), chunk, false);
        break;
    case MixtureKind::solid:
        break;
    }
}

void Stuff::unlink_body(SourceBody body)
{
    for (std::size_t i = entries.size(); i-- > 0;)
        if (entries[i].species->phase == Phase::solid && supplied_by(entries[i], body))
            remove_entry(i);
    totals_current = false;
}

int Stuff::add_solid_mass(const Species* species, double m) { return add_solid_mass(find_entry(species), species, m); }

int Stuff::add_solid_mass(StuffComponent* entry, const Species* species, double m)
{
    if (m == 0.0)
        return 0;
    totals_current = false;
    LumpHost* lump = nullptr;
    if (entry) {
        entry->mass += m;
        // A chunk is no endless source: what its entry gives comes off it.
        if (entry->source_chunk)
            entry->source_chunk->add_mass(m);
        lump = entry->source_lump;
        if (!lump)
            return 1;
        // The rod's mass is its own species; a coating is counted on its
        // layers, not twice.
        if (species == lump->species()) {
            lump->add_mass(m);
            return 0;
        }
    } else {
        if (m <= 0.0)
            return 0;
        auto carrier = std::find_if(entries.begin(), entries.end(), [](const StuffComponent& e) {
            return e.species->phase == Phase::solid && e.mass > 0.0 && e.source_lump;
        });
        if (carrier == entries.end())
            return 0;
        carrier->mass += m;
        entry = &*carrier;
        lump = carrier->source_lump;
    }
    // A lump wholly out of the liquid has no submerged area to spread over.
    double full_layer = layer_mass(species, lump->surface_area(LumpSurface::submerged));
    double coated = full_layer > 0.0 ? lump->add_coating(species, m / full_layer) * full_layer : 0.0;
    // What a full cover leaves over stays in the liquid as that solid.
    double left = m > 0.0 ? m - coated : 0.0;
    entry->mass -= left;
    link_lump(lump, false);
    if (left > 0.0)
        add_plain_solid(species, left);
    lump->schedule_process(coating_settle_ms);
    return 1;
}

void Stuff::add_plain_solid(const Species* species, double m, double particle_size)
{
    auto plain = std::find_if(entries.begin(), entries.end(), [&](const StuffComponent& e) {
        return e.species == species && !e.is_source && !e.source_lump && !e.source_chunk;
    });
    if (plain != entries.end())
        plain->mass += m;
    else
        append_entry({.species = species, .mass = m, .particle_size = particle_size});
    totals_current = false;
}

}  // namespace chemistry
