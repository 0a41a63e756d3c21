#pragma once
// The kernel's listing of a vessel's species, as the chemistry lists them.

#include "chemistry/species/species_list.h"
#include "kernel/scheduler/listing_seam.h"

namespace apparatus {

class VesselListing : public kernel::SpeciesListing {
public:
    VesselListing(const chemistry::VesselHost& vessel, chemistry::ListTime time, chemistry::ListKind kind,
                  chemistry::Stuff* liquid, chemistry::Stuff* gas)
        : list(vessel, time, kind, liquid, gas)
    {
    }

    chemistry::SpeciesList list;
};

// The chemistry's list of a listing made by the laboratory's services; null
// for another.
const chemistry::SpeciesList* species_list_of(const kernel::SpeciesListing* listing);

}  // namespace apparatus
