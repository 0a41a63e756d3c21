// The operations of the mixture that belong to the suspension display. The
// upkeep calls them at fixed points; here they have the forms that hold while
// the chemistry knows no suspension. They move to their own file with it.

#include "chemistry/species.h"
#include "chemistry/stuff.h"

namespace chemistry {

void Stuff::update_sediment() {}

void Stuff::settle() {}

}  // namespace chemistry
