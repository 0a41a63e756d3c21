#pragma once
// The work surface of a laboratory scene: a thin wooden strip the other bodies
// rest on and collide with. The scene's background picture shows it, so it is
// never painted, never falls or turns and has no step of its own. One bench per
// scene, cloned from the laboratory definition's prototype (`Proto Bench`,
// which reads no statement of its own after the RigidBody ones).
//
// The reserved values are only stored and restored; they keep their place in
// the archive.

#include <array>
#include <cstdint>

#include "kernel/bodies/rigid_body.h"

namespace apparatus {

class Bench : public kernel::RigidBody {
    QV_DECLARE_PERSISTENT()
public:
    Bench();
    explicit Bench(chemistry::DataFile& in);
    Bench(kernel::BodyScene* scene, const Bench& prototype);

    std::unique_ptr<kernel::RigidBody> clone(kernel::BodyScene* scene) const override;
    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;
    // The background shows the bench: it never queues itself for redrawing.
    void request_redraw() override {}
    void process() override {}

    double reserved_value = -1.0;
    std::array<std::int32_t, 4> reserved_settings{};
    std::int32_t last_reserved = 0;

private:
    void set_bench_flags();
};

}  // namespace apparatus
