#pragma once
// The chemistry the per-tick pass calls that is still being built elsewhere:
// the mixture step (Stuff::process) and the species listing of a vessel with
// its equation derivation (SpeciesList, derive_equations). The pass calls them
// only through these services; until the chemistry supplies them, the
// standing services keep every mixture's totals current and list nothing.

#include <memory>
#include <vector>

#include "chemistry/reactions/equation.h"

namespace chemistry {
class Stuff;
}

namespace kernel {

class VesselBody;

// The species of a vessel's mixtures at one moment (a SpeciesList).
class SpeciesListing {
public:
    virtual ~SpeciesListing() = default;
};

// What the derivation is told besides the two listings.
struct DerivationOptions {
    bool ionic = false;
    bool show_verification = false;
    bool hot = false;
    bool aqueous = false;
    chemistry::Stuff* liquid = nullptr;
    chemistry::Stuff* gas = nullptr;
    bool order_by_moles = false;
};

class ChemistryServices {
public:
    virtual ~ChemistryServices() = default;

    // One step of a mixture over elapsed_ms of simulated time; the described
    // vessel, when there is one, records what reacted in it.
    virtual void process(chemistry::Stuff& stuff, VesselBody* described, int elapsed_ms);
    // The listing of vessel's liquid and gas mixtures (either may be null):
    // before marks the listing taken at the start of the pass, which takes over
    // entries of the vessel's previous before-listing of the same kind.
    virtual std::unique_ptr<SpeciesListing> make_listing(VesselBody& vessel, bool before, bool ionic,
                                                         chemistry::Stuff* liquid, chemistry::Stuff* gas);
    // The equations of what changed between the two listings, appended to out.
    virtual void derive_equations(SpeciesListing& after, SpeciesListing& before,
                                  std::vector<std::unique_ptr<chemistry::Equation>>& out,
                                  const DerivationOptions& options);
};

ChemistryServices& chemistry_services();
// Installs services (null restores the standing ones); returns the previous.
ChemistryServices* set_chemistry_services(ChemistryServices* services);

}  // namespace kernel
