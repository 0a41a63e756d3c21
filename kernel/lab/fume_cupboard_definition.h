#pragma once
// The fume cupboard of the laboratory's background as its `=FumeCupboard`
// block defines it: an outline, its fill pattern and outline colour, the box
// inside which vessels' gases are drawn away, and whether it is shown. This is
// the definition only; drawing it on the background and asking whether a
// vessel stands in it belong to the user interface, which builds its fume
// cupboard from this.
//
// Block, after the `=FumeCupboard` line:
//     NPcv n, then n =Pnl lines     the outline
//     =Pat name                     a pattern (named object kind 1)
//     =Col name                     a colour (named object kind 3)
//     =VentBox x1 y1 x2 y2          min x, min y, max x, max y
//     =Visible n                    0 hidden, else shown

#include <cstdint>

#include "kernel/geometry/bounding_box.h"
#include "kernel/image/pattern.h"
#include "kernel/geometry/polycurve.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

struct FumeCupboardDefinition {
    // Reads the block; an invalid outline stops with "Non valid polycurve for
    // fume cupboard".
    explicit FumeCupboardDefinition(chemistry::DataFile& in);

    PolyCurve outline;
    // Owned by the named-object registry.
    const Pattern* pattern = nullptr;
    // Packed r | g << 8 | b << 16.
    std::uint32_t colour = 0;
    BoundingBox vent_box;
    int visible = 0;
};

}  // namespace kernel
