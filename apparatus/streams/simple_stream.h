#pragma once
// A plain vertical column of poured material, from an outlet straight down to
// the surface of the contents below it. It lasts one tick: building it queues
// its own deletion, and an outlet that keeps flowing builds a new one every
// tick.

#include <cstdint>

#include "kernel/geometry/point.h"
#include "kernel/scene/foreground_object.h"

namespace apparatus {

class SimpleStream : public kernel::ForegroundObject {
    QV_DECLARE_PERSISTENT()
public:
    // For the archive.
    SimpleStream();
    // `width` wide, centred on the top point, down to bottom_y; at least one
    // row high and never left of the laboratory.
    SimpleStream(kernel::VariableThings& lab, kernel::Point2D top, int width, int bottom_y);

    // Speckled rows in the stream's colour, clipped to the picture.
    void draw(kernel::IndexedImage& target) override;

    void store(platform::ArchiveWriter& out) const override;
    void load(platform::ArchiveReader& in) override;

    std::uint8_t give_colour() const { return colour; }

private:
    std::uint8_t colour = 0;
};

}  // namespace apparatus
