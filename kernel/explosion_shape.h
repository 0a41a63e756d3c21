#pragma once
// The one explosion shape of the program and the colour it is drawn in: the
// state the explosion animation takes its fireball from. The laboratory
// definition's `Explosion` block fills the shape, the laboratory's start-up
// takes the colour, and its teardown frees the shape. Until the explosion
// animation is built these are free functions; it takes them over as its
// shape-reading, colour and freeing operations.
//
// Block: a polycurve outline ("NPcv n" and n "=Pnl" lines), then
// "=BlastCentre x y", the point of the outline placed on the exploding body.

#include <memory>

#include "kernel/point.h"
#include "kernel/polycurve.h"

namespace chemistry {
class DataFile;
}

namespace kernel {

struct ExplosionShape {
    // Null until read: every explosion then vanishes without effect.
    std::unique_ptr<PolyCurve> outline;
    Point2D blast_centre;
};

extern ExplosionShape explosion_shape;
// The palette index nearest to black.
extern int explosion_black_index;

// Reads the block after the `Explosion` line; a second block replaces the first.
void read_explosion_shape(chemistry::DataFile& in);
// Deletes the outline (when there is one); the blast centre goes back to (0, 0).
void free_explosion_shape();
void init_explosion_colours();

}  // namespace kernel
