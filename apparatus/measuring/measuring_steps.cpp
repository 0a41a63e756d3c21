#include "apparatus/measuring/measuring_steps.h"

#include <cmath>

#include "apparatus/streams/stream.h"
#include "chemistry/database/data_file.h"
#include "kernel/bodies/rigid_body.h"
#include "platform/archive.h"

namespace apparatus {

namespace {

// The entry head of a stream from a tip.
constexpr double tip_head = 12.0;

}  // namespace

MeasuredVolumes read_volumes(chemistry::DataFile& in, const std::string& real_message,
                             const std::string& pixel_message)
{
    in.expect_identifier("=Volumes");
    MeasuredVolumes volumes;
    volumes.real = in.read_float();
    if (!(volumes.real > 0.0))
        in.fatal_error(real_message);
    volumes.pixels = in.read_long();
    if (volumes.pixels <= 0)
        in.fatal_error(pixel_message);
    return volumes;
}

void check_volumes(double real, std::int32_t pixels, double pixels_per_volume)
{
    if (!(real > 0.0) || !std::isfinite(real) || pixels <= 0 || !(pixels_per_volume > 0.0) ||
        !std::isfinite(pixels_per_volume))
        throw platform::ArchiveError("a measured volume that is no positive number");
    // The scale is always the picture's pixels over its volume; the pixels of
    // the contents drawn at a finer one would leave the integers.
    if (pixels_per_volume > finest_scale || std::abs(pixels_per_volume - pixels / real) > 1e-9 * pixels_per_volume)
        throw platform::ArchiveError("a measured volume whose scale is not its pixels over its volume");
}

void start_tip_stream(kernel::RigidBody& body, kernel::VariableThings& lab, int index, int slot,
                      const chemistry::Stuff& mixture, double amount, bool visible)
{
    const kernel::Point2D tip = body.bottom_opening_point;
    const Throat entry(tip, tip + kernel::Point2D{1, 0}, tip_head, 0);
    // The stream's transfer deletes it.
    new Stream(entry, index, body.bottom_opening_part, body.bottom_opening_edge, slot, mixture, amount,
               visible ? 1 : 0, body.give_display_name(), lab, 1);
}

}  // namespace apparatus
