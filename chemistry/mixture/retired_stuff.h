#pragma once
// Mixtures whose contents emptied and discarded themselves in the middle of the
// chemistry pass (boiled dry, evaporated away). The mixture's own step may still
// be on the call stack, so it is not freed there but retired, and the pass frees
// every retired mixture once it has finished.

#include <memory>

namespace chemistry {

class Stuff;

// Takes the mixture over until free_retired_stuff; it must no longer have an
// owner.
void retire_stuff(std::unique_ptr<Stuff> stuff);
// The number of mixtures waiting to be freed.
int retired_stuff_count();
// Frees the retired mixtures; called at the end of every chemistry pass.
void free_retired_stuff();

}  // namespace chemistry
