#include "kernel/explosion_shape.h"

#include "chemistry/data_file.h"
#include "kernel/palette_manager.h"

namespace kernel {

ExplosionShape explosion_shape;
int explosion_black_index = 0;

void read_explosion_shape(chemistry::DataFile& in)
{
    auto outline = std::make_unique<PolyCurve>(in);
    in.expect_identifier("=BlastCentre");
    Point2D centre = Point2D::read(in);
    explosion_shape.outline = std::move(outline);
    explosion_shape.blast_centre = centre;
}

void free_explosion_shape()
{
    explosion_shape = ExplosionShape();
}

void init_explosion_colours()
{
    explosion_black_index = palette_manager.nearest_index(0x000000);
}

}  // namespace kernel
