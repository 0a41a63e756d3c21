#include "kernel/geometry/coordinate.h"

namespace kernel {

namespace {

// An odd value can never be a short coordinate, so it marks the long form.
constexpr std::uint16_t long_form_marker = 1;

}  // namespace

void write_coordinate(platform::ArchiveWriter& out, std::int32_t v)
{
    if (v >= -16384 && v <= 16383) {
        out.write_i16(static_cast<std::int16_t>(v * 2));
        return;
    }
    out.write_u16(long_form_marker);
    out.write_i32(v);
}

std::int32_t read_coordinate(platform::ArchiveReader& in)
{
    const std::int16_t s = in.read_i16();
    if (s == long_form_marker)
        return in.read_i32();
    return s / 2;
}

double read_double_within(platform::ArchiveReader& in, double low, double high, const char* message)
{
    const double v = in.read_double();
    // Written so that NaN fails too.
    if (!(v >= low && v <= high))
        in.fail(message);
    return v;
}

}  // namespace kernel
