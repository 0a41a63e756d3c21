#pragma once
// What the apparatus gives the kernel: the services the tick and its actions
// call, and the laboratory's start-up and teardown slots. A program, a tool or
// a test that runs apparatus installs both before it builds the laboratory.

#include "chemistry/database/laboratory_hooks.h"
#include "chemistry/mixture/hosts.h"
#include "kernel/scheduler/apparatus_hosts.h"
#include "kernel/scheduler/listing_seam.h"

namespace apparatus {

class LabApparatusServices : public kernel::ApparatusServices {
public:
    const chemistry::Stuff* tap_water() const override;
    // A burner lifted into a group drag goes out.
    void extinguish(kernel::RigidBody& body) override;
    // A lifted vessel's flame goes out.
    void stop_burning(kernel::RigidBody& body) override;
    // A stream from no body, which the laboratory owns until its transfer
    // lands it.
    void start_stream(kernel::VariableThings& lab, const kernel::StreamRequest& request) override;
    // The drops hanging on a body's edges.
    void release_drops(kernel::RigidBody& body) override;
    kernel::DropHost* find_drop(kernel::RigidBody& body, int part, int edge) override;
    void add_drop(kernel::RigidBody& body, int part, int edge, kernel::Point2D at, double volume,
                  const chemistry::Stuff& stuff) override;
    void delete_drop(kernel::RigidBody& body, int part, int edge) override;
    void solve_circuits(int step) override;
    void form_cells_after_read(kernel::VariableThings& lab) override;
    // A business end reaching into a vessel in the body's laboratory.
    kernel::ContainerContents* contents_at(const kernel::RigidBody& body, kernel::Point2D point) override;
    void deliver_at(kernel::RigidBody& body, kernel::Point2D point, const chemistry::Stuff& stuff,
                    double amount) override;
};

// The mixture step of the chemistry pass: each mixture's own step, its
// reactions shown on the described vessel.
class LabChemistryServices : public kernel::ChemistryServices {
public:
    void process(chemistry::Stuff& stuff, kernel::VesselBody* described, int elapsed_ms) override;
    // The chemistry's species lists of the vessel, and the equations of what
    // changed between two of them.
    std::unique_ptr<kernel::SpeciesListing> make_listing(kernel::VesselBody& vessel, bool before, bool ionic,
                                                         chemistry::Stuff* liquid, chemistry::Stuff* gas) override;
    void derive_equations(kernel::SpeciesListing& after, kernel::SpeciesListing& before,
                          std::vector<std::unique_ptr<chemistry::Equation>>& out,
                          const kernel::DerivationOptions& options) override;
};

// The services, one for the program.
LabApparatusServices& lab_apparatus_services();

// The kernel's slots, which the apparatus classes extend with their own
// pictures as they join the laboratory.
chemistry::LaboratoryHooks apparatus_laboratory_hooks();

// Installs the services, and the document host that answers the chemistry
// for the salt bridge's half-cells, for as long as it lives, restoring the previous ones.
class ApparatusInstallation {
public:
    ApparatusInstallation();
    ~ApparatusInstallation();
    ApparatusInstallation(const ApparatusInstallation&) = delete;
    ApparatusInstallation& operator=(const ApparatusInstallation&) = delete;

private:
    kernel::ApparatusServices* previous_;
    kernel::ChemistryServices* previous_chemistry_;
    chemistry::DocumentHost* previous_document_;
};

}  // namespace apparatus
