#pragma once
// A piece of one solid species dropped into a vessel. It tells the chemistry
// how much of its surface touches the liquid it lies in (the rest faces the
// gas), and the motion pass whether the liquid holds it up: it displaces its
// submerged volume times the liquid's ratio of total mass to water mass. What
// the chemistry takes from it comes off its mass; a chunk used up leaves the
// laboratory.
//
// Prototype block: the RigidBody statements only ("=Mass" is the chunk's
// grams).

#include "apparatus/vessels/held_body.h"
#include "chemistry/mixture/hosts.h"
#include "chemistry/species/species.h"
#include "kernel/scheduler/apparatus_hosts.h"

namespace apparatus {

class Chunk : public kernel::ChunkBody, public chemistry::ChunkHost, public HeldBody {
    QV_DECLARE_PERSISTENT()
public:
    // The area a chunk brings to the chemistry.
    static constexpr double brought_in_area = 20.0;
    // Its step, in ms of simulated time.
    static constexpr int step_ms = 100;

    Chunk() = default;
    explicit Chunk(chemistry::DataFile& in);
    Chunk(kernel::BodyScene* scene, const Chunk& prototype, const chemistry::Species* species);
    ~Chunk() override;

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    // Its pending step is stored with the scheduler's queues and comes back
    // with them.
    void load(platform::ArchiveReader& in) override;

    void process() override;
    void offer_to_vessels() override;

    // ChunkHost: what the mixture reads and takes.
    const chemistry::Species* species() const override { return chunk_species; }
    double size() const override { return exposed_area; }
    double submerged_size() const override { return contact_area; }
    void set_reacting(bool on) override { reacting = on ? 1 : 0; }
    void add_mass(double grams) override;
    double remaining_mass() const override { return mass; }

    // HeldBody.
    void held_by(Vessel& vessel) override { holder = &vessel; }
    void vessel_gone(const Vessel& vessel) override
    {
        if (holder == &vessel)
            holder = nullptr;
    }
    void left_vessel() override
    {
        holder = nullptr;
        contact_area = 0.0;
    }

    // The next step's measure of contact and displacement.
    void measure_in_liquid();
    // Below this many grams the reactions leave a chunk alone: it is gone.
    static constexpr double least_mass = 1e-5;
    bool used_up() const { return !(mass >= least_mass); }

    const chemistry::SpeciesPicture* chunk_picture = nullptr;
    const chemistry::Species* chunk_species = nullptr;
    double chunk_temperature = 0.0;
    double exposed_area = brought_in_area;
    double contact_area = 0.0;
    Vessel* holder = nullptr;

private:
    void take_picture();
};

}  // namespace apparatus
