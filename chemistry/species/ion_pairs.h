#pragma once
// Ion-pair species: one aqueous "salt" species for every pair of a cation and
// an anion of the database, so that listings and equations can name what a
// solution holds ("calcium chloride", CaCl_2!). They follow every ordinary
// species in the table, sorted by their ion_pair_code.

#include <string>
#include <string_view>

#include "chemistry/species/species.h"

namespace chemistry {

// The database's compound rows, which give some ion pairs their common name and
// display formula ("hydrochloric acid", "HCl[aq]" for H+ with Cl-). The
// laboratory answers it from its Cname rows (Laboratory::compound_name and
// Laboratory::compound_formula have these signatures).
class CompoundNames {
public:
    virtual ~CompoundNames() = default;
    // The common name for the cation and anion formulas (exact comparison), or "".
    virtual std::string_view compound_name(std::string_view cation, std::string_view anion) const = 0;
    // The display formula for them, or "".
    virtual std::string_view compound_formula(std::string_view cation, std::string_view anion) const = 0;
};

// Appends an ion-pair species for every cation and every anion of the table as it
// stands, cations in table order, for each its anions in table order. Run once,
// after the whole database is read.
void create_ion_pair_species(const CompoundNames& names);

// The ion-pair species of the species at table indices a and b (a cation and an
// anion, in either order), or null.
const Species* find_ion_pair(std::size_t a, std::size_t b);

}  // namespace chemistry
