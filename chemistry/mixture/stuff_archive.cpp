#include <cmath>

#include "chemistry/constants.h"
#include "chemistry/species/indicator.h"
#include "chemistry/species/species.h"
#include "chemistry/mixture/stuff.h"

namespace chemistry {

namespace {

// The smallest archived entry: a null species reference (4 bytes), four doubles,
// a null lump reference and two ints.
constexpr std::size_t min_entry_bytes = 4 + 4 * 8 + 4 + 2 * 4;

}  // namespace

void Stuff::store(platform::ArchiveWriter& out) const
{
    out.write_i32(has_indicator);
    out.write_double(own_temperature);
    out.write_double(drawn_volume);
    out.write_i32(starch);
    out.write_i32(spare_additive_1);
    out.write_i32(spare_additive_2);
    out.write_i32(yeast);
    out.write_i32(ph_undefined);
    out.write_double(evaporation_factor);
    out.write_count(entries.size());
    store_indicator_ref(out, indicator);
    out.write_object(owner);
    out.write_i32(is_gas);
    for (const StuffComponent& entry : entries) {
        store_species_ref(out, entry.species);
        out.write_double(entry.mass);
        out.write_double(entry.source_strength);
        out.write_double(entry.particle_size);
        out.write_object(entry.source_lump);
        out.write_i32(entry.spare_flag);
        out.write_i32(entry.is_source);
        out.write_double(entry.step_value);
    }
}

void Stuff::load(platform::ArchiveReader& in)
{
    release_entries();
    reset();
    has_indicator = in.read_i32() != 0;
    own_temperature = in.read_double();
    drawn_volume = in.read_double();
    starch = in.read_i32() != 0;
    spare_additive_1 = in.read_i32();
    spare_additive_2 = in.read_i32();
    yeast = in.read_i32() != 0;
    ph_undefined = in.read_i32() != 0;
    if (!StuffComponent::is_sound_temperature(own_temperature))
        in.fail("Mixture with a temperature out of range");
    // The volume last drawn, and the water's loss to evaporation since the
    // last reaction as a factor, are amounts like any other.
    if (!StuffComponent::is_sound_amount(drawn_volume))
        in.fail("Mixture with a bad drawn volume");
    evaporation_factor = in.read_double();
    if (!StuffComponent::is_sound_amount(evaporation_factor))
        in.fail("Mixture with a bad evaporation factor");
    std::size_t count = in.read_count(min_entry_bytes);
    indicator = load_indicator_ref(in);
    // The holder sets `owner` once it has taken the mixture. Keeping the pointer
    // here would let a mixture freed after a failed read reach into contents
    // already freed.
    in.read_object<ContentsHost>();
    is_gas = in.read_i32() != 0;

    entry_capacity = static_cast<int>(count) + 10;
    entries.reserve(entry_capacity);
    double stored_mass = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        StuffComponent& entry = entries.emplace_back();
        entry.species = load_species_ref(in);
        if (!entry.species)
            in.fail("Mixture entry without a species");
        entry.mass = in.read_double();
        entry.source_strength = in.read_double();
        entry.particle_size = in.read_double();
        if (!StuffComponent::is_sound_amount(entry.mass) || !StuffComponent::is_sound_amount(entry.source_strength))
            in.fail("Mixture entry with a bad amount");
        stored_mass += entry.mass;
        if (stored_mass > heaviest_mixture)
            in.fail("Mixture heavier than any laboratory holds");
        if (!StuffComponent::is_sound_particle_size(entry.particle_size))
            in.fail("Mixture entry with a bad particle size");
        entry.source_lump = in.read_object<LumpHost>();
        entry.spare_flag = in.read_i32();
        entry.is_source = in.read_i32() != 0;
        entry.step_value = in.read_double();
        // What the last step made or used of the entry, either sign.
        if (!std::isfinite(entry.step_value))
            in.fail("Mixture entry with a bad step amount");
    }
    recalculate();
    find_reactions(true);
    find_phase_changes();
    classify();
}

}  // namespace chemistry
