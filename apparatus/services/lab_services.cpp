#include "apparatus/services/lab_services.h"

#include "apparatus/streams/stream.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/laboratory.h"
#include "chemistry/mixture/stuff.h"
#include "kernel/lab/lab_definition.h"

namespace apparatus {

const chemistry::Stuff* LabApparatusServices::tap_water() const
{
    return chemistry::the_laboratory ? chemistry::the_laboratory->tap_water.get() : nullptr;
}

void LabApparatusServices::stop_burning(kernel::RigidBody& body)
{
    if (auto* vessel = dynamic_cast<Vessel*>(&body))
        vessel->stop_burning();
}

void LabApparatusServices::start_stream(kernel::VariableThings& lab, const kernel::StreamRequest& request)
{
    if (!request.stuff)
        return;
    const Throat entry(request.left, request.right, request.head, request.throat_flag);
    // The stream's transfer deletes it.
    new Stream(entry, -1, -1, -1, 0, *request.stuff, request.amount, request.visible ? 1 : 0, request.name, lab, 0);
}

void LabChemistryServices::process(chemistry::Stuff& stuff, kernel::VesselBody* described)
{
    stuff.process(described);
}

LabApparatusServices& lab_apparatus_services()
{
    static LabApparatusServices services;
    return services;
}

chemistry::LaboratoryHooks apparatus_laboratory_hooks()
{
    return kernel::kernel_laboratory_hooks();
}

namespace {

LabChemistryServices chemistry_services;

}  // namespace

ApparatusInstallation::ApparatusInstallation()
    : previous_(kernel::set_apparatus_services(&lab_apparatus_services())),
      previous_chemistry_(kernel::set_chemistry_services(&chemistry_services))
{
}

ApparatusInstallation::~ApparatusInstallation()
{
    kernel::set_chemistry_services(previous_chemistry_);
    kernel::set_apparatus_services(previous_);
}

}  // namespace apparatus
