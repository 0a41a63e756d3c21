#include "apparatus/plumbing/glass_tube.h"

#include "chemistry/database/data_file.h"
#include "kernel/connections/bus_ends.h"
#include "kernel/connections/stubs.h"
#include "kernel/lab/prototype_types.h"

namespace apparatus {

QV_IMPLEMENT_PERSISTENT(GlassTube, kernel::RigidBody, 1);
QV_IMPLEMENT_PERSISTENT(InnerPipe, kernel::RigidBody, 1);

namespace {

std::unique_ptr<kernel::RigidBody> read_glass_tube(chemistry::DataFile& in) { return std::make_unique<GlassTube>(in); }

std::unique_ptr<kernel::RigidBody> read_inner_pipe(chemistry::DataFile& in) { return std::make_unique<InnerPipe>(in); }

const kernel::PrototypeTypeRegistration glass_tube_registration("GlassTube", read_glass_tube);
const kernel::PrototypeTypeRegistration inner_pipe_registration("InnerPipe", read_inner_pipe);

}  // namespace

PipeOutlet::PipeOutlet(int type, chemistry::DataFile& in) : kernel::RigidBody(in), end_type(type)
{
    flags |= kernel::body_pipe_ends;
    auto own_stubs = std::make_unique<kernel::Stubs>(in, *this);
    auto ends = std::make_unique<kernel::BusEnds>(in);
    if (own_stubs->count != 1 || ends->count != 1)
        in.fatal_error("Must include one stub and one business end");
    stubs = std::move(own_stubs);
    bus_ends = std::move(ends);
}

PipeOutlet::PipeOutlet(kernel::BodyScene* into, const PipeOutlet& prototype)
    : kernel::RigidBody(into, prototype), end_type(prototype.end_type)
{
}

PipeOutlet::~PipeOutlet() { flags &= ~std::uint32_t{kernel::body_pipe_ends}; }

void PipeOutlet::store(platform::ArchiveWriter& out) const
{
    kernel::RigidBody::store(out);
    kernel::write_sfd(out, link(0));
}

void PipeOutlet::load(platform::ArchiveReader& in)
{
    kernel::RigidBody::load(in);
    link(0) = kernel::read_sfd(in);
    flags |= kernel::body_pipe_ends;
}

std::unique_ptr<kernel::RigidBody> GlassTube::clone(kernel::BodyScene* into) const
{
    return std::make_unique<GlassTube>(into, *this);
}

std::unique_ptr<kernel::RigidBody> InnerPipe::clone(kernel::BodyScene* into) const
{
    return std::make_unique<InnerPipe>(into, *this);
}

}  // namespace apparatus
