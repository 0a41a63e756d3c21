#include "kernel/scheduler/apparatus_hosts.h"

namespace kernel {

QV_IMPLEMENT_ABSTRACT(ContainerContents, chemistry::ContentsHost);
QV_IMPLEMENT_ABSTRACT(IncompHost, ContainerContents);
QV_IMPLEMENT_ABSTRACT(GasHost, ContainerContents);
QV_IMPLEMENT_ABSTRACT(VesselBody, RigidBody);
QV_IMPLEMENT_ABSTRACT(ChunkBody, RigidBody);
QV_IMPLEMENT_ABSTRACT(StreamHost, ForegroundObject);

int equations_shown_in_tick = 0;

namespace {

ApparatusServices null_services;
ApparatusServices* installed_services = &null_services;

}  // namespace

ApparatusServices& apparatus_services()
{
    return *installed_services;
}

ApparatusServices* set_apparatus_services(ApparatusServices* services)
{
    ApparatusServices* previous = installed_services;
    installed_services = services ? services : &null_services;
    return previous;
}

}  // namespace kernel
