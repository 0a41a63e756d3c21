#pragma once
// Water, or any mixture the data files can write, poured into a vessel of a
// document's laboratory, so that the vessel has contents and its mixture is
// written with it; and water poured from one beaker into another, caught
// while it falls.

#include <string>

#include "app_fixture.h"
#include "apparatus/vessels/vessel.h"
#include "chemistry/database/data_file.h"
#include "chemistry/mixture/stuff.h"

namespace test_support {

// The species lines of a mixture block, as "=Spec H2O[l] 50\n".
inline void pour_mixture(kernel::RigidBody& vessel, const std::string& species)
{
    chemistry::DataFile in(chemistry::DataSource::in_memory("mixture", "SChem\n=Temp 25\n" + species + "EChem\nEnd\n"),
                           chemistry::DataFile::Mode::strict);
    in.read_identifier();
    const chemistry::Stuff stuff(in, 0.0);
    dynamic_cast<apparatus::Vessel&>(vessel).add_stuff(stuff.volume, stuff, 0);
}

inline void pour_water(kernel::RigidBody& vessel, double cm3)
{
    pour_mixture(vessel, "=Spec H2O[l] " + std::to_string(cm3) + "\n");
}

// A beaker of 50 cm³ tipped over a wider one: two ticks later its stream is
// in the air, and the landing that ends it waits on the Scheduler.
inline void pour_between_beakers(ui::CEzoDoc& document)
{
    place(document, "beaker_250", 600, 120);
    tick(document, 10);
    kernel::RigidBody& source = place(document, "beaker_100", 670, 330);
    source.set_position(670, 330, kernel::Angle(2400));
    source.clamp(kernel::silent_clamp);
    pour_water(source, 50.0);
    tick(document, 2);
}

}  // namespace test_support
