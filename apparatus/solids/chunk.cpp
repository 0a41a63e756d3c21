#include "apparatus/solids/chunk.h"

#include "apparatus/contents/incomp.h"
#include "apparatus/vessels/placed_vessels.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "chemistry/species/species.h"
#include "chemistry/species/well_known_species.h"
#include "kernel/constants.h"
#include "kernel/geometry/coordinate.h"
#include "kernel/lab/prototype_types.h"
#include "kernel/scene/variable_things.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Chunk, kernel::ChunkBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_chunk(chemistry::DataFile& in) { return std::make_unique<Chunk>(in); }

const kernel::PrototypeTypeRegistration chunk_registration("Chunk", read_chunk);

// The density the chunk's volume is taken at, K.
constexpr double density_temperature = 298.15;

// The liquid's total mass over its water's; 0 without water.
double mass_ratio(const chemistry::Stuff& liquid)
{
    const double water = chemistry::water_liquid ? liquid.mass_of(chemistry::water_liquid) : 0.0;
    return water > 0.0 ? liquid.mass / water : 0.0;
}

}  // namespace

Chunk::Chunk(chemistry::DataFile& in) : kernel::ChunkBody(in) { temperature = chemistry::room_temperature; }

Chunk::Chunk(kernel::BodyScene* into, const Chunk& prototype, const chemistry::Species* species)
    : kernel::ChunkBody(into, prototype), chunk_species(species)
{
    temperature = prototype.temperature;
    flags &= ~std::uint32_t{kernel::body_rotatable};
    take_picture();
}

Chunk::~Chunk()
{
    if (flags & kernel::body_prototype)
        return;
    each_placed_vessel(scene, [&](Vessel& vessel) { vessel.remove_chunk(*this); });
}

std::unique_ptr<kernel::RigidBody> Chunk::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Chunk>(into, *this, chunk_species);
}

void Chunk::take_picture() { chunk_picture = chunk_species ? chunk_species->picture.get() : nullptr; }

void Chunk::store(platform::ArchiveWriter& out) const
{
    kernel::ChunkBody::store(out);
    out.write_double(temperature);
    chemistry::store_species_ref(out, chunk_species);
    out.write_object(holder);
    out.write_double(exposed_area);
    out.write_double(contact_area);
    out.write_double(displaced_mass);
    out.write_i32(reacting);
    out.write_i32(floating);
}

void Chunk::load(platform::ArchiveReader& in)
{
    kernel::ChunkBody::load(in);
    temperature = kernel::read_double_within(in, 0.0, kernel::max_document_temperature, "Bad temperature of a chunk");
    chunk_species = chemistry::load_species_ref(in);
    holder = in.read_object<Vessel>();
    exposed_area = kernel::read_double_within(in, 0.0, kernel::max_document_area, "Bad exposed area of a chunk");
    contact_area = kernel::read_double_within(in, 0.0, kernel::max_document_area, "Bad contact area of a chunk");
    displaced_mass = kernel::read_double_within(in, 0.0, kernel::max_document_mass, "Bad displaced mass of a chunk");
    reacting = in.read_i32();
    floating = in.read_i32();
    take_picture();
}

void Chunk::measure_in_liquid()
{
    contact_area = 0.0;
    displaced_mass = 0.0;
    reacting = 0;
    if (!holder || !chunk_species)
        return;
    const int surface = holder->give_liquid_top();
    const Incomp* contents = holder->incomp_contents();
    const chemistry::Stuff* liquid = contents ? contents->give_stuff() : nullptr;
    if (!liquid || bounds.min_y > surface)
        return;
    const double density = chunk_species->density(density_temperature);
    // A species without a density displaces nothing rather than infinitely much.
    const double volume = density > 0.0 ? give_mass() / density : 0.0;
    double submerged = volume;
    if (bounds.max_y < surface) {
        contact_area = exposed_area;
    } else {
        const int height = bounds.max_y - bounds.min_y;
        const double f = height > 0 ? static_cast<double>(surface - bounds.min_y) / height : 1.0;
        contact_area = (2.0 * f + 1.0) * exposed_area * 0.25;
        submerged = volume * f;
    }
    displaced_mass = submerged * mass_ratio(*liquid);
}

void Chunk::process()
{
    if (used_up()) {
        remove_from_lab();
        return;
    }
    measure_in_liquid();
    schedule_process(step_ms);
}

void Chunk::add_mass(double grams)
{
    const double before = mass;
    mass = std::max(0.0, mass + grams);
    if (chunk_species)
        follow_held_mass(holder, mass - before, chunk_species->specific_heat, temperature);
}

void Chunk::offer_to_vessels()
{
    holder = nullptr;
    each_placed_vessel(scene, [&](Vessel& vessel) { vessel.check_chunk(*this); });
}

}  // namespace apparatus
