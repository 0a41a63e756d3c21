#include "kernel/scheduler/listing_seam.h"

#include "chemistry/mixture/stuff.h"

namespace kernel {

namespace {

ChemistryServices standing_services;
ChemistryServices* installed_services = &standing_services;

}  // namespace

// What the mixture step does today: the reaction list and the totals follow
// the mixture's entries.
void ChemistryServices::process(chemistry::Stuff& stuff, VesselBody*, int)
{
    stuff.find_reactions(true);
    stuff.recalculate();
}

std::unique_ptr<SpeciesListing> ChemistryServices::make_listing(VesselBody&, bool, bool, chemistry::Stuff*,
                                                                chemistry::Stuff*)
{
    return std::make_unique<SpeciesListing>();
}

void ChemistryServices::derive_equations(SpeciesListing&, SpeciesListing&,
                                         std::vector<std::unique_ptr<chemistry::Equation>>&,
                                         const DerivationOptions&)
{
}

ChemistryServices& chemistry_services()
{
    return *installed_services;
}

ChemistryServices* set_chemistry_services(ChemistryServices* services)
{
    ChemistryServices* previous = installed_services;
    installed_services = services ? services : &standing_services;
    return previous;
}

}  // namespace kernel
