#pragma once
// Water poured into a vessel of a document's laboratory, so that the vessel
// has contents and its mixture is written with it.

#include <string>

#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"

namespace test_support {

inline void pour_water(kernel::RigidBody& vessel, double cm3)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory(
                               "water", "SChem\n=Temp 25\n=Spec H2O[l] " + std::to_string(cm3) + "\nEChem\nEnd\n"),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    const chemistry::Stuff stuff(in, 0.0);
    dynamic_cast<apparatus::Vessel&>(vessel).add_stuff(stuff.volume, stuff, 0);
}

}  // namespace test_support
