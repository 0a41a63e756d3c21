#pragma once
// A rod placed in the laboratory, and the liquid surface laid across it at a
// height above its lowest vertex.

#include <algorithm>

#include "apparatus/solids/lump.h"
#include "apparatus_fixture.h"
#include "chemistry/species/species.h"

namespace apparatus::test {

inline const chemistry::Species* spec(const char* formula) { return chemistry::find_spec(formula, true); }

class LumpInBeaker : public ApparatusLab {
protected:
    Lump& rod_of(const char* formula, double grams, int x = 100, int y = 600, int angle = 0)
    {
        auto* rod = dynamic_cast<Lump*>(session->place("rod", x, y, angle));
        EXPECT_NE(rod, nullptr);
        rod->set_species(spec(formula));
        rod->mass = grams;
        return *rod;
    }
    // The surface across the rod, `height` above its lowest vertex.
    void surface_at(Lump& rod, int height)
    {
        int lowest = rod.parts[0]->edge(0).lab_vertex.y;
        for (const kernel::PolyEdge& edge : rod.parts[0]->edges())
            lowest = std::min(lowest, edge.lab_vertex.y);
        const int y = lowest + height;
        rod.meet_surface({rod.bounds.min_x - 10, y}, {rod.bounds.max_x + 10, y}, 0, 0);
    }
};

}  // namespace apparatus::test
