#include "apparatus/solids/bench.h"

#include "kernel/lab/prototype_types.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(Bench, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_bench(chemistry::DataFile& in) { return std::make_unique<Bench>(in); }

const kernel::PrototypeTypeRegistration bench_registration("Bench", read_bench);

}  // namespace

Bench::Bench() { set_bench_flags(); }

Bench::Bench(chemistry::DataFile& in) : kernel::RigidBody(in) { set_bench_flags(); }

Bench::Bench(kernel::BodyScene* into, const Bench& prototype)
    : kernel::RigidBody(into, prototype), reserved_settings(prototype.reserved_settings)
{
    set_bench_flags();
}

void Bench::set_bench_flags()
{
    // Impacts against it sound of wood, and it stays where the scene puts it.
    flags = (flags & ~std::uint32_t{kernel::body_unsettled | kernel::body_falls | kernel::body_pickable |
                                    kernel::body_rotatable}) |
            kernel::body_bench_or_meter | kernel::body_bench | kernel::body_wooden;
}

std::unique_ptr<kernel::RigidBody> Bench::clone(kernel::BodyScene* into) const
{
    return std::make_unique<Bench>(into, *this);
}

void Bench::store(platform::ArchiveWriter& out) const
{
    RigidBody::store(out);
    out.write_double(reserved_value);
    for (const std::int32_t setting : reserved_settings)
        out.write_i32(setting);
    out.write_i32(last_reserved);
}

void Bench::load(platform::ArchiveReader& in)
{
    RigidBody::load(in);
    reserved_value = in.read_double();
    for (std::int32_t& setting : reserved_settings)
        setting = in.read_i32();
    last_reserved = in.read_i32();
}

}  // namespace apparatus
