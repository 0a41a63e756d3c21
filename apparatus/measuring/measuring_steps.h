#pragma once
// What the pipette and the burette share: their "=Volumes" line, the checks
// a document's copy of it must pass, and the visible stream from the tip.

#include <cstdint>
#include <string>

#include "kernel/geometry/bounding_box.h"

namespace chemistry {
class DataFile;
class Stuff;
}  // namespace chemistry

namespace kernel {
class RigidBody;
class VariableThings;
}  // namespace kernel

namespace apparatus {

struct MeasuredVolumes {
    double real = 0.0;
    std::int32_t pixels = 0;
    double pixels_per_volume() const { return pixels / real; }
};

// "=Volumes real pixels"; each value not above zero is the data error given.
MeasuredVolumes read_volumes(chemistry::DataFile& in, const std::string& real_message,
                             const std::string& pixel_message);
// ArchiveError unless all three are positive numbers.
// Pixels per cm³ of the finest measuring scale a document may hold: the
// laboratory's are 18 to 28, and at 200 the most a document's contents hold
// still counts its pixels in an int.
inline constexpr double finest_scale = 200.0;
void check_volumes(double real, std::int32_t pixels, double pixels_per_volume);

// Edges included.
inline bool box_holds(const kernel::BoundingBox& box, kernel::Point2D p)
{
    return p.x >= box.min_x && p.x <= box.max_x && p.y >= box.min_y && p.y <= box.max_y;
}

// A visible stream of amount cm³ of the mixture from the body's tip (its
// bottom opening), the body at index being its source through outlet slot:
// its transfer takes the amount out of the body when it lands.
void start_tip_stream(kernel::RigidBody& body, kernel::VariableThings& lab, int index, int slot,
                      const chemistry::Stuff& mixture, double amount, bool visible);

}  // namespace apparatus
